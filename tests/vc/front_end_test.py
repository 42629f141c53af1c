"""The vc front end as a user runs it, in an environment of its own.

Usage: front_end_test.py records|failures|output --vc PATH --cases cases.json
                         --golden tests/golden/vc

Each command line runs under an environment holding PATH alone (a
directory of the case's own `vc-WORD` programs, or a directory named so)
and the variables the case sets, PATH among them, in a scratch directory
holding the case's files, files of a given size, directories, FIFOs and
sockets: the caller's VC_* never reach it. A variable's value that begins
with $PWD begins with the scratch directory's absolute path instead, and
that path reads as $PWD in what vc prints. A case with "stdin": "closed"
runs with standard input closed, as `0<&-` runs it: the first file vc opens
is then descriptor 0.

  records   Each command line of cases.json prints its record, one line of
            JSON compared after parsing with the whole record the case
            expects (the defaults of cases.json with the case's values over
            them), exits 0 and prints on stderr exactly what the case says
            (nothing, or a warning). Its "sources" are the defaults' of
            its command with the case's over them, null removing one.
  failures  Each failure of cases.json exits 2, prints nothing on stdout and
            on stderr what failures/NAME.txt holds after its first line (the
            command line, as a shell reads it back); a failure `same_as`
            another prints the same.
  output    Help and the version as printed in a pipe (the help goldens
            byte for byte) and in a terminal (the narrow ones), and output
            that cannot be written.

With QUORL_UPDATE_GOLDEN set and not empty, `failures` rewrites the golden
files instead (tools/update-golden does that); review the diff before
keeping it.
"""

import argparse
import fcntl
import json
import os
import pty
import socket
import string
import struct
import subprocess
import sys
import tempfile
import termios
from pathlib import Path

FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("FAIL: " + message, file=sys.stderr)


def canonical(value):
    # True and 1 are equal in Python, not in JSON: compare the JSON texts.
    return json.dumps(value, sort_keys=True)


PLAIN = set(string.ascii_letters + string.digits + "-_./=:+,@%")


def shell_word(word):
    """A word (bytes) as a POSIX shell reads it back: bare when plain, else quoted."""
    if word and all(chr(byte) in PLAIN for byte in word):
        return word.decode()
    out = "$'"
    for byte in word:
        if byte in b"'\\":
            out += "\\" + chr(byte)
        elif byte < 0x20 or byte >= 0x7F:
            out += "\\x%02x" % byte
        else:
            out += chr(byte)
    return out + "'"


def shown_value(value):
    """A variable's value as a shell reads it back; $PWD stays itself."""
    if value.startswith("$PWD"):
        rest = value[len("$PWD"):]
        return '"$PWD"' + (shell_word(os.fsencode(rest)) if rest else "")
    return shell_word(os.fsencode(value))


def shown_command(case):
    words = [name + "=" + shown_value(value) for name, value in case.get("env", {}).items()]
    words.append("vc")
    words += [shell_word(os.fsencode(word)) for word in case["line"]]
    if case.get("stdin") == "closed":
        words.append("0<&-")
    return "$ " + " ".join(words)


