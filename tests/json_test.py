"""The command line for machines, as a program meets it, with Debian's JSON
Schema validator (python3-jsonschema, Draft 2020-12) under /usr/bin/python3.

  json_test.py CHECK --quorl Q --gen G --dump D --schema S --golden DIR

CHECK is one of:
  description  quorl's description (`quorl-gen json`), and those of the
               second grammar (tests/json_grammar.hpp), validate against the
               shipped schema; each record schema is a valid 2020-12 schema;
               every command is listed once, after its parent; conflicts
               are listed both ways.
  records      the record or failure of every vector of the parse suite and
               the edge vectors (and of the second grammar's) validates
               against its command's record schema or the failure schema,
               and a record changed in any member does not.
  round_trip   for every visible command, a command line built from the
               description alone (required words, then every option and
               flag it allows, values from their type's example) gives
               through QUORL_OUTPUT=json the record the description predicts:
               defaults applied, absent optional values null, flags false
               unless given.
  failures     every failure of tests/golden/failures/, through
               QUORL_OUTPUT=json, is one line of JSON on standard error with
               the exit status of the text, its kind, and the facts the
               text shows (the text is made again from them).
  help         through QUORL_OUTPUT=json, the help of every command asked
               for with -h, --help and `help COMMAND...` is one line on
               standard output, exit status 0, that parses to the command's
               entry of the description and validates against the schema's
               command definition; `help help` too; the version stays text.
  golden       what QUORL_OUTPUT=json prints for a few command lines (records,
               failures of several kinds, help and version, a refused
               value), against tests/golden/json/front-end.txt: JSON lines
               compared after parsing, the rest exactly. With
               QUORL_UPDATE_GOLDEN set, the file is rewritten instead.
"""

import argparse
import json
import os
import re
import subprocess
import sys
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


def run(command, env=None):
    """Runs COMMAND (a list of bytes or str) with only ENV in its environment."""
    return subprocess.run(command, env=env or {}, capture_output=True, check=False)


def output_of(command):
    result = run(command)
    if result.returncode != 0:
        fail(f"{command}: exit status {result.returncode}: {result.stderr[:400]!r}")
        finish("")
    return result.stdout


class Schemas:
    """The shipped schema, and validators for its $defs."""

    def __init__(self, path):
        self.schema = json.loads(Path(path).read_text(encoding="utf-8"))
        Draft202012Validator.check_schema(self.schema)
        self.description = Draft202012Validator(self.schema)
        resolver = jsonschema.RefResolver.from_schema(self.schema)
        base = self.schema["$id"]
        self.record = Draft202012Validator({"$ref": f"{base}#/$defs/record"}, resolver=resolver)
        self.error = Draft202012Validator({"$ref": f"{base}#/$defs/error"}, resolver=resolver)
        self.command = Draft202012Validator({"$ref": f"{base}#/$defs/command"}, resolver=resolver)


def errors_of(validator, instance):
    return [f"{'/'.join(map(str, error.absolute_path))}: {error.message}"
            for error in validator.iter_errors(instance)]


def description_of(args, what):
    if what == "quorl":
        text = output_of([args.gen, "json"])
    else:
        text = output_of([args.dump, f"{what}-description"])
    return json.loads(text)


def commands_by_path(description):
    return {tuple(command["path"]): command for command in description["commands"]}


# ---- description -------------------------------------------------------------------

