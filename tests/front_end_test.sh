#!/usr/bin/env bash
# The front end as a user meets it: what it prints, where, and its exit status.
# Usage: front_end_test.sh path/to/quorl
set -u
quorl=$1
failures=0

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
    echo "FAIL: quorl $*: status $code (wanted $status), $stream:" >&2
    cat "$file" >&2
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

expect 0 stdout 'Send { target: "target", from: None, reply_to: Some("myid"), deferred: false }' \
  -- send target --reply-to myid
expect 0 stdout 'NewAlarm { self_id: "me", time_spec: "5m", message_file: None, message: ["hello", "--message-file", "body.txt"] }' \
  -- new-alarm me 5m hello --message-file body.txt
expect 0 stdout 'Live { command: AmendSignoff { self_id: "doyle", message: ["extra", "work", "done"] } }' \
  -- live amend-signoff doyle extra work done
expect 0 stdout 'PsycheWrapper { self_id: "me", period: 480, gen: 3, session_name: "sess", pulse_psyche: "0" }' \
  -- _psyche-wrapper me 480 3 sess
expect 0 stdout 'quorl 1.11.17' -- --version
expect 0 stdout 'Usage: quorl [COMMAND]' -- --help
expect 0 stdout 'Usage: quorl live start [OPTIONS] <ID>' -- help live start
expect 2 stderr "error: unrecognized subcommand 'foobar'" -- foobar
expect 2 stderr "For more information, try '--help'." -- foobar
expect 2 stderr "  tip: a similar subcommand exists: 'send'" -- sen t
expect 2 stderr 'Usage: quorl [COMMAND]' -- # nothing given: the help, as an error
expect 2 stderr 'Usage: quorl live <COMMAND>' -- live

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "front end: all checks passed"
