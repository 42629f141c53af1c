#!/usr/bin/env bash
# Each grammar mistake stops the build wherever the grammar is parsed or a
# record is made from it, with no check asked for, and the compiler's first
# error line says what it is: the file and line of the declaration that is
# wrong, and the sentence that names the command and the argument (each
# case's `// expect:` line, after the directory of the case). A command
# declared over several lines is where g++ sees its end and clang its start:
# "case.cpp:16-18: ..." expects line 16 of clang and line 18 of g++. Each
# compiler shows the sentence in a form of its own (see `grammar_mistake`);
# it is read back from each.
# Usage: compile_fail_test.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
clang=false
"$cxx" --version | grep -q clang && clang=true
# The sentence a first error line shows: a Problem's text, the texts of its
# parts, or its letters.
sentence() {
  python3 -c '
import re, sys
line = sys.stdin.read()
shown = line[line.find("grammar_mistake<") + len("grammar_mistake<"):]
text = r"(?:\\.|[^\"\\])*"
letter = r"'"'"'(?:\\.|[^'"'"'\\])'"'"'"
if shown.startswith("cmdline::Problem{\""):
    parts = [re.match(r"cmdline::Problem\{\"(" + text + r")\"\}>", shown).group(1)]
elif shown.startswith("Part<"):
    parts = re.findall(r"Part<\d+>\{\"(" + text + r")\"\}", shown)
else:
    letters = re.match(r"((?:" + letter + r", )*" + letter + r")>", shown)
    parts = [l[1:-1] for l in re.findall(letter, letters.group(1))] if letters else []
print(re.sub(r"\\(.)", r"\1", "".join(parts)))
'
}
for case in "$src"/tests/compile_fail/*.cpp; do
  name=$(basename "$case" .cpp)
  want=$(sed -n 's|^// expect: ||p' "$case")
  if [[ $want =~ ^([^:]*):([0-9]+)-([0-9]+):(.*)$ ]]; then
    line=${BASH_REMATCH[3]}
    $clang && line=${BASH_REMATCH[2]}
    want="${BASH_REMATCH[1]}:$line:${BASH_REMATCH[4]}"
  fi
  if [[ -z $want ]]; then
    echo "FAIL: $name says nothing it expects" >&2
    status=1
    continue
  fi
  if "$cxx" -std=c++20 -fsyntax-only -I"$src/src" "$case" >"$out" 2>&1; then
    echo "FAIL: $name compiled" >&2
    status=1
    continue
  fi
  first=$(grep -m1 'error:' "$out")
  said=$(sentence <<<"$first")
  if [[ $first != *"grammar_mistake<"* || $said != "$(dirname "$case")/$want" ]]; then
    echo "FAIL: $name: the first error line does not say what the mistake is" >&2
    echo "wanted: $want" >&2
    echo "said:   $said" >&2
    head -20 "$out" >&2
    status=1
  else
    echo "$name: $said"
  fi
done
exit $status
