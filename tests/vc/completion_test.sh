#!/usr/bin/env bash
# vc's completion scripts in the shells that read them, with vc answering
# the requests (VC_COMPLETE):
#   completion_test.sh bash|zsh|fish VC_GEN VC
# Each shell is the real one with its own completion machinery, typed to in
# a pseudo-terminal that zsh (zsh/zpty) drives: bash with bash-completion and
# bash without it, zsh with compinit; fish answers `complete -C`. The
# scripts ask VC for the candidates; it is found first on PATH.
# Exit status: 0 when every check passes, 1 when one fails or a shell (zsh
# included, which drives them) is missing.
# shellcheck disable=SC2016 # command lines are as typed
# shellcheck source=SCRIPTDIR/../lib.sh
source "${BASH_SOURCE%/*}/../lib.sh"

mode=${1:-}
gen=$(realpath "${2:-}")
vc=$(realpath "${3:-}")
[[ $mode == @(bash|zsh|fish) && -x $gen && -x $vc ]] || {
  echo "usage: completion_test.sh bash|zsh|fish VC_GEN VC" >&2
  exit 2
}
export PATH=${vc%/*}:$PATH
# The shells write no history or settings outside the test's directory.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
  XDG_CACHE_HOME=$tmp/cache
# The line is typed in a directory that holds a file and a directory.
mkdir -p "$HOME" "$tmp/work/sub"
: >"$tmp/work/notes.txt"
cd "$tmp/work" || exit 1

# A command line, "|", and what must be offered for its last word (a line
# ending in a space completes an empty word): exactly these words, in any
# order. <NAME> is a value hint: a message in zsh, nothing in bash and fish.
# Global options are offered after a command; hidden ones (--trace,
# debug-dump), aliases (rm) and deprecated spellings (--recursive) never;
# -C takes directories only; once one option of config's group is given, no
# other is offered.
cases=(
  'vc |init clone commit log remote push config help'
  'vc d|'
  'vc -|--help --version -C -v --verbose -q --quiet --color'
  'vc --t|'
  'vc -C |sub/'
  'vc -C s|sub/'
  'vc --color=|auto always never'
  'vc commit --|--message --all --amend --verify --no-verify --author --help --verbose --quiet --color'
  'vc commit --no-|--no-verify'
  'vc log --format |oneline short full'
  'vc log --format=f|full'
  'vc clone --re|--recurse-submodules'
  'vc clone --recursive --re|'
  'vc remote |add remove list help'
  'vc remote r|remove'
  'vc remote rm |<NAME>'
  'vc config --get k -|--help -C -v --verbose -q --quiet --color'
  'vc config --set k |<VALUE>'
  'vc push -f --force|'
  'vc push origin main --|--force --force-with-lease --tags --help --verbose --quiet --color'
)

# Words, one a line, as one sorted line.
sorted() {
  local -a words
  mapfile -t words < <(grep . | sort -u)
  echo "${words[*]}"
}

# The driver: zsh runs COMMAND in a pseudo-terminal, waits for its PROMPT,
# types TEXT between two keys bound in the shell, and prints what the shell
# showed in between (the line, what it lists, any message), then a line
# ">>>" and the line as it stands. The terminal is a dumb one, so that the
# shells draw with plain text and line breaks.
pty_driver() {
  cat <<'EOF'
setopt extended_glob
zmodload zsh/zpty || exit 1
zpty shell "stty rows 500 cols 200; TERM=dumb exec $1"
zpty -r shell out "*$2" || exit 1
zpty -w -n shell $'\C-x\C-b'"$3"$'\C-x\C-e'
zpty -r shell out '*>>>*<<<*' || exit 1
zpty -d shell
out=${out//[$'\r\a']/}
out=${out//$'\e['[0-9\;?]#[a-zA-Z]/}
print -rn -- "${${out#*$'\n[[[\n'}%'<<<'*}"
EOF
}
typed_to() {
  timeout 20 zsh -f "$tmp/driver.zsh" "$@"
}

# The settings of bash and zsh: the completion script where the shell finds
# it, a prompt to wait for, and the two keys, which mark the start of what
# the shell shows and its end with the line.
bash_rc() {
  cat <<'EOF'
if [[ -n ${WITH_BASH_COMPLETION-} ]]; then
  source /usr/share/bash-completion/bash_completion || exit 1
else
  source "$SCRIPT" || exit 1
fi
# Settings of the user's that globbing in a script must not follow.
shopt -s failglob nocaseglob
PS1='<bash> '
bind 'set completion-query-items 0'
bind 'set page-completions off'
bind 'set completion-display-width 0'
bind 'set bell-style none'
bind '"\C-x\C-l": possible-completions'
start-answer() { printf '\n[[[\n'; }
end-answer() { printf '\n>>>%s<<<\n' "$READLINE_LINE"; READLINE_LINE=''; }
bind -x '"\C-x\C-b": start-answer'
bind -x '"\C-x\C-e": end-answer'
EOF
}
zsh_rc() {
  cat <<'EOF'
fpath=(${ZDOTDIR:h}/zfunc $fpath)
autoload -U compinit && compinit
PS1='<zsh> ' RPS1=''
unset zle_bracketed_paste
start-answer() { zle -I; print -rn -- $'\n[[[\n' }
end-answer() { zle -I; print -rn -- $'\n>>>'$BUFFER$'<<<\n'; BUFFER='' }
zle -N start-answer
zle -N end-answer
bindkey '^X^B' start-answer
bindkey '^X^E' end-answer
EOF
}

# A line typed and a Tab in zsh: what it showed, a line ">>>" and the line
# then.
tab_zsh() {
  typed_to "env ZDOTDIR=$tmp/zdot zsh -d -i" '<zsh> ' "$1"$'\t'
}

# What a shell offers for the last word of a line, one a line.
# bash lists them (possible-completions) one a line.
offers_bash() {
  local out
  out=$(typed_to "bash --noprofile --rcfile $tmp/rc.bash -i" '<bash> ' "$1"$'\cx\cl') || return
  grep -v '^<bash> ' <<<"${out%%$'\n>>>'*}"
}
# zsh lists them below the line, with descriptions (after " -- ") and
# messages (given as <NAME>); when it lists nothing but completes the word,
# the word it put there is offered.
offers_zsh() {
  local out shown buffer line word
  out=$(tab_zsh "$1") || return
  buffer=${out#*$'\n>>>'}
  mapfile -t shown < <(grep . <<<"${out%%$'\n>>>'*}")
  if ((${#shown[@]} > 2)) && [[ ${shown[-1]} == '<zsh> '* ]]; then
    for line in "${shown[@]:1:${#shown[@]}-2}"; do
      line=${line%"${line##*[![:space:]]}"}
      # shellcheck disable=SC2086 # the words of the line
      if [[ $line == *' -- '* ]]; then
        printf '%s\n' ${line%% -- *}
      elif [[ $line =~ ^([A-Z][A-Z0-9_]*):\  ]]; then
        echo "<${BASH_REMATCH[1]}>"
      else
        printf '%s\n' $line
      fi
    done
  elif [[ $buffer != "$1" ]]; then
    word=${buffer%' '}
    word=${word##* }
    word=${word//[\'\"\\]/}
    [[ ${1##* } == --*=* ]] && word=${word#--*=}
    echo "$word"
  fi
}
# fish answers `complete -C`: a candidate a line, then a tab and its
# description.
offers_fish() {
  local typed=${1##* } offer
  # shellcheck disable=SC2016 # fish expands it
  fish -c 'complete -C $argv[1]' "$1" | cut -f1 |
    while IFS= read -r offer; do
      [[ $typed == -*=* ]] && offer=${offer#-*=}
      echo "$offer"
    done
}

label=''

check_cases() {
  local shell=$1 entry line expected actual status
  for entry in "${cases[@]}"; do
    line=${entry%|*}
    expected=${entry#*|}
    case $shell in
      bash | fish) expected=$(tr ' ' '\n' <<<"$expected" | grep -v '^<') ;;
    esac
    expected=$(tr ' ' '\n' <<<"$expected" | sorted)
    actual=$("offers_$shell" "$line" 2>"$tmp/errors")
    status=$?
    if ((status != 0)) || [[ -s $tmp/errors ]]; then
      fail "$label: '$line' got no answer (status $status) $(head -c 200 "$tmp/errors" | tr '\n' ' ')"
      continue
    fi
    actual=$(sorted <<<"$actual")
    [[ $actual == "$expected" ]] || fail "$label: '$line' offers [$actual], expected [$expected]"
  done
}

case $mode in
  bash)
    require zsh
    [[ -f /usr/share/bash-completion/bash_completion ]] || {
      fail "bash-completion is not installed; the bash completion cannot be tried"
      exit 1
    }
    export BASH_COMPLETION_USER_DIR=$tmp/bash-completion
    script=$BASH_COMPLETION_USER_DIR/completions/vc
    mkdir -p "${script%/*}"
    "$gen" bash >"$script" || fail "vc-gen bash"
    pty_driver >"$tmp/driver.zsh"
    bash_rc >"$tmp/rc.bash"
    for with in 1 ''; do
      export WITH_BASH_COMPLETION=$with SCRIPT=$script
      label=bash
      [[ -n $with ]] || label='bash without bash-completion'
      check_cases bash
    done
    ;;
  zsh)
    require zsh
    zsh -fc 'zmodload zsh/zpty' || {
      fail "zsh has no zsh/zpty module; the zsh completion cannot be tried"
      exit 1
    }
    mkdir -p "$tmp/zfunc" "$tmp/zdot"
    "$gen" zsh >"$tmp/zfunc/_vc" || fail "vc-gen zsh"
    pty_driver >"$tmp/driver.zsh"
    zsh_rc >"$tmp/zdot/.zshrc"
    label=zsh
    check_cases zsh
    ;;
  fish)
    require fish
    script=$XDG_CONFIG_HOME/fish/completions/vc.fish
    mkdir -p "${script%/*}"
    "$gen" fish >"$script" || fail "vc-gen fish"
    label=fish
    check_cases fish
    ;;
esac

finish "vc $mode: all checks passed"
