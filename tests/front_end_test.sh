#!/usr/bin/env bash
# The front end as a user meets it: what it prints, where, and its exit status.
# Usage: front_end_test.sh path/to/quorl path/to/tests/golden VERSION
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
quorl=$1
golden=$2
version=$3
require script iconv mkfifo

# expect STATUS STREAM TEXT -- ARGS...: runs quorl ARGS, checks the exit status
# and that TEXT is a line of (stdout|stderr) (a fixed string).
expect() {
  local status=$1 stream=$2 text=$3
  shift 4
  local out err code
  out=$(mktemp) err=$(mktemp)
  "$quorl" "$@" >"$out" 2>"$err"
  code=$?
  local file=$out
  [[ $stream == stderr ]] && file=$err
  if [[ $code -ne $status ]] || ! grep -qxF -- "$text" "$file"; then
    fail "quorl $*: status $code, wanted $status and the line '$text' on $stream:"
    cat "$file" >&2
  fi
  rm -f "$out" "$err"
}

expect 0 stdout 'Send { target: "target", from: None, reply_to: Some("myid"), deferred: false }' \
  -- send target --reply-to myid
expect 0 stdout 'NewAlarm { self_id: "me", time_spec: "5m", message_file: None, message: ["hello", "--message-file", "body.txt"] }' \
  -- new-alarm me 5m hello --message-file body.txt
expect 0 stdout 'Live { command: AmendSignoff { self_id: "doyle", message: ["extra", "work", "done"] } }' \
  -- live amend-signoff doyle extra work 'done'
expect 0 stdout 'PsycheWrapper { self_id: "me", period: 480, gen: 3, session_name: "sess", pulse_psyche: "0" }' \
  -- _psyche-wrapper me 480 3 sess
expect 0 stdout "quorl $version" -- --version
expect 0 stdout 'Usage: quorl [COMMAND]' -- --help
expect 0 stdout 'Usage: quorl live start [OPTIONS] <ID>' -- help live start
expect 2 stderr "error: unrecognized subcommand 'foobar'" -- foobar
expect 2 stderr "For more information, try '--help'." -- foobar
expect 2 stderr "  tip: a similar subcommand exists: 'send'" -- sen t
expect 2 stderr 'Usage: quorl [COMMAND]' -- # nothing given: the help, as an error
expect 2 stderr 'Usage: quorl live <COMMAND>' -- live

expect 0 stdout 'Usage: quorl help [COMMAND]...' -- help help
expect 0 stdout 'Usage: quorl help [COMMAND]...' -- help --help
expect 0 stdout 'Usage: quorl help [COMMAND]...' -- help -h
expect 0 stdout 'Usage: quorl live help [COMMAND]...' -- live help help
expect 0 stdout 'Usage: quorl send [OPTIONS] <TARGET> [FROM]' -- help send --help
expect 0 stdout 'Usage: quorl live start [OPTIONS] <ID>' -- help live start -h

# Piped, the output is the golden text byte for byte: help on stdout, a
# failure on stderr (its golden file begins with the command line).
"$quorl" send --help >"$tmp/out" 2>&1
cmp -s "$tmp/out" "$golden/help/quorl.send.txt" || fail "quorl send --help differs from its golden file"
"$quorl" foobar >"$tmp/out" 2>"$tmp/err"
tail -n +2 "$golden/failures/unknown-subcommand.txt" >"$tmp/want"
if [[ -s $tmp/out ]] || ! cmp -s "$tmp/err" "$tmp/want"; then
  fail "quorl foobar: stderr differs from its golden file, or stdout is not empty"
fi

# Output that cannot be written: one line on stderr, exit status 1.
for args in --help --version send\ t; do
  # shellcheck disable=SC2086
  "$quorl" $args >/dev/full 2>"$tmp/err"
  code=$?
  if [[ $code -ne 1 ]] || [[ $(cat "$tmp/err") != "quorl: write error: No space left on device" ]]; then
    fail "quorl $args >/dev/full: status $code, stderr: $(cat "$tmp/err")"
  fi
