#!/usr/bin/env bash
# The man page as mandoc, groff and man read it: no warning from any of them,
# with no environment set; the version and the release date unless
# SOURCE_DATE_EPOCH says otherwise; no word hyphenated at the end of a line;
# the sections a reader looks for; every argument described.
# Usage: manpage_test.sh QUORL_GEN VERSION
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
# The page is rendered, and searched, as UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
gen=$1
version=$2
require mandoc groff man col

env -i PATH="$PATH" "$gen" man >"$tmp/quorl.1" || fail "quorl-gen man failed"
warnings=$(mandoc -T lint -W warning "$tmp/quorl.1" 2>&1) || fail "mandoc -T lint -W warning: $warnings"
warnings=$(groff -man -ww -z "$tmp/quorl.1" 2>&1)
[[ -z $warnings ]] || fail "groff -man -ww -z: $warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$tmp/quorl.1" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"

grep -q "^\.TH \"QUORL\" \"1\" \"2026-12-14\" \"quorl ${version//./\\.}\" " "$tmp/quorl.1" ||
  fail "the title line does not carry the version $version and the release date: $(head -1 "$tmp/quorl.1")"
# Read from a file: grep -q stops at the first match, and the generator's
# write into a closed pipe would fail the pipeline.
SOURCE_DATE_EPOCH=86400 "$gen" man >"$tmp/dated.1" || fail "SOURCE_DATE_EPOCH=86400 quorl-gen man failed"
grep -q '^\.TH "QUORL" "1" "1970-01-02" ' "$tmp/dated.1" || fail "SOURCE_DATE_EPOCH does not set the date"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS '"LIVE COMMANDS"' '"EXIT STATUS"' \
  ENVIRONMENT EXAMPLES '"SEE ALSO"'; do
  grep -qx "\.SH $section" "$tmp/quorl.1" || fail "no section $section"
done

# At 80 and 60 columns, no word is broken with a hyphen the text does not
# have: man writes such a break as U+2010 HYPHEN.
hyphen=$'\xe2\x80\x90'
for width in 80 60; do
  MANWIDTH=$width man -l "$tmp/quorl.1" 2>/dev/null | col -b >"$tmp/page.txt"
  [[ -s $tmp/page.txt ]] || fail "man shows nothing at $width columns"
  if grep -qF "$hyphen" "$tmp/page.txt"; then
    fail "words are hyphenated at $width columns: $(grep -m3 -F "$hyphen" "$tmp/page.txt")"
  fi
done
# Every argument is described: the label of each .TP entry is followed by a
# line of text, not by a macro or an empty line.
awk '/^\.TP/ { t = 1; next }
     t == 1 { tag = $0; t = 2; next }
     t == 2 { if (/^\./ || /^$/) print "bare: " tag; t = 0 }
     END { if (t) print "bare: " tag }' "$tmp/quorl.1" >"$tmp/bare"
[[ ! -s $tmp/bare ]] || fail "arguments without a description: $(cat "$tmp/bare")"
grep -q '^\.TP' "$tmp/quorl.1" || fail "the page describes no argument (.TP)"

finish "man page: all checks passed"
