"""vc's command line for machines, with Debian's JSON Schema validator
(python3-jsonschema, Draft 2020-12) under /usr/bin/python3.

  description_test.py description --gen VC_GEN --schema SCHEMA
  description_test.py records --vc VC --gen VC_GEN --schema SCHEMA

description  `vc-gen json` validates against the shipped schema; each
             record schema in it is a valid 2020-12 schema; what each
             argument and command declares beyond the members every one has
             (repeated, counted, optional and several values, negation,
             environment, groups, required-unless, deprecated spelling,
             global, hidden, visible aliases, default and external
             subcommands, examples) is exactly what the grammar says.
help         with VC_OUTPUT=json, the help of every command asked for with
             -h, --help and `help COMMAND...` is one line on standard
             output, exit status 0, that parses to the command's entry of
             the description and validates against the schema's command
             definition; a failure is one line of JSON on standard error
             that validates as one, exit status 2; the version stays text;
             another VC_OUTPUT is refused with exit status 2.
records      the record of a command line of every command (another
             program's included) validates against its command's record
             schema, and a record changed in any member does not.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import jsonschema
from jsonschema import Draft202012Validator

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", file=sys.stderr)


def finish(message):
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        sys.exit(1)
    print(message)


def errors_of(validator, instance):
    return [f"{'/'.join(map(str, error.absolute_path))}: {error.message}"
            for error in validator.iter_errors(instance)]


def description_of(gen):
    result = subprocess.run([gen, "json"], env={}, capture_output=True, check=False)
    if result.returncode != 0 or result.stderr:
        fail(f"vc-gen json: exit status {result.returncode}, stderr {result.stderr[:400]!r}")
        finish("")
    return json.loads(result.stdout)


def commands_by_path(description):
    return {tuple(command["path"]): command for command in description["commands"]}


# The members every argument and every command has; the rest are declared
# only when used.
ARGUMENT_MEMBERS = {"id", "kind", "spellings", "usage", "value_name", "requires_equals", "type",
                    "default", "possible_values", "required", "conflicts", "help"}
COMMAND_MEMBERS = {"path", "name", "about", "aliases", "hidden", "usage", "version",
                   "subcommand_required", "help_when_empty", "subcommands", "arguments",
                   "record_schema", "external_record_schema"}

# (path, argument id) -> the members beyond ARGUMENT_MEMBERS; an argument
# not listed has none.
ARGUMENT_EXTRAS = {
    ((), "directory"): {"repeatable": True, "global": True},
    ((), "verbose"): {"counted": True, "global": True},
    ((), "quiet"): {"global": True},
    ((), "color"): {"implicit_value": "always", "env": "VC_COLOR", "global": True},
    ((), "config"): {"global": True},
    ((), "trace"): {"global": True, "hidden": True},
    (("init",), "initial_branch"): {"env": "VC_DEFAULT_BRANCH"},
    (("clone",), "recurse_submodules"): {"deprecated_spelling": "--recursive"},
    (("commit",), "message"): {"repeatable": True, "required_unless": "amend"},
    (("log",), "max_count"): {"heading": "Filtering"},
    (("log",), "since"): {"heading": "Filtering"},
    (("log",), "author"): {"repeatable": True, "value_delimiter": ",", "heading": "Filtering"},
    (("log",), "format"): {"default_if": {"id": "graph", "value": "oneline"}},
    (("log",), "template"): {"required_if": {"id": "format", "value": "custom"}},
    (("push",), "force_with_lease"): {"requires": "remote"},
    (("config",), "get"): {"hyphen_values": True},
    (("config",), "unset"): {"hyphen_values": True},
    (("commit",), "verify"): {
        "negation": "--no-verify",
        "long_help": "Run the pre-commit and commit-msg hooks before recording the commit. "
                     "--no-verify skips them; the last of the two given wins."},
    (("commit",), "author"): {"env": "VC_AUTHOR"},
    (("config",), "set"): {"value_names": ["KEY", "VALUE"], "hyphen_values": True},
}

# path -> the members beyond COMMAND_MEMBERS; a command not listed has none.
COMMAND_EXTRAS = {
    (): {"response_files": True, "external_subcommands": True,
         "config_file": "${XDG_CONFIG_HOME:-~/.config}/vc/config.toml", "config_option": "config"},
    ("commit",): {"examples": [
        {"line": 'commit -am "Fix the parser"', "about": "Commit every changed file, with a message"},
        {"line": "commit --amend --no-verify",
         "about": "Amend the last commit without running the hooks"}]},
    ("remote",): {"default_subcommand": "list"},
    ("remote", "remove"): {"visible_aliases": ["rm"]},
    ("config",): {"groups": [{"id": "action", "members": ["get", "set", "unset", "list"],
                              "required": True, "multiple": False}]},
}

# Record schemas of the fields whose record is not one value: counted,
# repeated and several values.
FIELD_SCHEMAS = {
    ((), "directory"): {"type": "array", "items": {"type": "string"}},
    ((), "verbose"): {"type": "integer", "minimum": 0},
    (("commit",), "message"): {"type": "array", "items": {"type": "string"}},
    (("config",), "set"): {"type": "array", "items": {"type": "string"},
                           "anyOf": [{"maxItems": 0}, {"minItems": 2, "maxItems": 2}]},
}


def check_description(args):
    schema = json.loads(Path(args.schema).read_text(encoding="utf-8"))
    Draft202012Validator.check_schema(schema)
    description = description_of(args.gen)
    for error in errors_of(Draft202012Validator(schema), description):
        fail(f"the description does not validate: {error}")
    commands = commands_by_path(description)
    want = {(), ("init",), ("clone",), ("commit",), ("log",), ("remote",), ("remote", "add"),
            ("remote", "remove"), ("remote", "list"), ("push",), ("config",), ("debug-dump",)}
    if set(commands) != want:
        fail(f"the commands are {sorted(commands)}")
    if [path for path, command in commands.items() if command["hidden"]] != [("debug-dump",)]:
        fail("debug-dump alone is hidden")
    if commands[("remote",)]["record_schema"] is not None:
        fail("remote, whose subcommand is always chosen, has a record schema")
    for path, command in commands.items():
        for key in ("record_schema", "external_record_schema"):
            if command.get(key) is not None:
                try:
                    Draft202012Validator.check_schema(command[key])
                except jsonschema.SchemaError as error:
                    fail(f"the {key} of {path} is no 2020-12 schema: {error.message}")
        extras = {key: value for key, value in command.items() if key not in COMMAND_MEMBERS}
        if extras != COMMAND_EXTRAS.get(path, {}):
            fail(f"{path} declares {extras}, expected {COMMAND_EXTRAS.get(path, {})}")
        if ("external_record_schema" in command) != (path == ()):
            fail(f"{path}: an external record schema only on the root")
        for argument in command["arguments"]:
            key = (path, argument["id"])
            extras = {k: v for k, v in argument.items() if k not in ARGUMENT_MEMBERS}
            if extras != ARGUMENT_EXTRAS.get(key, {}):
                fail(f"{key} declares {extras}, expected {ARGUMENT_EXTRAS.get(key, {})}")
        schema = command["record_schema"]
        if schema is None:
            continue
        for (where, name), field in FIELD_SCHEMAS.items():
            level = "global" if where == () else "args"
            if where in (path, ()) and name in schema["properties"][level]["properties"]:
                got = dict(schema["properties"][level]["properties"][name])
                got.pop("description", None)
                if got != field:
                    fail(f"{path}: the field {name} has the schema {got}, expected {field}")
    counted = commands[()]["arguments"][1]
    if counted["type"]["record"] != "number":
        fail(f"the count of --verbose is recorded as {counted['type']['record']}")
    finish("vc json: the description validates and declares every kind of argument")


# ---- records -----------------------------------------------------------------------

# One command line of each command, after "vc"; the command whose record it
# is (None: another program's command below the root).
CONFIG = 'quiet = true\n[init]\ninitial_branch = "trunk"\n[log]\nformat = "full"\n'
ENVIRONMENT = {"VC_COLOR": "never"}
LINES = [
    (["init", "--bare", "repo"], ("init",)),
    (["clone", "--depth", "3", "--recursive", "u"], ("clone",)),
    (["-vv", "commit", "-m", "a", "-m", "b", "--no-verify", "--author", "me"], ("commit",)),
    (["log", "-n", "-1", "--since", "5m", "--format", "full", "--graph", "a", "b"], ("log",)),
    (["remote"], ("remote", "list")),
    (["-C", "/tmp", "remote", "add", "-f", "origin", "u"], ("remote", "add")),
    (["remote", "rm", "origin"], ("remote", "remove")),
    (["remote", "list", "--color=never"], ("remote", "list")),
    (["push", "--all", "--force", "origin"], ("push",)),
    (["config", "--set", "k", "v"], ("config",)),
    (["config", "--get", "k"], ("config",)),
    (["--trace", "debug-dump"], ("debug-dump",)),
    # Values from a configuration file (CONFIG) and the environment (ENVIRONMENT).
    (["--config", "cfg.toml", "init"], ("init",)),
    (["--config", "cfg.toml", "log", "--graph"], ("log",)),
    (["-q", "foo", "--bar", "baz"], None),
]


def mutations(record):
    """Records that differ from RECORD in one member: none may validate."""
    out = []
    for level in ("global", "args"):
        changed = json.loads(json.dumps(record))
        changed[level]["no_such_argument"] = True
        out.append((f"an unknown member of {level}", changed))
        for key, value in record[level].items():
            changed = json.loads(json.dumps(record))
            del changed[level][key]
            out.append((f"{level} {key} missing", changed))
            changed = json.loads(json.dumps(record))
            changed[level][key] = {"a": "record"} if value is not None else []
            out.append((f"{level} {key} of another type", changed))
    if "sources" in record:
        changed = json.loads(json.dumps(record))
        del changed["sources"]
        out.append(("no sources", changed))
        changed = json.loads(json.dumps(record))
        changed["sources"]["no_such_argument"] = "default"
        out.append(("the source of an unknown argument", changed))
        for key in record["sources"]:
            changed = json.loads(json.dumps(record))
            changed["sources"][key] = "command line"
            out.append((f"the source of {key} the command line", changed))
    changed = json.loads(json.dumps(record))
    changed["command"] = changed["command"] + ["more"]
    out.append(("another command", changed))
    changed = json.loads(json.dumps(record))
    changed["external"] = not changed["external"]
    out.append(("external the other way", changed))
    return out


def check_records(args):
    commands = commands_by_path(description_of(args.gen))
    schema = json.loads(Path(args.schema).read_text(encoding="utf-8"))
    resolver = jsonschema.RefResolver.from_schema(schema)
    record_def = Draft202012Validator({"$ref": f"{schema['$id']}#/$defs/record"},
                                      resolver=resolver)
    with tempfile.TemporaryDirectory() as bin_dir:
        other = Path(bin_dir) / "vc-foo"
        other.write_text("#!/bin/sh\nexit 0\n", encoding="utf-8")
        other.chmod(0o755)
        (Path(bin_dir) / "cfg.toml").write_text(CONFIG, encoding="utf-8")
        for words, path in LINES:
            shown = "vc " + " ".join(words)
            result = subprocess.run([args.vc] + words, env=dict(ENVIRONMENT, PATH=bin_dir),
                                    cwd=bin_dir, capture_output=True, check=False)
            text = result.stdout.decode("utf-8")
            if result.returncode != 0 or not text.endswith("\n") or "\n" in text[:-1]:
                fail(f"{shown}: exit status {result.returncode}, output {text!r}")
                continue
            record = json.loads(text)
            for error in errors_of(record_def, record):
                fail(f"{shown}: the record is no record: {error}")
            if path is None:
                schema_of = commands[()]["external_record_schema"]
            else:
                schema_of = commands[path]["record_schema"]
            if record["command"] != (list(path) if path else ["foo"]):
                fail(f"{shown}: the record names {record['command']}")
            validator = Draft202012Validator(schema_of)
            for error in errors_of(validator, record):
                fail(f"{shown}: the record does not validate against its schema: {error}")
            for change, changed in mutations(record):
                if validator.is_valid(changed):
                    fail(f"{shown}: the record with {change} validates all the same")
    finish(f"vc json: the records of {len(LINES)} command lines validate against their schemas")


def check_help(args):
    commands = commands_by_path(description_of(args.gen))
    schema = json.loads(Path(args.schema).read_text(encoding="utf-8"))
    resolver = jsonschema.RefResolver.from_schema(schema)
    command_def = Draft202012Validator({"$ref": f"{schema['$id']}#/$defs/command"},
                                       resolver=resolver)
    error_def = Draft202012Validator({"$ref": f"{schema['$id']}#/$defs/error"}, resolver=resolver)

    def run(words, output="json"):
        return subprocess.run([args.vc] + words, env={"VC_OUTPUT": output},
                              capture_output=True, check=False)

    cases = []
    for path, command in commands.items():
        cases += [(list(path) + ["-h"], command), (list(path) + ["--help"], command)]
        if path:
            cases.append((["help"] + list(path), command))
    cases.append((["help", "remote", "rm"], commands[("remote", "remove")]))
    for words, want in cases:
        shown = "VC_OUTPUT=json vc " + " ".join(words)
        result = run(words)
        text = result.stdout.decode("utf-8")
        if result.returncode != 0 or result.stderr or text.count("\n") != 1:
            fail(f"{shown}: exit status {result.returncode}, stderr {result.stderr!r}")
            continue
        entry = json.loads(text)
        if entry != want:
            fail(f"{shown}: prints {text[:300]}, not the description's entry")
        for error in errors_of(command_def, entry):
            fail(f"{shown}: the entry does not validate: {error}")
    for words in (["help", "help"], ["remote", "help", "help"]):
        result = run(words)
        entry = json.loads(result.stdout)
        want = (0, words[:-1], None)
        if (result.returncode, entry["path"], entry["record_schema"]) != want:
            fail(f"vc {' '.join(words)}: {result.returncode}, {entry}")
        for error in errors_of(command_def, entry):
            fail(f"vc {' '.join(words)}: the entry does not validate: {error}")
    for words, kind in [(["comit"], "UnknownCommand"), (["log", "-n", "x"], "ValueRejected"),
                        (["remote"] * 2, "UnknownCommand"), (["log", "--format", "custom"],
                                                             "RequiredArgumentMissing")]:
        result = run(words)
        text = result.stderr.decode("utf-8")
        if result.returncode != 2 or result.stdout or text.count("\n") != 1:
            fail(f"vc {' '.join(words)}: exit status {result.returncode}, stderr {text!r}")
            continue
        failure = json.loads(text)
        for error in errors_of(error_def, failure):
            fail(f"vc {' '.join(words)}: the failure does not validate: {error}")
        if failure["error"]["kind"] != kind:
            fail(f"vc {' '.join(words)}: {failure}")
    result = run(["--version"])
    if (result.returncode, result.stdout, result.stderr) != (0, b"vc 0.1.0\n", b""):
        fail(f"vc --version: {result.returncode}, {result.stdout!r}, {result.stderr!r}")
    for output in ("xml", "JSON", "json "):
        result = run(["log"], output)
        want = f"vc: VC_OUTPUT is '{output}': it must be json, or unset or empty for text\n"
        if (result.returncode, result.stdout, result.stderr.decode()) != (2, b"", want):
            fail(f"VC_OUTPUT={output!r} vc log: {result.returncode}, {result.stderr!r}")
    result = run(["log"], "")
    if result.returncode != 0 or json.loads(result.stdout)["command"] != ["log"]:
        fail(f"VC_OUTPUT= vc log: {result.returncode}, {result.stdout!r}")
    result = run(["-h"], "")
    if result.returncode != 0 or not result.stdout.startswith(b"Track changes"):
        fail(f"VC_OUTPUT= vc -h: {result.returncode}, {result.stdout[:100]!r}")
    finish(f"vc json: the help of {len(commands)} commands is their entry of the description")


CHECKS = {"description": check_description, "records": check_records, "help": check_help}

parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
parser.add_argument("check", choices=sorted(CHECKS))
parser.add_argument("--vc")
parser.add_argument("--gen", required=True)
parser.add_argument("--schema", required=True)
ARGS = parser.parse_args()
os.environ.clear()
CHECKS[ARGS.check](ARGS)