def check_description(args):
    schemas = Schemas(args.schema)
    for what in ("quorl", "tool", "layered"):
        description = description_of(args, what)
        for error in errors_of(schemas.description, description):
            fail(f"{what}: the description does not validate: {error}")
        seen = {}
        for command in description["commands"]:
            path = tuple(command["path"])
            if path in seen:
                fail(f"{what}: {path} is listed twice")
            if path and path[:-1] not in seen:
                fail(f"{what}: {path} is listed before its parent")
            if path and path[-1] != command["name"]:
                fail(f"{what}: {path} has the name {command['name']!r}")
            seen[path] = command
            schema = command["record_schema"]
            if schema is not None:
                try:
                    Draft202012Validator.check_schema(schema)
                except jsonschema.SchemaError as error:
                    fail(f"{what}: the record schema of {path} is no 2020-12 schema: {error.message}")
                if schema["properties"]["command"] != {"const": list(path)}:
                    fail(f"{what}: the record schema of {path} names another command")
            elif not command["subcommands"]:
                fail(f"{what}: {path} has no subcommand and no record schema")
            ids = {argument["id"]: argument for argument in command["arguments"]}
            for argument in command["arguments"]:
                for other in argument["conflicts"]:
                    if other not in ids or argument["id"] not in ids[other]["conflicts"]:
                        fail(f"{what}: {path}: the conflict of {argument['id']} with {other} "
                             "is not listed both ways")
        for path, command in seen.items():
            for name in command["subcommands"]:
                if path + (name,) not in seen:
                    fail(f"{what}: the subcommand {name} of {path} has no entry")
        if what == "quorl":
            # The commands that stop at a required choice yield no record.
            for path in [(), ("live",)]:
                if seen[path]["record_schema"] is not None:
                    fail(f"quorl: {path} yields no record, yet has a record schema")
            leaves = [path for path, command in seen.items() if not command["subcommands"]]
            if len(leaves) != 30 + 15:
                fail(f"quorl: {len(leaves)} commands yield records, expected 45")
    finish("json: the descriptions validate against the shipped schema")


# ---- records -----------------------------------------------------------------------

def mutations(record):
    """Records that differ from RECORD in one member: none may validate."""
    out = []
    changed = json.loads(json.dumps(record))
    changed["args"]["no_such_argument"] = True
    out.append(("an unknown argument", changed))
    changed = json.loads(json.dumps(record))
    changed["command"] = changed["command"] + ["more"]
    out.append(("another command", changed))
    for key, value in record["args"].items():
        changed = json.loads(json.dumps(record))
        del changed["args"][key]
        out.append((f"{key} missing", changed))
        changed = json.loads(json.dumps(record))
        changed["args"][key] = {"a": "record"} if value is not None else []
        out.append((f"{key} of another type", changed))
    return out


def check_records(args):
    schemas = Schemas(args.schema)
    for what in ("quorl", "tool"):
        commands = commands_by_path(description_of(args, what))
        lines = output_of([args.dump, what]).decode("utf-8").splitlines()
        records = 0
        for line in lines:
            entry = json.loads(line)
            words, outcome = entry["words"], entry["json"]
            if "error" in outcome:
                for error in errors_of(schemas.error, outcome):
                    fail(f"{words}: the failure does not validate: {error}")
                continue
            records += 1
            for error in errors_of(schemas.record, outcome):
                fail(f"{words}: the record is no record: {error}")
            command = commands.get(tuple(outcome["command"]))
            if command is None or command["record_schema"] is None:
                fail(f"{words}: the record names {outcome['command']}, which yields no record")
                continue
            validator = Draft202012Validator(command["record_schema"])
            for error in errors_of(validator, outcome):
                fail(f"{words}: the record does not validate against its schema: {error}")
            for change, changed in mutations(outcome):
                if validator.is_valid(changed):
                    fail(f"{words}: the record with {change} validates all the same")
        # The 46 vectors of the parse suite that parse, and those of the edge
        # vectors; the second grammar's six.
        least = 46 if what == "quorl" else 6
        if records < least:
            fail(f"{what}: {records} records, expected at least {least}")
    # A record with fields above the chosen command, against its schema.
    commands = commands_by_path(description_of(args, "layered"))
    record = json.loads(output_of([args.dump, "layered"]))
    validator = Draft202012Validator(commands[tuple(record["command"])]["record_schema"])
    for error in errors_of(validator, record):
        fail(f"layered: the record does not validate: {error}")
    del record["global"]["verbose"]
    if validator.is_valid(record):
        fail("layered: a record without a global field validates all the same")
    finish("json: every record validates against its command's record schema")


# ---- round trip --------------------------------------------------------------------

