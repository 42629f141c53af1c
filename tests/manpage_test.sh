#!/usr/bin/env bash
# The man page as mandoc, groff and man read it: no warning from any of them,
# with no environment set; the version and the release date unless
# SOURCE_DATE_EPOCH says otherwise; no word hyphenated at the end of a line;
# usage lines that continue indented under their command; the sections a
# reader looks for; every argument described; the environment as the page
# states it; every example as quorl prints it. And quorl-gen's failure to
# write, whatever it writes.
# Usage: manpage_test.sh QUORL_GEN VERSION [QUORL]
# QUORL defaults to the quorl beside QUORL_GEN.
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
# The page is rendered, and searched, as UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
gen=$1
version=$2
quorl=${3:-${gen%/*}/quorl}
require mandoc groff man col mkfifo
[[ -x $quorl ]] || fail "no quorl at $quorl"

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

# At 60 columns, a usage line too long for the page continues indented under
# its first argument, past the command's path, in the SYNOPSIS and in the
# entries of the commands, whoever renders it.
renderers=(
  "mandoc -T utf8 -O width=60"
  "groff -man -Tutf8 -P-c -rLL=60n"
  "man -l"
)
for renderer in "${renderers[@]}"; do
  read -r -a command <<<"$renderer"
  MANWIDTH=60 "${command[@]}" "$tmp/quorl.1" 2>/dev/null | col -bx >"$tmp/page.txt"
  # A usage line is a line "quorl WORD..." at the text's indent (7); the
  # lines after it, up to an empty one, must start under its first argument.
  awk '/^[A-Z]/ { inside = ($0 == "SYNOPSIS" || $0 ~ /COMMANDS$/); block = 0; next }
       !inside || /^$/ { block = 0; next }
       /^       quorl( |$)/ {
         n = split($0, word, " "); path = word[1]
         for (i = 2; i <= n && word[i] ~ /^[a-z][a-z0-9-]*$/; i++) path = path " " word[i]
         indent = 7 + length(path) + 1; block = 1; next
       }
       block {
         match($0, /^ */)
         if (RLENGTH != indent) print "indented " RLENGTH ", not " indent ": " $0
         continued++
       }
       END { print "continued " continued + 0 }' "$tmp/page.txt" >"$tmp/continued"
  grep -v '^continued ' "$tmp/continued" >"$tmp/misplaced"
  [[ ! -s $tmp/misplaced ]] || fail "$renderer at 60 columns: $(cat "$tmp/misplaced")"
  # The synopsis of new-alarm and its entry continue at 60 columns, at least.
  continued=$(sed -n 's/^continued //p' "$tmp/continued")
  ((continued >= 2)) || fail "$renderer at 60 columns: $continued usage lines continue, not 2 or more"
done

# The environment, as a reader of the page meets it.
MANWIDTH=80 man -l "$tmp/quorl.1" 2>/dev/null | col -bx | sed -n '/^ENVIRONMENT$/,/^EXAMPLES$/p' >"$tmp/environment"
cat >"$tmp/want" <<'EOF'
ENVIRONMENT
       NO_COLOR
              When set and not empty, nothing is coloured.

       CLICOLOR_FORCE
              When set and not 0, help and failures are coloured even when not
              written to a terminal, whatever TERM and CLICOLOR say (NO_COLOR
              still wins).

       CLICOLOR
              When 0, nothing is coloured (CLICOLOR_FORCE and NO_COLOR still
              win).

       TERM   When unset, empty or dumb, nothing is coloured (CLICOLOR_FORCE
              and NO_COLOR still win).

       QUORL_COMPLETE
              When set and not empty, quorl answers a completion request from
              the shell scripts instead of parsing its command line:
              QUORL_COMPLETE=shell quorl INDEX WORD... prints the candidates
              for word INDEX of WORD... (the program first), one a line: kind,
              text and description, separated by tabs. INDEX is decimal
              digits, at most the number of words; any other INDEX is a usage
              error (exit status 2).

       QUORL_OUTPUT
              When json, a record is printed as one line of JSON on standard
              output,
              {"command":["live","stop"],"args":{"id":null,"all":true}}, and a
              failure as one line of JSON on standard error,
              {"error":{"kind":...,"message":...}}; help and the version stay
              text, and exit statuses do not change. Unset or empty: text. Any
              other value is refused (exit status 2). The package quorl-dev
              installs a JSON description of every command and of the record
              it yields, share/quorl/quorl.description.json.

EXAMPLES
EOF
diff "$tmp/want" "$tmp/environment" >"$tmp/diff" || fail "ENVIRONMENT reads otherwise:"$'\n'"$(cat "$tmp/diff")"

# Every example shows what quorl prints: the lines after "$ quorl WORD..."
# are its output (standard output and error), at the same indent.
MANWIDTH=80 man -l "$tmp/quorl.1" 2>/dev/null | col -bx | sed -n '/^EXAMPLES$/,/^SEE ALSO$/p' >"$tmp/examples"
mapfile -t page <"$tmp/examples"
examples=0
for i in "${!page[@]}"; do
  [[ ${page[i]} == '       $ quorl'* ]] || continue
  examples=$((examples + 1))
  read -r -a words <<<"${page[i]#       \$ }"
  mapfile -t output < <("$quorl" "${words[@]:1}" 2>&1)
  ((${#output[@]} > 0)) || fail "${page[i]}: quorl prints nothing"
  for j in "${!output[@]}"; do
    want=${output[j]:+       ${output[j]}}
    if [[ ${page[i + 1 + j]-} != "$want" ]]; then
      fail "example ${page[i]#       }: line $((j + 1)) is '${page[i + 1 + j]-}', quorl prints '$want'"
      break
    fi
  done
done
blocks=$(grep -c '^\.EX$' "$tmp/quorl.1")
((examples > 0 && examples == blocks)) || fail "$examples examples of quorl in $blocks example blocks"

# Output quorl-gen cannot write: one line on standard error and exit status
# 1, for a full disk and for a reader that has gone: a FIFO whose only reader
# is closed before quorl-gen starts, so its first write fails. quorl-gen
# starts with SIGPIPE at its default action (env can restore it; bash cannot),
# so one that does not ignore the signal dies of it, status 141.
mkfifo "$tmp/pipe"
for output in man bash zsh fish --help; do
  for sink in /dev/full pipe; do
    if [[ $sink == pipe ]]; then
      # shellcheck disable=SC2094 # opened for writing; the read end only to open it
      exec 3<>"$tmp/pipe" 4>"$tmp/pipe" 3<&-
      env --default-signal=PIPE "$gen" "$output" >&4 2>"$tmp/err"
      code=$?
      exec 4>&-
      reason="Broken pipe"
    else
      "$gen" "$output" >"$sink" 2>"$tmp/err"
      code=$?
      reason="No space left on device"
    fi
    if [[ $code -ne 1 ]] || [[ $(cat "$tmp/err") != "quorl-gen: write error: $reason" ]]; then
      fail "quorl-gen $output >$sink: status $code, stderr '$(cat "$tmp/err")' (wanted 1 and the write error)"
    fi
  done
done

finish "man page: all checks passed"
