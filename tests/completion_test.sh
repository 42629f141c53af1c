#!/usr/bin/env bash
# The generated completion scripts and man page, tried in the shells and the
# formatter that read them:
#   completion_test.sh bash|zsh|fish|man|usage QUORL_GEN
# Exit status: 0 when every check passes, 1 when one fails, 77 when the shell
# or formatter is not installed.
set -uo pipefail

mode=$1
gen=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/work"
: >"$tmp/work/notes.txt"
cd "$tmp/work" || exit 1

# A command line, "|", and what must be offered for its last word (a line
# ending in a space completes an empty word). File names come from a
# directory that holds notes.txt alone.
cases=(
  'quorl live st|start stop'
  'quorl s|send session-resume setup stop sync-pull-async'
  'quorl h|help'
  'quorl _|'
  'quorl de|'
  'quorl -|--help --version'
  'quorl live -|--help'
  'quorl poll --se|--session-id --setup'
  'quorl live signoff -|-m --message --help'
  'quorl live signoff -m x --m|--message'
  'quorl live start --period 5 --p|--period --pulse-psyche'
  'quorl live start --period |'
  'quorl deliver --r|--reply-to'
  'quorl reply -|'
  'quorl new-alarm me 5m --|--message-file --help'
  'quorl new-alarm me 5m hello --|'
  'quorl live amend-signoff me --|--help'
  'quorl live amend-signoff me note --|'
  'quorl send -- --|'
  'quorl new-alarm --message-file |notes.txt'
  'quorl new-alarm --message-file=no|notes.txt'
  'quorl help live st|start stop'
  'quorl help h|'
)

need() {
  command -v "$1" >/dev/null || {
    echo "SKIP: $1 is not installed"
    exit 77
  }
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Words, one a line, as one sorted line.
sorted() {
  local -a words
  mapfile -t words < <(grep . | sort -u)
  echo "${words[*]}"
}

# offers_SHELL LINE prints what SHELL's script offers for LINE's last word,
# one a line. A value after "--name=" is given without the option.
offers_bash() {
  (
    # shellcheck disable=SC1090
    source "$tmp/script"
    # Like readline, bash splits "--name=value" into three words.
    read -ra COMP_WORDS <<<"${1//=/ = }"
    [[ $1 == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _quorl
    printf '%s\n' "${COMPREPLY[@]}"
  )
}

# zsh: the script runs with the completion system's functions replaced by
# stand-ins that print the names they are given and that match $PREFIX.
zsh_driver() {
  cat <<'EOF'
compdef() { : }
_describe() {
  local item
  for item in ${(P)${@[-1]}}; do
    item=${item%%:*}
    [[ $item == ${PREFIX}* ]] && print -r -- $item
  done
}
_files() { print -rl -- ${PREFIX}*(N) }
compset() { [[ $1 == -P ]] && PREFIX=${PREFIX#${~2}} }
source $1
words=(${(s: :)2})
[[ $2 == *' ' ]] && words+=('')
CURRENT=$#words
PREFIX=${words[-1]}
_quorl
EOF
}
offers_zsh() { zsh -f "$tmp/driver.zsh" "$tmp/script" "$1"; }

# fish also shows matches by substring, by description and with "_" for
# "-"; only those that start with the word typed are compared.
offers_fish() {
  local typed=${1##* } offer
  fish -c 'source $argv[1]; complete -C $argv[2]' "$tmp/script" "$1" | cut -f1 |
    while IFS= read -r offer; do
      [[ $typed == -*=* ]] && offer=${offer#-*=}
      [[ $offer == "${typed#-*=}"* ]] && echo "$offer"
    done
}

check_cases() {
  local shell=$1 case line expected actual
  for case in "${cases[@]}"; do
    line=${case%|*}
    expected=$(tr ' ' '\n' <<<"${case#*|}" | sorted)
    actual=$("offers_$shell" "$line" | sorted)
    [[ $actual == "$expected" ]] || fail "$shell: '$line' offers [$actual], expected [$expected]"
  done
}

case $mode in
  bash)
    "$gen" bash >"$tmp/script" || fail "quorl-gen bash"
    check_cases bash
    ;;
  zsh)
    need zsh
    "$gen" zsh >"$tmp/script" || fail "quorl-gen zsh"
    zsh -n "$tmp/script" || fail "zsh -n rejects the script"
    zsh_driver >"$tmp/driver.zsh"
    check_cases zsh
    ;;
  fish)
    need fish
    export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
    "$gen" fish >"$tmp/script" || fail "quorl-gen fish"
    check_cases fish
    ;;
  man)
    need groff
    "$gen" man >quorl.1 || fail "quorl-gen man"
    warnings=$(groff -man -ww -z quorl.1 2>&1)
    [[ -z $warnings ]] || fail "groff warns: $warnings"
    if command -v man >/dev/null && man --version 2>/dev/null | grep -q man-db; then
      warnings=$(MANWIDTH=80 man --warnings -P cat -l quorl.1 2>&1 >/dev/null)
      [[ -z $warnings ]] || fail "man warns: $warnings"
    fi
    ;;
  usage)
    for args in '' 'csh' 'bash zsh'; do
      # shellcheck disable=SC2086
      out=$("$gen" $args 2>/dev/null)
      status=$?
      [[ $status == 2 && -z $out ]] || fail "quorl-gen $args: status $status, output '$out'"
    done
    ;;
  *)
    echo "usage: completion_test.sh bash|zsh|fish|man|usage QUORL_GEN" >&2
    exit 2
    ;;
esac

((failures == 0))