def value_of(argument, word):
    """The record's value for WORD given to ARGUMENT, as the description says."""
    if argument["type"]["record"] == "number":
        if not re.fullmatch(r"[+-]?[0-9]+", word):
            raise ValueError(f"cannot predict the number of {word!r}")
        return int(word)
    return word


def example_of(argument):
    """A word for ARGUMENT: its last possible value, else its type's example;
    for a type that takes any word, the example and the argument's id, so
    that no two arguments get the same word."""
    if argument["possible_values"]:
        return argument["possible_values"][-1]
    example = argument["type"]["example"]
    if argument["type"]["description"] is None:
        return f"{example}-{argument['id']}"
    return example


def lines_for(command):
    """Two command lines for COMMAND, from its description alone: the least
    it takes, and as much as it takes; each with the record it must give."""
    out = []
    for full in (False, True):
        words, before, positionals = list(command["path"]), [], []
        if not full and command["aliases"]:
            words[-1] = command["aliases"][0]  # an alias gives the same record
        record = {}
        chosen = set()
        for argument in command["arguments"]:
            kind, name = argument["kind"], argument["id"]
            given = argument["required"] or (
                full and not any(other in chosen for other in argument["conflicts"]))
            if kind == "flag":
                record[name] = given
                if given:
                    before.append(argument["spellings"][-1])
            elif kind == "trailing":
                values = [example_of(argument), "second"] if given else []
                positionals += values
                record[name] = [value_of(argument, value) for value in values]
            elif given:
                value = example_of(argument)
                if kind == "option":
                    spelling = argument["spellings"][-1]
                    if argument["requires_equals"] or value.startswith("-"):
                        before.append(f"{spelling}={value}")
                    else:
                        before += [spelling, value]
                else:
                    positionals.append(value)
                record[name] = value_of(argument, value)
            elif argument["default"] is not None:
                record[name] = value_of(argument, argument["default"])
            else:
                record[name] = None
            if given:
                chosen.add(name)
        if any(word.startswith("-") for word in positionals):
            positionals.insert(0, "--")
        out.append((words + before + positionals,
                     {"command": command["path"], "args": record}))
    return out


def check_round_trip(args):
    description = description_of(args, "quorl")
    hidden = set()
    tried = 0
    for command in description["commands"]:
        path = tuple(command["path"])
        if command["hidden"] or path[:-1] in hidden:
            hidden.add(path)
            continue
        if command["record_schema"] is None:
            continue
        validator = Draft202012Validator(command["record_schema"])
        for words, want in lines_for(command):
            tried += 1
            result = run([args.quorl] + words, {"QUORL_OUTPUT": "json"})
            shown = "quorl " + " ".join(words)
            if result.returncode != 0 or result.stderr:
                fail(f"{shown}: exit status {result.returncode}, stderr {result.stderr!r}")
                continue
            text = result.stdout.decode("utf-8")
            if not text.endswith("\n") or "\n" in text[:-1]:
                fail(f"{shown}: not one line of JSON: {text!r}")
                continue
            got = json.loads(text)
            if got != want:
                fail(f"{shown}: the record is\n  {json.dumps(got)}\nthe description predicts\n"
                     f"  {json.dumps(want)}")
            for error in errors_of(validator, got):
                fail(f"{shown}: the record does not validate against its schema: {error}")
    # quorl's visible commands that yield records: 17 at the top, 15 of live.
    if tried != 2 * (17 + 15):
        fail(f"{tried} command lines tried, expected two for each of 32 visible commands")
    finish(f"json: {tried} command lines of every visible command give what the description "
           "predicts")


# ---- failures ----------------------------------------------------------------------

