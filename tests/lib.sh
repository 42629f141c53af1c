# shellcheck shell=bash
# What the shell-driven tests share; a test sources it first:
#   source "${BASH_SOURCE%/*}/lib.sh"
# It gives a scratch directory $tmp, removed on exit after the test's own
# cleanup() (if it defines one) has run; fail, which counts a failure;
# require, which stops the test when a tool it needs is missing; and finish,
# which ends the test with its verdict.
set -uo pipefail
failures=0
tmp=$(mktemp -d)
cleanup() { :; }
trap 'cleanup; rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# require TOOL...: exit status 1, naming each missing tool, unless all are
# on PATH.
require() {
  local tool missing=0
  for tool; do
    command -v "$tool" >/dev/null && continue
    echo "FAIL: $tool is not installed (see tools/install-deps)" >&2
    missing=1
  done
  ((missing == 0)) || exit 1
}

# finish MESSAGE, a test's last command: exit status 1 with the number of
# failures, or MESSAGE when there are none.
finish() {
  if ((failures > 0)); then
    echo "$failures failed" >&2
    exit 1
  fi
  echo "$*"
}
