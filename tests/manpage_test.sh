#!/usr/bin/env bash
# The man page as mandoc, groff and man read it: no warning from any of them,
# with no environment set; the release date unless SOURCE_DATE_EPOCH says
# otherwise; no word hyphenated at the end of a line; the sections a reader
# looks for.
# Usage: manpage_test.sh QUORL_GEN
set -uo pipefail
gen=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for tool in mandoc groff man; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed (tools/install-deps installs it)" >&2
    exit 1
  }
done

env -i PATH="$PATH" "$gen" man >"$tmp/quorl.1" || fail "quorl-gen man failed"
warnings=$(mandoc -T lint -W warning "$tmp/quorl.1" 2>&1) || fail "mandoc -T lint -W warning: $warnings"
warnings=$(groff -man -ww -z "$tmp/quorl.1" 2>&1)
[[ -z $warnings ]] || fail "groff -man -ww -z: $warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$tmp/quorl.1" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"

grep -q '^\.TH "QUORL" "1" "2026-12-14" "quorl 1\.11\.17" ' "$tmp/quorl.1" ||
  fail "the title line does not carry the release date: $(head -1 "$tmp/quorl.1")"
SOURCE_DATE_EPOCH=86400 "$gen" man | grep -q '^\.TH "QUORL" "1" "1970-01-02" ' ||
  fail "SOURCE_DATE_EPOCH does not set the date"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS '"LIVE COMMANDS"' '"EXIT STATUS"' \
  ENVIRONMENT EXAMPLES '"SEE ALSO"'; do
  grep -qx "\.SH $section" "$tmp/quorl.1" || fail "no section $section"
done

# At 80 and 60 columns, no word is broken with a hyphen the text does not have.
for width in 80 60; do
  LC_ALL=C.UTF-8 MANWIDTH=$width man -l "$tmp/quorl.1" 2>/dev/null | col -b >"$tmp/page.txt"
  if grep -q $'\u2010' "$tmp/page.txt"; then
    fail "words are hyphenated at $width columns: $(grep -m3 $'\u2010' "$tmp/page.txt")"
  fi
done
# Every argument is described: an entry's label is followed by some text.
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$tmp/quorl.1" 2>/dev/null | col -b >"$tmp/wide.txt"
awk '/^       (\[|<|-)/ && prev_label { print "bare: " prev } { prev_label = /^           ?(\[|<|-)/ && !/  [A-Za-z(\[]/; prev = $0 }' \
  "$tmp/wide.txt" >"$tmp/bare"
[[ ! -s $tmp/bare ]] || fail "arguments without a description: $(cat "$tmp/bare")"

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "man page: all checks passed"