# The kind of each failure of tests/golden/failures/.
FAILURE_KINDS = {
    "conflict-other-order": "ConflictingArguments",
    "conflict": "ConflictingArguments",
    "dash-word-for-a-positional": "UnexpectedArgument",
    "dash-word-for-a-trailing-list": "UnexpectedArgument",
    "empty-path": "BadValue",
    "flag-with-value": "ExtraValues",
    "given-twice-flag": "ConflictingArguments",
    "given-twice-option": "ConflictingArguments",
    "given-twice-short-and-long": "ConflictingArguments",
    "help-when-empty-live": "HelpWhenEmpty",
    "help-when-empty": "HelpWhenEmpty",
    "help-with-value": "ExtraValues",
    "hostile-program-name": "RequiredArgumentMissing",
    "invalid-utf8-in-trailing-list": "InvalidText",
    "invalid-utf8": "InvalidText",
    "invisible-characters": "UnknownCommand",
    "required-missing-one": "RequiredArgumentMissing",
    "required-missing-option": "RequiredArgumentMissing",
    "required-missing-several": "RequiredArgumentMissing",
    "surplus-word-after-help-help": "UnexpectedArgument",
    "surplus-word-after-positionals": "UnexpectedArgument",
    "surplus-word": "UnexpectedArgument",
    "unknown-option-of-help": "UnexpectedArgument",
    "unknown-option-prefix": "UnexpectedArgument",
    "unknown-option-similar": "UnexpectedArgument",
    "unknown-option": "UnexpectedArgument",
    "unknown-short-option": "UnexpectedArgument",
    "unknown-subcommand-hidden-not-suggested": "UnknownCommand",
    "unknown-subcommand-live": "UnknownCommand",
    "unknown-subcommand-of-help": "UnknownCommand",
    "unknown-subcommand-similar": "UnknownCommand",
    "unknown-subcommand": "UnknownCommand",
    "unexpected-dash-word-refused-positional": "UnexpectedArgument",
    "value-missing-before-dash-word": "BadValue",
    "value-missing-before-refused-dash-word": "BadValue",
    "value-missing-before-known-option": "BadValue",
    "value-missing-short": "BadValue",
    "value-missing": "BadValue",
    "value-rejected-u32": "ValueRejected",
    "value-rejected-u64-range": "ValueRejected",
    "value-rejected-u64": "ValueRejected",
    "version-below-the-top": "UnexpectedArgument",
}


def words_of(shell_line):
    """The words of a command line written as bash reads it ($'...' included)."""
    result = subprocess.run(
        ["bash", "-c", 'eval "words=( $1 )" && printf "%s\\0" "${words[@]}"', "_", shell_line],
        capture_output=True, check=True)
    return result.stdout.split(b"\0")[:-1]


def shown_name(name):
    """A program's name as a usage line shows it: controls escaped, as \\u{...}."""
    return "".join(f"\\u{{{ord(c):x}}}" if ord(c) < 0x20 or 0x7F <= ord(c) < 0xA0 else c
                   for c in name)


def as_text(error):
    """The failure as the front end displays it, made from its JSON: the
    usage holds the program's name as given, which the text shows escaped."""
    if error["kind"] == "HelpWhenEmpty":
        return error["message"]
    text = "error: " + error["message"]
    if error["tip"] is not None:
        text += "\n\n  tip: " + error["tip"]
    if error["usage"] is not None:
        program = error["path"].split(" ")[0]
        usage = shown_name(program) + error["usage"][len(program):]
        text += "\n\nUsage: " + usage + "\n\nFor more information, try '--help'."
    return text


def as_carried(text):
    """What a failure's JSON carries of a text: in the usage, which holds the
    program's name as given, a byte that is not UTF-8 (\\xHH in the text)
    is U+FFFD."""
    return "\n".join(re.sub(r"\\x[0-9a-f]{2}", "\ufffd", line) if line.startswith("Usage: ")
                     else line for line in text.split("\n"))


