#!/usr/bin/python3
"""The guide in docs/: its samples built and run, its site, its checks.

Pages mark what the tools do with a code block by an HTML comment on the
line before it:

  <!-- sample: NAME -->         the ```cpp block is NAME.cpp, built against
                                the installed library into the program NAME;
                                the next ```console block is run with NAME on
                                the PATH and must print what it shows
  <!-- sample: NAME fails -->   the ```cpp block must not compile; the next
                                ```text block is g++'s first error line
  <!-- file: NAME/PATH -->      the block is the file PATH beside sample
                                NAME (a project of several files)
  <!-- run: NAME -->            the ```sh block runs in NAME's directory and
                                must succeed (its output is not shown)

In a console block, `$ ` begins a command line; the lines up to the next
one are what it prints, standard output and standard error as they come;
`[exit N]` last says it ends with status N (no such line: status 0). A
command line that sets NAME_COMPLETE asks for completions: each line it
prints is a candidate as the completion scripts read it, kind, text and
description separated by tabs.

A line `<!-- terminal: NAME: COMMAND -->` becomes, in the built site, what
COMMAND prints in a terminal (a pseudo-terminal, colours included),
converted to HTML by aha.

Subcommands:
  build SOURCE_DIR BUILD_DIR CXX   installs BUILD_DIR's library into
      BUILD_DIR/docs/prefix, builds the samples, renders the pages into
      BUILD_DIR/docs/pages and the site into BUILD_DIR/docs/site
  samples SOURCE_DIR BUILD_DIR CXX   runs every sample and compares; each
      sample includes the header of every standard name it uses
      (standard_headers.py)
  site SOURCE_DIR BUILD_DIR          MkDocs in strict mode on the rendered
      pages; the built pages show no fence as text, link to nothing outside
      the site and name no directory of the source tree in their prose
  names SOURCE_DIR BUILD_DIR         every public name the installed headers
      declare is mentioned in docs/reference.md
  browser BUILD_DIR                  headless Chromium loads every page

`samples ... --update` rewrites the console blocks and the expected error
lines with what the programs print and g++ says (review the difference).
GUIDE_JOBS (default 2) is how many samples are compiled at once.
"""

import concurrent.futures
import fcntl
import hashlib
import html
import html.parser
import os
import pathlib
import pty
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import urllib.parse

MARK = re.compile(r"^<!-- (sample|file|run): (\S+)( fails)? -->$")
TERMINAL = re.compile(r"^<!-- terminal: (\S+): (.*) -->$")
EXIT = re.compile(r"^\[exit (\d+)\]$")
# A command line that asks a program for completions, and the lines the
# completion scripts read back: kind, text and description, tab-separated.
COMPLETION_REQUEST = re.compile(r"^(?:\w+=\S*\s+)*\w+_COMPLETE=\S+\s")
CANDIDATE = re.compile(r"^(subcommand|option|value|hint|file|directory)\t[^\t]*\t[^\t]*$")
# A line a Markdown reader could take for the end of a console block.
FENCE = re.compile(r"^ {0,3}(```|~~~)", re.MULTILINE)


class Sample:
    def __init__(self, page, line, name):
        self.page, self.line, self.name = page, line, name
        self.source = None
        self.fails = False
        self.expected_error = None
        self.console = []  # (line number, text of the block)
        self.files = {}  # path: content
        self.file_lines = {}  # path: line of its fence on the page
        self.runs = []  # (line number, script)


def blocks(text):
    """Fenced blocks of a page: (line of the mark or None, mark, info, body, line)."""
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        match = re.match(r"^(```+)(\S*)\s*$", lines[i])
        if match:
            fence, info = match.group(1), match.group(2)
            j = i + 1
            while j < len(lines) and lines[j] != fence:
                j += 1
            if j == len(lines):
                raise ValueError(f"{i + 1}: a {fence} block that is never closed")
            body = "\n".join(lines[i + 1 : j]) + "\n"
            mark = lines[i - 1] if i > 0 else ""
            out.append((mark, info, body, i + 1))
            i = j + 1
        else:
            i += 1
    return out


def pages(source_dir):
    docs = pathlib.Path(source_dir) / "docs"
    return sorted(p for p in docs.rglob("*.md"))


