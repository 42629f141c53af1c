"""The headers of the standard names the guide's samples use.

A sample is read by people who copy it: it includes the header of every
standard name it uses, never relying on one the library happens to include
(which a later version of the library, or another standard library, may
not). `missing(source)` names each use of a standard name whose header the
source does not include, and each standard name this table does not know:
a sample that uses a new one adds it here, with the headers that declare it.
"""

import re

_CSTDINT = ("<cstdint>",)
_CSTDIO = ("<cstdio>",)
_CSTDLIB = ("<cstdlib>",)
_CSTRING = ("<cstring>",)
_SIZE_T = ("<cstddef>", "<cstdio>", "<cstdlib>", "<cstring>", "<ctime>", "<cwchar>", "<cuchar>")
# std::size, std::begin, std::end and std::data: <iterator> and the containers.
_RANGE_ACCESS = ("<iterator>", "<array>", "<deque>", "<forward_list>", "<list>", "<map>",
                 "<regex>", "<set>", "<span>", "<string>", "<string_view>", "<unordered_map>",
                 "<unordered_set>", "<vector>")

# A name after `std::` (with its inner namespaces): the headers that declare it.
HEADERS = {
    **{f"{sign}int{bits}_t": _CSTDINT for sign in ("", "u") for bits in (8, 16, 32, 64)},
    "intmax_t": _CSTDINT,
    "uintmax_t": _CSTDINT,
    "size_t": _SIZE_T,
    "ptrdiff_t": ("<cstddef>",),
    "byte": ("<cstddef>",),
    **{name: _CSTDIO for name in ("printf", "fprintf", "snprintf", "puts", "fputs", "fputc",
                                  "putchar", "fwrite", "fflush", "fopen", "fclose", "fgets", "FILE")},
    **{name: _CSTDLIB for name in ("getenv", "malloc", "free", "strtoul", "strtol", "strtoull",
                                   "strtoll", "exit", "abort", "atoi")},
    **{name: _CSTRING for name in ("strlen", "strcmp", "strncmp", "memcpy", "memcmp", "strerror")},
    "string": ("<string>",),
    "to_string": ("<string>",),
    "getline": ("<string>",),
    "string_view": ("<string_view>",),
    "optional": ("<optional>",),
    "nullopt": ("<optional>",),
    "variant": ("<variant>",),
    "get_if": ("<variant>",),
    "holds_alternative": ("<variant>",),
    "visit": ("<variant>",),
    "monostate": ("<variant>",),
    "get": ("<variant>", "<tuple>", "<utility>", "<array>", "<ranges>"),
    "vector": ("<vector>",),
    "array": ("<array>",),
    "span": ("<span>",),
    "map": ("<map>",),
    "set": ("<set>",),
    "pair": ("<utility>",),
    "move": ("<utility>",),
    "forward": ("<utility>",),
    "tuple": ("<tuple>",),
    "function": ("<functional>",),
    "unique_ptr": ("<memory>",),
    "make_unique": ("<memory>",),
    "size": _RANGE_ACCESS,
    "begin": _RANGE_ACCESS,
    "end": _RANGE_ACCESS,
    "data": _RANGE_ACCESS,
    "find": ("<algorithm>",),
    "sort": ("<algorithm>",),
    "numeric_limits": ("<limits>",),
    "ifstream": ("<fstream>",),
    "ofstream": ("<fstream>",),
    "cout": ("<iostream>",),
    "cerr": ("<iostream>",),
    "ostream": ("<ostream>", "<iostream>"),
    "bad_alloc": ("<new>",),
    "exception": ("<exception>",),
    "runtime_error": ("<stdexcept>",),
    "invalid_argument": ("<stdexcept>",),
    "chrono::seconds": ("<chrono>",),
    "chrono::milliseconds": ("<chrono>",),
    "chrono::minutes": ("<chrono>",),
    "chrono::hours": ("<chrono>",),
    "filesystem::path": ("<filesystem>",),
    "filesystem::exists": ("<filesystem>",),
    "filesystem::is_directory": ("<filesystem>",),
}

# Names used without `std::`: macros and POSIX.
UNQUALIFIED = {
    "stdout": ("<cstdio>", "<stdio.h>"),
    "stderr": ("<cstdio>", "<stdio.h>"),
    "stdin": ("<cstdio>", "<stdio.h>"),
    "EXIT_SUCCESS": ("<cstdlib>", "<stdlib.h>"),
    "EXIT_FAILURE": ("<cstdlib>", "<stdlib.h>"),
    "assert": ("<cassert>", "<assert.h>"),
    "isatty": ("<unistd.h>",),
    "STDIN_FILENO": ("<unistd.h>",),
    "STDOUT_FILENO": ("<unistd.h>",),
    "STDERR_FILENO": ("<unistd.h>",),
}

# Comments and literals, whose words name nothing.
_NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                       r"'(?:\\.|[^'\\\n])*'", re.DOTALL)
_INCLUDE = re.compile(r"^\s*#\s*include\s*(<[^>\n]+>)", re.MULTILINE)
_QUALIFIED = re.compile(r"(?<![\w:])std::((?:\w+::)*\w+)")
_UNQUALIFIED = re.compile(r"(?<![\w.:>])(" + "|".join(UNQUALIFIED) + r")\b")


def _code(source):
    """The source with comments and literals blanked, its lines kept."""
    return _NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), source)


def missing(source):
    """(line, name, headers) for each use of a standard name whose headers
    the source includes none of; headers is empty for a name the table does
    not know. One entry a name, at its first use."""
    code = _code(source)
    included = set(_INCLUDE.findall(code))
    seen = set()
    out = []

    def use(at, name, headers):
        if name in seen or included.intersection(headers or ()):
            return
        seen.add(name)
        out.append((code.count("\n", 0, at) + 1, name, headers or ()))

    for match in _QUALIFIED.finditer(code):
        parts = match.group(1).split("::")
        # The longest known prefix: std::string::npos is std::string's.
        known = next((k for k in ("::".join(parts[:n]) for n in range(len(parts), 0, -1))
                      if k in HEADERS), None)
        use(match.start(), "std::" + (known or match.group(1)), HEADERS.get(known))
    for match in _UNQUALIFIED.finditer(code):
        use(match.start(), match.group(1), UNQUALIFIED[match.group(1)])
    return sorted(out)