def check_failures(args):
    schemas = Schemas(args.schema)
    files = sorted((Path(args.golden) / "failures").glob("*.txt"))
    if len(files) < 40:
        fail(f"only {len(files)} golden failures")
    for file in files:
        lines = file.read_bytes().split(b"\n", 1)
        words = words_of(lines[0].decode("utf-8")[2:])
        shown = lines[0].decode("utf-8")
        text = subprocess.run(words, executable=args.quorl, capture_output=True, env={})
        if text.stderr != lines[1]:
            fail(f"{shown}: the text failure is not its golden file")
        result = subprocess.run(words, executable=args.quorl, capture_output=True,
                                env={"QUORL_OUTPUT": "json"})
        if result.returncode != text.returncode or result.stdout:
            fail(f"{shown}: exit status {result.returncode} (text: {text.returncode}), "
                 f"stdout {result.stdout!r}")
        line = result.stderr.decode("utf-8")
        if not line.endswith("\n") or "\n" in line[:-1]:
            fail(f"{shown}: not one line of JSON on standard error: {line!r}")
            continue
        outcome = json.loads(line)
        for error in errors_of(schemas.error, outcome):
            fail(f"{shown}: the failure does not validate: {error}")
        error = outcome["error"]
        want = FAILURE_KINDS.get(file.stem)
        if error["kind"] != want:
            fail(f"{shown}: the kind is {error['kind']}, expected {want}")
        if error["path"] is not None and not error["path"].startswith(
                os.path.basename(words[0]).decode("utf-8", "replace")):
            fail(f"{shown}: the path does not begin with the program's name as given")
        if as_text(error) + "\n" != as_carried(lines[1].decode("utf-8")):
            fail(f"{shown}: the JSON does not carry what the text shows:\n{as_text(error)}")
    for name in set(FAILURE_KINDS) - {file.stem for file in files}:
        fail(f"no golden failure {name}")
    finish(f"json: the {len(files)} golden failures as JSON carry their kind and what the text shows")


# ---- golden lines ------------------------------------------------------------------

# (QUORL_OUTPUT, the words after the program name)
GOLDEN_LINES = [
    ("json", ["live", "stop", "--all"]),
    ("json", ["send", "target", "--reply-to", "myid"]),
    ("json", ["new-alarm", "me", "5m", "hello", "--", "-x"]),
    ("json", ["_psyche-wrapper", "me", "480", "3", "sess"]),
    ("json", ["poll", "me", "--timeout=7", "--once"]),
    ("json", ["foobar"]),
    ("json", ["sen", "t"]),
    ("json", ["poll", "me", "--sesion-id", "x"]),
    ("json", ["list", "--all", "--offline"]),
    ("json", ["send"]),
    ("json", ["poll", "me", "--timeout", "5s"]),
    ("json", ["send", "t", "--reply-to"]),
    ("json", ["live", "stop", "--all=yes"]),
    ("json", ["send", b"\xff"]),
    ("json", ["live"]),
    ("json", ["--version"]),
    ("json", ["help", "live", "stop"]),
    ("xml", ["send", "t"]),
    ("JSON", ["send", "t"]),
    ("", ["live", "stop", "--all"]),
    # A path that is not UTF-8: no JSON string carries it, so the record is
    # a failure; as text it is shown escaped.
    ("json", ["new-alarm", "me", "5m", "--message-file", b"\xff.txt"]),
    ("", ["new-alarm", "me", "5m", "--message-file", b"\xff.txt"]),
    # The program's name as it was started, escaped once, by JSON's rules:
    # a byte that is not UTF-8 is U+FFFD in a failure.
    ("json", ["sen", "t"], b"q\xff"),
    ("json", ["sen", "t"], "\u202eq".encode()),
]


def shell_word(word):
    """WORD (str or bytes) as bash reads it back."""
    data = word if isinstance(word, bytes) else word.encode("utf-8")
    if re.fullmatch(rb"[A-Za-z0-9_./:=@%+,-]+", data):
        return data.decode()
    if all(0x20 <= byte < 0x7F for byte in data) and b"'" not in data:
        return "'" + data.decode() + "'"
    return "$'" + "".join(
        chr(byte) if 0x20 <= byte < 0x7F and byte not in b"'\\" else f"\\x{byte:02x}"
        for byte in data) + "'"


