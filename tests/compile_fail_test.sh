#!/usr/bin/env bash
# A grammar mistake stops the build, and the compiler's first error line
# says what it is: with g++, the whole sentence that names the command and
# the argument; clang shows the same template, its text cut short.
# Usage: compile_fail_test.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if "$cxx" -std=c++20 -fsyntax-only -I"$src/src" "$src/tests/compile_fail/bad_default.cpp" >"$out" 2>&1; then
  echo "FAIL: a grammar with a default that does not parse compiled" >&2
  exit 1
fi
first=$(grep -m1 'error:' "$out")
want="command 'tool run', argument 'timeout': the default '5x' does not parse as an unsigned 64-bit integer"
if "$cxx" --version | grep -q clang; then
  # clang names the template, and shows its text only in part.
  if [[ $first != *"undefined template 'cmdline::grammar_mistake<"* ]]; then
    echo "FAIL: the first error line does not name the grammar mistake" >&2
    head -20 "$out" >&2
    exit 1
  fi
elif [[ ${first//\\\'/\'} != *"grammar_mistake<cmdline::Problem{\"$want\"}>"* ]]; then
  echo "FAIL: the first error line does not say what the mistake is" >&2
  echo "wanted: $want" >&2
  head -20 "$out" >&2
  exit 1
fi
echo "compile failure names the mistake: ${first#*error: }"