def samples(source_dir):
    found = {}
    for page in pages(source_dir):
        text = page.read_text(encoding="utf-8")
        current = None
        try:
            found_blocks = blocks(text)
        except ValueError as error:
            sys.exit(f"{page.name}:{error}")
        for mark, info, body, line in found_blocks:
            where = f"{page.name}:{line}"
            match = MARK.match(mark)
            if match:
                kind, name, fails = match.groups()
                if kind == "sample":
                    if name in found:
                        sys.exit(f"{where}: a second sample named {name}")
                    if info != "cpp":
                        sys.exit(f"{where}: a sample is a ```cpp block")
                    current = found[name] = Sample(page.name, line, name)
                    current.source = body
                    current.fails = bool(fails)
                    continue
                target = found.get(name.split("/")[0])
                if target is None:
                    sys.exit(f"{where}: {kind} for {name}, which no sample before it declares")
                if kind == "file":
                    target.files[name.split("/", 1)[1]] = body
                    target.file_lines[name.split("/", 1)[1]] = line
                else:
                    target.runs.append((where, body))
                continue
            if info == "console" and current is not None:
                current.console.append((where, body))
            elif info == "text" and current is not None and current.fails and current.expected_error is None:
                current.expected_error = (where, body.strip("\n"))
            elif info == "cpp":
                sys.exit(f"{where}: a ```cpp block with no sample mark before it")
    return found


def prefix_of(build_dir):
    return (pathlib.Path(build_dir) / "docs" / "prefix").resolve()


def install(build_dir):
    prefix = prefix_of(build_dir)
    subprocess.run(
        ["cmake", "--install", str(build_dir), "--prefix", str(prefix), "--component", "dev"],
        check=True,
        stdout=subprocess.DEVNULL,
    )
    return prefix


def environment(build_dir, extra_path=()):
    prefix = prefix_of(build_dir)
    env = {
        "PATH": os.pathsep.join([*map(str, extra_path), "/usr/local/bin", "/usr/bin", "/bin"]),
        "HOME": os.environ.get("HOME", "/tmp"),
        "LANG": "C.UTF-8",
        "TERM": "dumb",
        "CMAKE_PREFIX_PATH": str(prefix),
        "PKG_CONFIG_PATH": str(next(prefix.rglob("pkgconfig"), prefix)),
    }
    return env


def compiler_flags(build_dir):
    env = environment(build_dir)
    out = subprocess.run(
        ["pkg-config", "--cflags", "--libs", "quorl"], env=env, check=True, capture_output=True, text=True
    )
    return out.stdout.split()


def sample_dir(build_dir, name):
    return (pathlib.Path(build_dir) / "docs" / "samples" / name).resolve()


def build_one(sample, build_dir, cxx, flags):
    """Writes a sample's files and builds its program unless it is up to date."""
    where = sample_dir(build_dir, sample.name)
    where.mkdir(parents=True, exist_ok=True)
    for path, content in sample.files.items():
        (where / path).parent.mkdir(parents=True, exist_ok=True)
        (where / path).write_text(content, encoding="utf-8")
    source = where / f"{sample.name}.cpp"
    source.write_text(sample.source, encoding="utf-8")
    if sample.fails:
        return None
    stamp = where / ".built"
    key = hashlib.sha256(
        (sample.source + cxx + " ".join(flags)).encode() + pathlib.Path(flags_library(flags)).read_bytes()
    ).hexdigest()
    if stamp.exists() and stamp.read_text() == key and (where / sample.name).exists():
        return None
    command = [cxx, "-std=c++20", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-o", sample.name,
               f"{sample.name}.cpp", *flags]
    result = subprocess.run(command, cwd=where, capture_output=True, text=True)
    if result.returncode != 0:
        errors = [line for line in result.stderr.split("\n") if "error:" in line][:4]
        return f"{sample.page}:{sample.line}: sample {sample.name} does not build:\n" + "\n".join(errors)
    stamp.write_text(key)
    return None


def flags_library(flags):
    """The engine's archive among the link flags, to rebuild when it changes."""
    libdir = next(f[2:] for f in flags if f.startswith("-L"))
    return os.path.join(libdir, "libquorl_cmdline.a")


def build_samples(source_dir, build_dir, cxx):
    install(build_dir)
    flags = compiler_flags(build_dir)
    found = samples(source_dir)
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("GUIDE_JOBS", "2"))) as pool:
        failures = [f for f in pool.map(lambda s: build_one(s, build_dir, cxx, flags), found.values()) if f]
    if failures:
        sys.exit("\n".join(failures))
    return found