done
"$quorl" foobar 2>/dev/full
code=$?
[[ $code -eq 1 ]] || fail "quorl foobar 2>/dev/full: status $code (wanted 1)"
# The same with records as JSON (tests/json_test.py checks what they print).
QUORL_OUTPUT=json "$quorl" send t >/dev/full 2>"$tmp/err"
code=$?
if [[ $code -ne 1 ]] || [[ $(cat "$tmp/err") != "quorl: write error: No space left on device" ]]; then
  fail "QUORL_OUTPUT=json quorl send t >/dev/full: status $code, stderr: $(cat "$tmp/err")"
fi
QUORL_OUTPUT=json "$quorl" foobar 2>/dev/full
code=$?
[[ $code -eq 1 ]] || fail "QUORL_OUTPUT=json quorl foobar 2>/dev/full: status $code (wanted 1)"
# A completion request is answered whatever QUORL_OUTPUT says.
out=$(QUORL_COMPLETE=bash QUORL_OUTPUT=xml "$quorl" 1 quorl liv)
code=$?
[[ $code -eq 0 && $out == subcommand$'\t'live$'\t'* ]] ||
  fail "QUORL_COMPLETE=bash QUORL_OUTPUT=xml quorl 1 quorl liv: status $code, '$out'"
# A reader that has gone: reported like any other write failure, no SIGPIPE.
# The pipe is a FIFO whose only reader is closed before quorl starts, so its
# first write fails. quorl starts with SIGPIPE at its default action (bash
# cannot restore a signal it was started with ignored; env can), so a quorl
# that does not ignore the signal itself dies of it, status 141.
mkfifo "$tmp/pipe"
# shellcheck disable=SC2094 # opened for writing; the read end only to open it
exec 3<>"$tmp/pipe" 4>"$tmp/pipe" 3<&-
env --default-signal=PIPE "$quorl" --help >&4 2>"$tmp/err"
code=$?
exec 4>&-
if [[ $code -ne 1 ]] || [[ $(cat "$tmp/err") != "quorl: write error: Broken pipe" ]]; then
  fail "quorl --help | (closed): status $code, stderr: $(cat "$tmp/err")"
fi
# The README's example: a record larger than the pipe's buffer (64 KiB) cannot
# be written before the reader exits, so the write fails however the race goes.
# shellcheck disable=SC2046 # one word a number
env --default-signal=PIPE "$quorl" new-alarm me 5m $(seq 50000) 2>"$tmp/err" | true
code=${PIPESTATUS[0]}
if [[ $code -ne 1 ]] || [[ $(cat "$tmp/err") != "quorl: write error: Broken pipe" ]]; then
  fail "quorl new-alarm me 5m \$(seq 50000) | true: status $code, stderr: $(cat "$tmp/err")"
fi

