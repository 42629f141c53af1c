#!/usr/bin/env bash
# Each grammar mistake stops the build wherever the grammar is parsed or a
# record is made from it, with no check asked for, and the compiler's first
# error line says what it is: with g++, the whole sentence that names the
# command and the argument (each case's `// expect:` line); clang shows the
# same template, its text cut short.
# Usage: compile_fail_test.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
clang=false
"$cxx" --version | grep -q clang && clang=true
for case in "$src"/tests/compile_fail/*.cpp; do
  name=$(basename "$case" .cpp)
  want=$(sed -n 's|^// expect: ||p' "$case")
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
  if $clang; then
    # clang names the template, and shows its text only in part.
    if [[ $first != *"undefined template 'cmdline::grammar_mistake<"* ]]; then
      echo "FAIL: $name: the first error line does not name the grammar mistake" >&2
      head -20 "$out" >&2
      status=1
    fi
  elif [[ ${first//\\\'/\'} != *"grammar_mistake<cmdline::Problem{\"$want\"}>"* ]]; then
    echo "FAIL: $name: the first error line does not say what the mistake is" >&2
    echo "wanted: $want" >&2
    head -20 "$out" >&2
    status=1
  else
    echo "$name: ${first#*error: }"
  fi
done
exit $status