def prepare(case, scratch):
    """The scratch directory with the case's files and programs; the environment."""
    for name, content in case.get("files", {}).items():
        (scratch / name).parent.mkdir(parents=True, exist_ok=True)
        (scratch / name).write_bytes(os.fsencode(content))
    for name, (pattern, size) in case.get("sized_files", {}).items():
        (scratch / name).parent.mkdir(parents=True, exist_ok=True)
        content = os.fsencode(pattern) * (size // len(pattern) + 1)
        (scratch / name).write_bytes(content[:size])
    for name in case.get("directories", []):
        (scratch / name).mkdir()
    for name in case.get("fifos", []):
        os.mkfifo(scratch / name)
    for name in case.get("sockets", []):
        with socket.socket(socket.AF_UNIX) as listener:
            listener.bind(str(scratch / name))
    bin_dir = scratch / "bin"
    bin_dir.mkdir()
    for name, mode in case.get("programs", {}).items():
        program = bin_dir / ("vc-" + name)
        if mode == "directory":
            program.mkdir()
            continue
        program.write_text("#!/bin/sh\nexit 0\n")
        program.chmod(int(mode, 8))
    environment = {"PATH": str(bin_dir)}
    for name, value in case.get("env", {}).items():
        environment[name] = str(scratch) + value[len("$PWD"):] if value.startswith("$PWD") else value
    return environment


def run(vc, case, **streams):
    with tempfile.TemporaryDirectory() as scratch:
        environment = prepare(case, Path(scratch))
        argv = [vc] + [os.fsencode(word) for word in case["line"]]
        options = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
        if case.get("stdin") == "closed":
            options["preexec_fn"] = lambda: os.close(0)
        options.update(streams)
        result = subprocess.run(argv, env=environment, cwd=scratch, check=False, **options)
        here = os.fsencode(scratch)
        if result.stdout is not None:
            result.stdout = result.stdout.replace(here, b"$PWD")
        if result.stderr is not None:
            result.stderr = result.stderr.replace(here, b"$PWD")
        return result


def expected_sources(defaults, case):
    """Where the values not given came from: the defaults' sources of the
    case's command, the case's over them (null: given on the command line)."""
    sources = dict(defaults["global"])
    if not case.get("external", False):
        sources.update(defaults["args"][" ".join(case["command"])])
    for name, origin in case.get("sources", {}).items():
        if origin is None:
            sources.pop(name, None)
        else:
            sources[name] = origin
    return sources


def check_records(args, cases):
    defaults = cases["defaults"]
    for case in cases["records"]:
        shown = shown_command(case)
        external = case.get("external", False)
        expected_args = {} if external else dict(defaults["args"][" ".join(case["command"])])
        expected_args.update(case["args"])
        expected = {
            "command": case["command"],
            "external": external,
            "global": dict(defaults["global"], **case.get("global", {})),
            "args": expected_args,
            "sources": expected_sources(defaults["sources"], case),
        }
        result = run(args.vc, case)
        stdout = result.stdout.decode(errors="replace")
        stderr = result.stderr.decode(errors="replace")
        if result.returncode != 0:
            fail(f"{shown}: exit status {result.returncode}, stderr: {stderr}")
            continue
        if stdout.count("\n") != 1 or not stdout.endswith("\n"):
            fail(f"{shown}: stdout is not one line: {stdout!r}")
            continue
        try:
            record = json.loads(stdout)
        except json.JSONDecodeError as error:
            fail(f"{shown}: stdout is not JSON ({error}): {stdout}")
            continue
        if canonical(record) != canonical(expected):
            fail(f"{shown}:\n  got    {canonical(record)}\n  wanted {canonical(expected)}")
        if stderr != case.get("stderr", ""):
            fail(f"{shown}: stderr {stderr!r}, wanted {case.get('stderr', '')!r}")


def updating():
    return os.environ.get("QUORL_UPDATE_GOLDEN", "") != ""


def check_failures(args, cases):
    directory = Path(args.golden) / "failures"
    names = [case["name"] + ".txt" for case in cases["failures"]]
    if len(set(names)) != len(names):
        fail("two failures of cases.json share a name")
    if updating():
        directory.mkdir(parents=True, exist_ok=True)
    for stale in sorted(set(path.name for path in directory.glob("*.txt")) - set(names)):
        if updating():
            (directory / stale).unlink()
        else:
            fail(f"{directory / stale} belongs to no failure of cases.json; "
                 "remove it, or run tools/update-golden")
    stderr = {}
    for case in cases["failures"]:
        shown = shown_command(case)
        result = run(args.vc, case)
        stderr[case["name"]] = result.stderr
        text = shown.encode() + b"\n" + result.stderr
        path = directory / (case["name"] + ".txt")
        if result.returncode != 2 or result.stdout:
            fail(f"{shown}: exit status {result.returncode} (wanted 2), stdout {result.stdout!r}")
        if updating():
            path.write_bytes(text)
        elif not path.exists():
            fail(f"{path} is missing; run tools/update-golden")
        elif path.read_bytes() != text:
            fail(f"{shown}: stderr differs from {path}:\n"
                 f"--- stored\n{path.read_bytes().decode(errors='replace')}"
                 f"--- now\n{text.decode(errors='replace')}")
    # A failure that is the same as another's, word for word.
    for case in cases["failures"]:
        if "same_as" in case and stderr[case["name"]] != stderr.get(case["same_as"]):
            fail(f"{shown_command(case)}: stderr differs from that of {case['same_as']}:\n"
                 f"{stderr[case['name']].decode(errors='replace')}")


def in_terminal(vc, line, columns, environment):
    """What vc prints on a terminal `columns` wide, with LF line ends."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
    process = subprocess.Popen([vc] + line, stdin=slave, stdout=slave, stderr=slave,
                               env=environment)
    os.close(slave)
    out = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # EIO: the terminal's last writer has gone
            break
        if not chunk:
            break
        out += chunk
    os.close(master)
    return process.wait(), out.replace(b"\r\n", b"\n")


def check_output(args, _cases):
    golden = Path(args.golden)
    environment = {"PATH": "/nonexistent"}

    # The version and help asked for are printed whatever the environment
    # and the configuration file hold; in a pipe the help is its golden text, byte for byte.
    bad = {"VC_COLOR": "bad", "VC_AUTHOR": "\udcff"}
    for case, want in [
        ({"line": ["--version"]}, b"vc 0.1.0\n"),
        ({"line": ["--version"], "env": bad}, b"vc 0.1.0\n"),
        ({"line": ["--help"]}, "vc.txt"),
        ({"line": ["--help"], "env": bad}, "vc.txt"),
        ({"line": ["--config", "nope.toml", "--help"]}, "vc.txt"),
        ({"line": ["--version"], "env": {"XDG_CONFIG_HOME": "$PWD"}, "files": {"vc/config.toml": "["}},
         b"vc 0.1.0\n"),
        # A key of 131,001 parts, which the reader would recurse through.
        ({"line": ["--version"], "env": {"XDG_CONFIG_HOME": "$PWD"},
          "files": {"vc/config.toml": "a." * 131000 + "a = 1\n"}}, b"vc 0.1.0\n"),
        ({"line": ["commit", "-h"], "env": bad}, "vc.commit.short.txt"),
        ({"line": ["commit", "--help"]}, "vc.commit.txt"),
        ({"line": ["help", "commit"]}, "vc.commit.txt"),
        ({"line": ["help", "remote", "rm"]}, "vc.remote.remove.txt"),
        ({"line": ["remote", "help", "add"]}, "vc.remote.add.txt"),
        ({"line": ["help", "help"]}, "vc.help.txt"),
    ]:
        if isinstance(want, str):
            want = (golden / "help" / want).read_bytes()
        result = run(args.vc, case)
        if (result.returncode, result.stdout, result.stderr) != (0, want, b""):
            fail(f"{shown_command(case)}: status {result.returncode}, stderr {result.stderr!r}, "
                 f"stdout: {result.stdout.decode(errors='replace')}")

    # In a terminal: fitted to its width, coloured when TERM says it can be;
    # the short help or the long one, as asked for.
    for line, settings, file in [
            (["commit", "--help"], {"TERM": "xterm"}, "vc.commit.60.styled.txt"),
            (["commit", "--help"], {}, "vc.commit.60.txt"),
            (["commit", "-h"], {"TERM": "xterm"}, "vc.commit.short.60.styled.txt"),
            (["commit", "-h"], {}, "vc.commit.short.60.txt"),
            (["help", "commit"], {"TERM": "xterm"}, "vc.commit.60.styled.txt")]:
        status, out = in_terminal(args.vc, line, 60, dict(environment, **settings))
        want = (golden / "narrow" / file).read_bytes()
        if status != 0 or out != want:
            fail(f"vc {' '.join(line)} in 60 columns {settings}: status {status}, "
                 f"not narrow/{file}: {out.decode(errors='replace')}")

    # Output that cannot be written: one line on stderr, exit status 1.
    for line in [["log"], ["--help"], ["--version"]]:
        with open("/dev/full", "wb") as full:
            result = run(args.vc, {"line": line}, stdout=full)
        if (result.returncode, result.stderr) != (1, b"vc: write error: No space left on device\n"):
            fail(f"vc {' '.join(line)} >/dev/full: {result.returncode}, {result.stderr!r}")
    for line in [["comit"], ["clone", "u", "--recursive"]]:
        with open("/dev/full", "wb") as full:
            result = run(args.vc, {"line": line}, stderr=full)
        if result.returncode != 1 or result.stdout:
            fail(f"vc {' '.join(line)} 2>/dev/full: {result.returncode}, {result.stdout!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["records", "failures", "output"])
    parser.add_argument("--vc", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--golden", required=True)
    args = parser.parse_args()
    args.vc = os.path.abspath(args.vc)  # run from each case's own directory
    with open(args.cases, encoding="utf-8") as file:
        cases = json.load(file)
    {"records": check_records, "failures": check_failures, "output": check_output}[args.check](
        args, cases)
    if FAILURES:
        print(f"{len(FAILURES)} failed", file=sys.stderr)
        return 1
    print(f"vc front end, {args.check}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
