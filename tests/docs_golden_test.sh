#!/usr/bin/env bash
# What quorl-gen writes, byte for byte against files under GOLDEN_DIR/docs/:
#
#   quorl.1                           quorl-gen man
#   quorl.bash, quorl.zsh, quorl.fish, quorl.elv
#                                     quorl-gen bash|zsh|fish|elvish
#   quorl.json                        quorl-gen json (the description)
#   quorl.md                          quorl-gen markdown (the reference)
#   quorl-gen.txt                     its help and its usage errors: each
#                                     command line (`$ quorl-gen ...`), what
#                                     it writes (standard error marked
#                                     `stderr: `) and its exit status
#
# quorl-gen runs in an empty environment, so SOURCE_DATE_EPOCH is unset and
# the page carries the release date. With QUORL_UPDATE_GOLDEN set the files
# are rewritten instead (tools/update-golden does that); review the diff
# before keeping it.
# Usage: docs_golden_test.sh QUORL_GEN GOLDEN_DIR
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
gen=$(realpath "${1:-}")
dir=${2:-}/docs
[[ -x $gen && -n ${2:-} ]] || {
  echo "usage: docs_golden_test.sh QUORL_GEN GOLDEN_DIR" >&2
  exit 2
}
updating=${QUORL_UPDATE_GOLDEN:-}
mkdir -p "$tmp/new"

# A document: FILE, then quorl-gen's arguments. It must be written with
# exit status 0 and nothing on standard error.
document() {
  local file=$1 status
  shift
  env -i "$gen" "$@" >"$tmp/new/$file" 2>"$tmp/errors"
  status=$?
  ((status == 0)) || fail "quorl-gen $*: exit status $status"
  [[ ! -s $tmp/errors ]] || fail "quorl-gen $*: wrote on standard error: $(head -c 200 "$tmp/errors")"
}
document quorl.1 man
document quorl.bash bash
document quorl.zsh zsh
document quorl.fish fish
document quorl.elv elvish
document quorl.json json
document quorl.md markdown

# A transcript of quorl-gen's own command line: help, and refusals. LINE
# is the command line as shown, then the arguments.
transcript() {
  local line=$1 status
  shift
  echo "\$ $line"
  env -i "$gen" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  cat "$tmp/out"
  sed 's/^/stderr: /' "$tmp/err"
  echo "exit status $status"
}
{
  transcript 'quorl-gen --help' --help
  transcript 'quorl-gen -h' -h
  transcript 'quorl-gen'
  transcript 'quorl-gen csh' csh
  transcript 'quorl-gen bash zsh' bash zsh
  transcript 'quorl-gen -x' -x
  transcript "quorl-gen \$'\\e[31mman'" $'\e[31mman'
} >"$tmp/new/quorl-gen.txt"

if [[ -n $updating ]]; then
  mkdir -p "$dir"
  for file in "$dir"/*; do
    [[ -e $file && ! -e $tmp/new/${file##*/} ]] && rm -f "$file"
  done
  cp "$tmp/new"/* "$dir"/
  finish "docs: golden files written to $dir"
  exit 0
fi

[[ -d $dir ]] || fail "$dir is missing; create it with tools/update-golden"
for new in "$tmp/new"/*; do
  file=$dir/${new##*/}
  if [[ ! -f $file ]]; then
    fail "$file is missing; create it with tools/update-golden"
  elif ! cmp -s "$file" "$new"; then
    fail "$file differs from what quorl-gen writes now (- stored, + now):
$(diff -u "$file" "$new" | head -40)
If the change is intended, run tools/update-golden and review the diff."
  fi
done
for file in "$dir"/*; do
  [[ -e $file && ! -e $tmp/new/${file##*/} ]] &&
    fail "$file belongs to no output of quorl-gen; remove it, or run tools/update-golden"
done

finish "docs: quorl-gen writes every golden file byte for byte"