# Invisible characters in a record are escaped as failures escape them: the
# first and last of every range of default-ignorable code points (utf8proc's
# property, which leaves out the unassigned ones, and Unicode's ranges), and
# letters beside them shown as they are. CODE POINT (hex) -> escaped or raw.
utf8() { # the UTF-8 bytes of code point $1 (hex)
  local c=$((16#$1)) bytes=()
  if ((c < 0x80)); then
    bytes=("$c")
  elif ((c < 0x800)); then
    bytes=($((0xC0 | c >> 6)) $((0x80 | (c & 0x3F))))
  elif ((c < 0x10000)); then
    bytes=($((0xE0 | c >> 12)) $((0x80 | (c >> 6 & 0x3F))) $((0x80 | (c & 0x3F))))
  else
    bytes=($((0xF0 | c >> 18)) $((0x80 | (c >> 12 & 0x3F))) $((0x80 | (c >> 6 & 0x3F)))
      $((0x80 | (c & 0x3F))))
  fi
  printf '%b' "$(printf '\\x%02x' "${bytes[@]}")"
}
invisible=(
  ad 34f 61c 115f 1160 17b4 17b5 180b 180f 200b 200f 202a 202e 2060 2064 2065 2066 206f 3164
  fe00 fe0f feff ffa0 fff0 fff8 1bca0 1bca3 1d173 1d17a e0000 e0001 e0020 e007f e0080 e00ff
  e0100 e01ef e01f0 e0fff
)
visible=(e9 115e 1161 3163 3165 ffa1)
send_record() { echo "Send { target: \"$1\", from: None, reply_to: None, deferred: false }"; }
for point in "${invisible[@]}"; do
  expect 0 stdout "$(send_record "x\\u{$point}y")" -- send "x$(utf8 "$point")y"
done
for point in "${visible[@]}"; do
  expect 0 stdout "$(send_record "x$(utf8 "$point")y")" -- send "x$(utf8 "$point")y"
done
# A backslash keeps its one escape; a tab its own.
expect 0 stdout "$(send_record 'x\\y\tz')" -- send $'x\\y\tz'

# Whatever the program name and the words hold, nothing that drives a
# terminal reaches it: no control byte but the newline, no DEL, no C1
# control, and valid UTF-8 only.
safe_for_a_terminal() {
  local file=$1
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || return 1
  ! LC_ALL=C grep -qP '[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]' "$file"
}
names=(
  $'\e]52;c;cHduZWQ=\a\e[31mquorl'
  $'\e[41mquorl'
  $'qu\norl'
  $'quorl\xff\xfe'
  $'quorl\xc2\x9b31m'
  $'\xe3\x85\xa4'
)
lines=(
  "foobar"
  "--help"
  "send"
  "live start"
  $'send \e[2J'
  $'poll me --timeout \e]0;x\a'
  $'new-alarm me 5m ok \xc3\x28'
  $'\xc2\x9b'
)
mkdir "$tmp/bin"
for name in "${names[@]}"; do
  ln -s "$(realpath "$quorl")" "$tmp/bin/$name"
  for line in "${lines[@]}"; do
    read -r -a words <<<"$line"
    for how in exec-a symlink json; do
      if [[ $how == exec-a ]]; then
        (exec -a "$name" "$quorl" "${words[@]}") >"$tmp/out" 2>"$tmp/err"
      elif [[ $how == json ]]; then
        (QUORL_OUTPUT=json exec -a "$name" "$quorl" "${words[@]}") >"$tmp/out" 2>"$tmp/err"
      else
        "$tmp/bin/$name" "${words[@]}" >"$tmp/out" 2>"$tmp/err"
      fi
      for stream in out err; do
        safe_for_a_terminal "$tmp/$stream" ||
          fail "$how $(printf '%q' "$name") $(printf '%q ' "${words[@]}"): unsafe bytes on std$stream: $(od -c "$tmp/$stream" | head -5)"
      done
    done
  done
done

# In a terminal: help fitted to its width (100 columns at most), and
# colour as the environment says (below).
# `script` gives the program a pseudo-terminal of the width `stty` sets.
in_terminal() {
  local columns=$1
  shift
  local command
  printf -v command '%q ' "$@"
  script -qec "stty cols $columns rows 50; $command" /dev/null | tr -d '\r'
}
without_escapes() { sed 's/\x1b\[[0-9;]*m//g'; }
widest_line() { without_escapes | awk '{ if (length($0) > widest) widest = length($0) } END { print widest + 0 }'; }
escape=$'\x1b['
for command in send poll new-alarm list; do
  widest=$(in_terminal 60 env TERM=xterm "$quorl" "$command" --help | widest_line)
  ((widest > 0 && widest <= 60)) ||
    fail "quorl $command --help in 60 columns has a line of $widest (0: it printed nothing)"
done
# Lines are fitted by terminal cells: a program name of wide characters
# takes two cells each (wc -L counts cells in a UTF-8 locale).
ln -s "$quorl" "$tmp/字字字字字字字字字字字字"
for columns in 40 60; do
  cells=$(in_terminal "$columns" env TERM=xterm "$tmp/字字字字字字字字字字字字" live start --help |
    without_escapes | LC_ALL=C.UTF-8 wc -L)
  ((cells > 0 && cells <= columns)) ||
    fail "live start --help under a wide name in $columns columns has a line of $cells cells"
done
in_terminal 200 env TERM=xterm "$quorl" send --help | without_escapes >"$tmp/wide"
cmp -s "$tmp/wide" "$golden/help/quorl.send.txt" ||
  fail "quorl send --help in 200 columns is not the 100-column text"
in_terminal 80 env TERM=xterm "$quorl" foobar >"$tmp/out"
grep -qF "${escape}1;31merror:${escape}0m" "$tmp/out" || fail "quorl foobar in a terminal: error: is not coloured"
in_terminal 80 env TERM=xterm "$quorl" sen t >"$tmp/out"
grep -qF "${escape}1;32mtip:${escape}0m a similar subcommand exists: '${escape}1msend${escape}0m'" "$tmp/out" ||
  fail "quorl sen t in a terminal: the tip and its name are not styled"
in_terminal 80 env TERM=xterm "$quorl" --help >"$tmp/out"
grep -qF "${escape}1;4mUsage:${escape}0m" "$tmp/out" || fail "quorl --help in a terminal: headings are not styled"
grep -qF "${escape}1msend${escape}0m" "$tmp/out" || fail "quorl --help in a terminal: names are not styled"

# Colour, by where the output goes and the environment (nothing else of it
# is inherited): NO_COLOR set and not empty wins, then CLICOLOR_FORCE set
# and not 0, then a terminal with TERM set, not empty and not dumb, unless
# CLICOLOR is 0. WHERE|SETTINGS|coloured or plain, for a failure (stderr)
# and for help (stdout).
colour_cases=(
  "terminal|TERM=xterm|coloured"
  "terminal||plain"
  "terminal|TERM=|plain"
  "terminal|TERM=dumb|plain"
  "terminal|TERM=xterm CLICOLOR=0|plain"
  "terminal|TERM=xterm CLICOLOR=1|coloured"
  "terminal|TERM=xterm CLICOLOR=|coloured"
  "terminal|TERM=xterm NO_COLOR=1|plain"
  "terminal|TERM=xterm NO_COLOR=|coloured"
  "terminal|CLICOLOR_FORCE=1|coloured"
  "terminal|CLICOLOR_FORCE=0|plain"
  "terminal|CLICOLOR_FORCE=|plain"
  "terminal|TERM=xterm CLICOLOR_FORCE=0|coloured"
  "terminal|TERM=dumb CLICOLOR_FORCE=1|coloured"
  "terminal|TERM=xterm CLICOLOR=0 CLICOLOR_FORCE=1|coloured"
  "terminal|TERM=xterm NO_COLOR=1 CLICOLOR_FORCE=1|plain"
  "pipe|TERM=xterm|plain"
  "pipe|TERM=xterm CLICOLOR_FORCE=1|coloured"
  "pipe|TERM=xterm CLICOLOR_FORCE=1 NO_COLOR=1|plain"
)
for row in "${colour_cases[@]}"; do
  IFS='|' read -r where settings want <<<"$row"
  read -r -a settings <<<"$settings"
  for words in foobar --help; do
    plain="error: unrecognized subcommand 'foobar'"
    coloured="${escape}1;31merror:${escape}0m unrecognized subcommand '"
    if [[ $words == --help ]]; then
      plain="Usage: quorl [COMMAND]"
      coloured="${escape}1;4mUsage:${escape}0m ${escape}1mquorl${escape}0m [COMMAND]"
    fi
    run=(env -u TERM -u NO_COLOR -u CLICOLOR -u CLICOLOR_FORCE "${settings[@]}" "$quorl" "$words")
    if [[ $where == terminal ]]; then
      in_terminal 80 "${run[@]}" >"$tmp/out"
    else
      "${run[@]}" 2>&1 | cat >"$tmp/out"
    fi
    if [[ $want == coloured ]]; then
      grep -qF "$coloured" "$tmp/out"
    else
      grep -qxF "$plain" "$tmp/out" && ! grep -qF $'\x1b' "$tmp/out"
    fi || fail "quorl $words, $where, ${settings[*]:-no settings}: not $want: $(cat -v "$tmp/out" | head -3)"
  done
done

finish "front end: all checks passed"