def run_line(command, cwd, env):
    result = subprocess.run(["bash", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return result.stdout, result.returncode


def console_steps(body):
    """The command lines of a console block with what each prints and its status."""
    steps = []
    for line in body.split("\n")[:-1]:
        if line.startswith("$ "):
            steps.append([line[2:], [], 0])
        elif not steps:
            raise ValueError(f"output before any command: {line!r}")
        elif EXIT.match(line):
            steps[-1][2] = int(EXIT.match(line).group(1))
        else:
            steps[-1][1].append(line)
    return [(command, "".join(l + "\n" for l in shown), status) for command, shown, status in steps]


def check_includes(found):
    """Each sample's C++ files include the header of each standard name they
    use (tools/docs/standard_headers.py); the number of faults."""
    import standard_headers

    failures = 0
    for sample in found.values():
        files = [(f"{sample.name}.cpp", sample.source, sample.line)]
        files += [(path, content, sample.file_lines[path]) for path, content in sample.files.items()
                  if path.endswith((".cpp", ".hpp", ".h"))]
        for path, content, fence in files:
            for line, name, headers in standard_headers.missing(content):
                failures += 1
                where = f"{sample.page}:{fence + line}: sample {sample.name} ({path})"
                if headers:
                    print(f"FAIL: {where} uses {name} and includes none of {', '.join(headers)}")
                else:
                    print(f"FAIL: {where} uses {name}, which tools/docs/standard_headers.py does "
                          "not know: add it there with the headers that declare it")
    return failures


def check_samples(source_dir, build_dir, cxx, update=None):
    """Runs each sample; with `--update`, rewrites the console blocks with
    what the programs print instead (review the difference)."""
    found = build_samples(source_dir, build_dir, cxx)
    failures = check_includes(found)
    rewritten = {}  # page: {fence line: new body}
    clang = "clang" in subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout
    prefix = prefix_of(build_dir)
    unwritable = []  # console blocks whose programs print a fence
    for sample in found.values():
        where = sample_dir(build_dir, sample.name)
        env = environment(build_dir, [where])
        if sample.fails:
            ok, first = check_fails(sample, where, cxx, prefix, clang)
            failures += not ok
            if sample.expected_error is not None and not clang:
                page, line = sample.expected_error[0].rsplit(":", 1)
                rewritten.setdefault(page, {})[int(line)] = first + "\n"
            continue
        if not sample.console:
            print(f"FAIL: {sample.page}:{sample.line}: sample {sample.name} has no console block after it")
            failures += 1
        for at, script in sample.runs:
            out, status = run_line(script, where, env)
            if status != 0:
                print(f"FAIL: {at}: the commands exit with {status}:\n{out.decode(errors='replace')}")
                failures += 1
        for at, body in sample.console:
            try:
                steps = console_steps(body)
            except ValueError as error:
                print(f"FAIL: {at}: {error}")
                failures += 1
                continue
            new_body = ""
            fenced = False
            for command, shown, status in steps:
                out, got = run_line(command, where, env)
                if COMPLETION_REQUEST.match(command) and got == 0:
                    for candidate in out.decode("utf-8", errors="backslashreplace").splitlines():
                        if not CANDIDATE.match(candidate):
                            failures += 1
                            print(f"FAIL: {at}: $ {command}\nanswers {candidate!r}, which is not "
                                  "KIND<TAB>TEXT<TAB>DESCRIPTION, what the completion scripts read")
                if FENCE.search(out.decode("utf-8", errors="backslashreplace")):
                    failures += 1
                    fenced = True
                    print(f"FAIL: {at}: $ {command}\nprints a line that begins with a fence, which "
                          "would end the console block on the page: show less of what it prints")
                new_body += f"$ {command}\n" + out.decode("utf-8", errors="backslashreplace")
                if out and not out.endswith(b"\n"):
                    new_body += "\n"
                if got != 0:
                    new_body += f"[exit {got}]\n"
                if out != shown.encode() or got != status:
                    failures += 1
                    print(f"FAIL: {at}: $ {command}\n--- the page shows (exit {status}):\n{shown}"
                          f"--- it prints (exit {got}):\n{out.decode(errors='backslashreplace')}")
            if fenced:
                unwritable.append(at)
                continue
            page, line = at.rsplit(":", 1)
            rewritten.setdefault(page, {})[int(line)] = new_body
        print(f"{sample.name}: {sum(len(console_steps(b)) for _, b in sample.console)} command lines run")
    if update == "--update":
        for page, bodies in rewritten.items():
            path = pathlib.Path(source_dir) / "docs" / page
            lines = path.read_text(encoding="utf-8").split("\n")
            for fence in sorted(bodies, reverse=True):
                end = fence
                while lines[end] != "```":
                    end += 1
                lines[fence:end] = bodies[fence][:-1].split("\n")
            path.write_text("\n".join(lines), encoding="utf-8")
        if unwritable:
            sys.exit("not rewritten: " + ", ".join(unwritable))
        return
    if failures:
        sys.exit(f"{failures} failures")


def check_fails(sample, where, cxx, prefix, clang):
    if sample.expected_error is None:
        print(f"FAIL: {sample.page}:{sample.line}: {sample.name} must fail, and no ```text block says how")
        return False, ""
    at, expected = sample.expected_error
    # In the C locale, quotes are ASCII whatever the caller's locale.
    result = subprocess.run([cxx, "-std=c++20", "-fsyntax-only", f"-I{prefix / 'include'}",
                             f"{sample.name}.cpp"], cwd=where, capture_output=True, text=True,
                            env=dict(os.environ, LC_ALL="C"))
    if result.returncode == 0:
        print(f"FAIL: {at}: {sample.name} compiled")
        return False, ""
    first = next((l for l in result.stderr.split("\n") if "error:" in l), "")
    first = first[first.index("error:"):] if first else ""
    if clang:
        # clang names the same template, its text cut short.
        ok = "undefined template 'cmdline::grammar_mistake<" in first
    else:
        ok = first == expected
    if not ok:
        print(f"FAIL: {at}: {sample.name}: the first error line is\n{first}\nthe page shows\n{expected}")
        return False, first
    print(f"{sample.name}: fails to compile as shown")
    return True, first


def terminal(command, cwd, env):
    """What `command` writes to a terminal, 100 columns wide, as HTML."""
    env = dict(env, TERM="xterm-256color", COLUMNS="100", LINES="40")
    leader, follower = pty.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
    process = subprocess.Popen(["bash", "-c", command], cwd=cwd, env=env, stdin=follower,
                               stdout=follower, stderr=follower, close_fds=True)
    os.close(follower)
    out = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.close(leader)
    process.wait()
    out = out.replace(b"\r\n", b"\n")
    converted = subprocess.run(["aha", "--no-header"], input=out, capture_output=True, check=True).stdout
    return converted.decode("utf-8").rstrip("\n")


def render(source_dir, build_dir, found):
    docs = pathlib.Path(source_dir) / "docs"
    out = pathlib.Path(build_dir) / "docs" / "pages"
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(docs, out)
    for page in out.rglob("*.md"):
        lines = page.read_text(encoding="utf-8").split("\n")
        for i, line in enumerate(lines):
            match = TERMINAL.match(line)
            if match:
                name, command = match.groups()
                if name not in found:
                    sys.exit(f"{page.name}:{i + 1}: a terminal of {name}, which is no sample")
                where = sample_dir(build_dir, name)
                shown = terminal(command, where, environment(build_dir, [where]))
                lines[i] = ('<pre class="terminal"><span class="prompt">$ </span>' + html.escape(command) +
                            "\n" + shown + "</pre>")
        page.write_text("\n".join(lines), encoding="utf-8")
    return out


def mkdocs(source_dir, pages_dir, site_dir):
    import yaml

    config = yaml.safe_load((pathlib.Path(source_dir) / "mkdocs.yml").read_text(encoding="utf-8"))
    config["docs_dir"] = str(pages_dir)
    config["site_dir"] = str(site_dir)
    config["theme"]["custom_dir"] = str(pathlib.Path(source_dir) / config["theme"]["custom_dir"])
    with tempfile.NamedTemporaryFile("w", suffix=".yml", dir=pathlib.Path(site_dir).parent,
                                     delete=False) as file:
        yaml.safe_dump(config, file)
    try:
        subprocess.run(["mkdocs", "build", "--strict", "--quiet", "--clean", "-f", file.name], check=True)
    finally:
        os.unlink(file.name)
    # A site read from disk has no use for a sitemap (whose .gz would carry
    # the time it was built).
    for name in ("sitemap.xml", "sitemap.xml.gz"):
        (pathlib.Path(site_dir) / name).unlink(missing_ok=True)


def build(source_dir, build_dir, cxx):
    found = build_samples(source_dir, build_dir, cxx)
    pages_dir = render(source_dir, build_dir, found)
    mkdocs(source_dir, pages_dir, pathlib.Path(build_dir) / "docs" / "site")


class PageText(html.parser.HTMLParser):
    """What a built page shows, and where its links go."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = {"pre": 0, "code": 0}
        self.text = []  # (line, text, in a <pre>, in a <code>)
        self.links = []  # (line, address)

    def handle_starttag(self, tag, attrs):
        if tag in self.depth:
            self.depth[tag] += 1
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.links.append((self.getpos()[0], value))

    def handle_endtag(self, tag):
        if tag in self.depth and self.depth[tag] > 0:
            self.depth[tag] -= 1

    def handle_data(self, data):
        self.text.append((self.getpos()[0], data, self.depth["pre"] > 0, self.depth["code"] > 0))


def check_built(site_dir, source_paths):
    """Faults MkDocs lets through: Markdown left as text (a fence outside any
    code block), links that leave the site or reach no file of it, and prose
    that sends the reader to a path of the source tree (`source_paths`, its
    top-level directories), which no package installs."""
    site_dir = pathlib.Path(site_dir).resolve()
    source_path = re.compile(r"(?<![\w/.~-])(?:" + "|".join(map(re.escape, source_paths)) + r")/")
    failures = []
    for page in sorted(site_dir.rglob("*.html")):
        name = page.relative_to(site_dir).as_posix()
        reader = PageText()
        reader.feed(page.read_text(encoding="utf-8"))
        for line, text, in_pre, in_code in reader.text:
            if not in_pre and not in_code and ("```" in text or "~~~" in text):
                failures.append(f"{name}:{line}: a fence shown as text: {text.strip()[:60]!r}")
            if not in_pre and source_paths and source_path.search(text):
                failures.append(f"{name}:{line}: a path of the source tree, which no package "
                                f"installs: {text.strip()[:60]!r}")
        for line, address in reader.links:
            parsed = urllib.parse.urlsplit(address)
            if parsed.scheme or parsed.netloc or address.startswith("/"):
                failures.append(f"{name}:{line}: a link out of the site: {address}")
                continue
            if not parsed.path:
                continue
            target = (page.parent / urllib.parse.unquote(parsed.path)).resolve()
            if not target.is_relative_to(site_dir):
                failures.append(f"{name}:{line}: a link out of the site: {address}")
            elif not target.is_file():
                failures.append(f"{name}:{line}: a link to no file of the site: {address}")
    return failures


def source_tree_paths(source_dir, build_dir):
    """The top-level directories of the source tree, but the build's."""
    build_dir = pathlib.Path(build_dir).resolve()
    return sorted(p.name for p in pathlib.Path(source_dir).resolve().iterdir()
                  if p.is_dir() and not p.name.startswith(".")
                  and not (build_dir == p or build_dir.is_relative_to(p)))


def site(source_dir, build_dir):
    with tempfile.TemporaryDirectory(dir=pathlib.Path(build_dir) / "docs") as temporary:
        built = pathlib.Path(temporary) / "site"
        mkdocs(source_dir, pathlib.Path(build_dir) / "docs" / "pages", built)
        failures = check_built(built, source_tree_paths(source_dir, build_dir))
    print("mkdocs build --strict: no warning")
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        sys.exit(f"{len(failures)} problems in the built pages")
    print("the built pages show no fence as text, link to nothing outside the site and name no "
          "path of the source tree")


def main():
    command, *args = sys.argv[1:]
    # Directories as absolute paths, the compiler as the file it is: the
    # programs run elsewhere, and a sample is rebuilt when its compiler changes.
    args = [str(pathlib.Path(a).resolve()) if os.path.isdir(a) else a for a in args]
    if command in ("build", "samples") and len(args) >= 3:
        args[2] = os.path.realpath(shutil.which(args[2]) or args[2])
    if command == "build":
        build(*args)
    elif command == "samples":
        check_samples(*args)
    elif command == "site":
        site(*args)
    elif command == "names":
        import reference_names

        reference_names.main(*args)
    elif command == "browser":
        import browser

        browser.main(*args)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