def transcript():
    out = []
    for output, words, *name in GOLDEN_LINES:
        program = name[0] if name else b"quorl"
        started = "quorl" if program == b"quorl" else f"(exec -a {shell_word(program)} quorl)"
        out.append(f"$ QUORL_OUTPUT={shell_word(output) if output else ''} {started} "
                   + " ".join(shell_word(word) for word in words))
        result = subprocess.run([program] + words, executable=ARGS.quorl, capture_output=True,
                                env={"QUORL_OUTPUT": output})
        for stream, data in (("stdout", result.stdout), ("stderr", result.stderr)):
            for line in data.decode("utf-8").splitlines():
                out.append(f"{stream}: {line}" if line else f"{stream}:")
        out.append(f"exit status {result.returncode}")
    return "\n".join(out) + "\n"


def same_line(stored, now):
    """Lines of JSON are compared after parsing, the rest exactly."""
    for stream in ("stdout: {", "stderr: {"):
        if stored.startswith(stream) and now.startswith(stream):
            try:
                return json.loads(stored[8:]) == json.loads(now[8:])
            except json.JSONDecodeError:
                return False
    return stored == now


def check_golden(args):
    file = Path(args.golden) / "json" / "front-end.txt"
    now = transcript()
    if os.environ.get("QUORL_UPDATE_GOLDEN"):
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(now, encoding="utf-8")
        finish(f"json: golden lines written to {file}")
        return
    if not file.exists():
        fail(f"{file} is missing; create it with tools/update-golden")
        finish("")
    stored = file.read_text(encoding="utf-8").splitlines()
    fresh = now.splitlines()
    if len(stored) != len(fresh) or not all(map(same_line, stored, fresh)):
        fail(f"{file} differs from what QUORL_OUTPUT=json prints now:\n{now}\n"
             "If the change is intended, run tools/update-golden and review the diff.")
    finish("json: QUORL_OUTPUT=json prints the golden lines")


def check_help(args):
    schemas = Schemas(args.schema)
    commands = commands_by_path(description_of(args, "quorl"))
    env = {"QUORL_OUTPUT": "json"}
    cases = []
    for path, command in commands.items():
        cases.append((list(path) + ["-h"], command))
        cases.append((list(path) + ["--help"], command))
        if path:
            cases.append((["help"] + list(path), command))
    for words, want in cases:
        result = run([args.quorl] + words, env)
        shown = "quorl " + " ".join(words)
        text = result.stdout.decode("utf-8")
        if result.returncode != 0 or result.stderr or text.count("\n") != 1:
            fail(f"{shown}: exit status {result.returncode}, stderr {result.stderr!r}, "
                 f"stdout {text[:200]!r}")
            continue
        entry = json.loads(text)
        if entry != want:
            fail(f"{shown}: prints {text[:300]}, not the description's entry")
        for error in errors_of(schemas.command, entry):
            fail(f"{shown}: the entry does not validate: {error}")
    result = run([args.quorl, "help", "help"], env)
    entry = json.loads(result.stdout.decode("utf-8"))
    if result.returncode != 0 or (entry["path"], entry["record_schema"]) != (["help"], None):
        fail(f"quorl help help: exit status {result.returncode}, {entry}")
    for error in errors_of(schemas.command, entry):
        fail(f"quorl help help: the entry does not validate: {error}")
    result = run([args.quorl, "--version"], env)
    if (result.returncode, result.stderr) != (0, b"") or not result.stdout.startswith(b"quorl "):
        fail(f"quorl --version: {result.returncode}, {result.stdout!r}, {result.stderr!r}")
    finish(f"json: the help of {len(commands)} commands is their entry of the description")


CHECKS = {
    "help": check_help,
    "description": check_description,
    "records": check_records,
    "round_trip": check_round_trip,
    "failures": check_failures,
    "golden": check_golden,
}

parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
parser.add_argument("check", choices=sorted(CHECKS))
parser.add_argument("--quorl", required=True)
parser.add_argument("--gen")
parser.add_argument("--dump")
parser.add_argument("--schema")
parser.add_argument("--golden")
ARGS = parser.parse_args()
CHECKS[ARGS.check](ARGS)
