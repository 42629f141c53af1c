#!/usr/bin/env bash
# A grammar mistake stops the build, and the compiler's message names the
# command and the argument.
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
# The problem is spelled out as the characters of grammar_mistake<...>.
spelled=$(perl -ne 'if (/grammar_mistake<((?:\x27(?:\\.|[^\x27\\])*\x27(?:, )?)+)>/) {
    my $list = $1; my $text = "";
    while ($list =~ /\x27((?:\\.|[^\x27\\])*)\x27/g) { my $c = $1; $c =~ s/\\(.)/$1/g; $text .= $c; }
    print "$text\n"; exit; }' "$out")
want="command 'tool run', argument 'timeout': the default '5x' does not parse as an unsigned 64-bit integer"
if [[ $spelled != "$want" ]]; then
  echo "FAIL: the compiler's message does not spell the mistake" >&2
  echo "spelled: $spelled" >&2
  head -20 "$out" >&2
  exit 1
fi
echo "compile failure names the mistake: $spelled"
