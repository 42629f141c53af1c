#!/usr/bin/env bash
# The generated completion scripts in the shells that read them, and the
# generator's usage errors:
#   completion_test.sh bash|zsh|fish QUORL_GEN|installed QUORL
#   completion_test.sh usage QUORL_GEN
# Each shell is the real one with its own completion machinery: bash with
# bash-completion, zsh with compinit in a pseudo-terminal, fish with
# `complete -C`. The scripts ask QUORL for the candidates; it is found first
# on PATH. With `installed` in place of QUORL_GEN, the scripts are the ones
# installed where each shell looks for them, not ones QUORL_GEN writes.
# Exit status: 0 when every check passes, 1 when one fails or a shell is
# missing.
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"

mode=${1:-}
gen=${2:-}
[[ $gen == installed ]] || gen=$(realpath "$gen")
if [[ $mode == @(bash|zsh|fish) ]]; then
  quorl=$(realpath "${3:-}")
  [[ -x $quorl ]] || {
    echo "usage: completion_test.sh $mode QUORL_GEN QUORL" >&2
    exit 2
  }
  export PATH=${quorl%/*}:$PATH
fi
# The shells write no history or settings outside the test's directory.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
  XDG_CACHE_HOME=$tmp/cache
mkdir -p "$HOME" "$tmp/work"
: >"$tmp/work/notes.txt"
cd "$tmp/work" || exit 1

# A command line, "|", and what must be offered for its last word (a line
# ending in a space completes an empty word): exactly these words, in any
# order. <NAME> is a value hint: a message in zsh, a candidate in fish,
# nothing in bash, which cannot show one. A file name after "--name=" is
# given without the option. File names come from a directory that holds
# notes.txt alone.
cases=(
  'quorl s|send session-resume setup stop sync-pull-async'
  'quorl si|'
  'quorl st|stop'
  'quorl de|'
  'quorl --|--help --version'
  'quorl live st|start stop'
  'quorl live signoff -|-m --message --help'
  'quorl poll me --setup --|--help --live --once --parent --psyche --pulse-interval --session-id --timeout'
  'quorl list --all --|--help --here --verbose'
  'quorl poll --session-id |<SESSION_ID>'
  'quorl poll --session-id=|<SESSION_ID>'
  'quorl new-alarm --message-file |notes.txt'
  'quorl new-alarm --message-file=no|notes.txt'
  'quorl send -- --|'
  'quorl new-alarm me 5m hello --|'
  'quorl new-alarm me 5m --|--message-file --help'
  'quorl deliver --r|--reply-to'
  'quorl help live st|start stop'
  "quorl 'live' st|start stop"
  'quorl deliver "--r|--reply-to'
  "quorl new-alarm --message-file 'no|notes.txt"
)

# Words, one a line, as one sorted line.
sorted() {
  local -a words
  mapfile -t words < <(grep . | sort -u)
  echo "${words[*]}"
}

# bash: bash-completion loads the script from its user directory when quorl
# is first completed, as it does for any command, and the function it
# registers is called with COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT
# set as readline sets them.
bash_driver() {
  cat <<'EOF'
source /usr/share/bash-completion/bash_completion || exit 1
line=$1
# Readline's words: broken at blanks, and at the other characters of
# COMP_WORDBREAKS, a run of which is a word of its own ("--name=value" is
# three words); quotes are kept and nothing breaks inside them.
breaks=${COMP_WORDBREAKS//[\"\' $'\t\n']/}
words=() word='' quote='' last=''
for ((i = 0; i < ${#line}; i++)); do
  c=${line:i:1} class=plain
  if [[ -n $quote ]]; then
    [[ $c == "$quote" ]] && quote=''
  elif [[ $c == [\"\'] ]]; then
    quote=$c
  elif [[ $c == \\ ]]; then
    c+=${line:i+1:1}
    i=$((i + 1))
  elif [[ $c == [[:space:]] ]]; then
    class=blank
  elif [[ $breaks == *"$c"* ]]; then
    class=break
  fi
  if [[ $class != "$last" && -n $word ]]; then
    words+=("$word")
    word=''
  fi
  [[ $class == blank ]] || word+=$c
  last=$class
done
words+=("$word")
COMP_WORDS=("${words[@]}")
COMP_CWORD=$((${#words[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
COMP_TYPE=9
COMP_KEY=9
# The function's arguments: the command, the word being completed as
# readline has it (after the last break, unquoted) and the word before it.
cur=$word
[[ $last == break ]] && cur=''
cur=${cur//[\"\']/}
prev=${words[COMP_CWORD - 1]}
if ! spec=$(complete -p "${words[0]}" 2>/dev/null); then
  loader=$(complete -p -D) loader=${loader#*-F } loader=${loader%% *}
  "$loader" "${words[0]}" "$cur" "$prev"
  spec=$(complete -p "${words[0]}") || exit 1
fi
function=${spec#*-F } function=${function%% *}
"$function" "${words[0]}" "$cur" "$prev"
printf '%s\n' "${COMPREPLY[@]}"
EOF
}
offers_bash() {
  bash --norc --noprofile "$tmp/driver.bash" "$1"
}

# zsh: an interactive zsh in a pseudo-terminal, with compinit and the
# script on $fpath, is typed the line and a Tab. What it lists is what it
# offers; when it lists nothing but completes the word, the word it put
# there is. A message (a value hint) is given as <NAME>. The terminal is a
# dumb one, so that zsh draws with plain text and line breaks.
zsh_driver() {
  cat <<'EOF'
setopt extended_glob
zmodload zsh/zpty || exit 1
zpty shell "stty rows 500 cols 200; TERM=dumb ZDOTDIR=${(q)1} exec zsh -d -i"
zpty -r shell out '*<zsh> ' || exit 1
# Widgets mark the start of the answer, and its end with the line as
# completed.
zpty -w -n shell $'\C-x\C-b'"$2"$'\t\C-x\C-e'
zpty -r shell out '*>>>*<<<*' || exit 1
zpty -d shell
out=${out//[$'\r\a']/}
out=${out//$'\e['[0-9\;?]#[a-zA-Z]/}
buffer=${${out##*$'\n>>>'}%%'<<<'*}
# The line as typed, then what zsh lists below it and the line again.
typeset -a shown
shown=(${(f)${${out##*$'\n[[[\n'}%%$'\n>>>'*}})
shown=("${(@)shown%%[[:space:]]#}")
if (( $#shown > 2 )) && [[ $shown[-1] == '<zsh> '* ]]; then
  for line in $shown[2,-2]; do
    if [[ $line == *' -- '* ]]; then
      print -rl -- ${=line%% -- *}
    elif [[ $line == (#b)([A-Z][A-Z0-9_]#):\ * ]]; then
      print -r -- "<$match[1]>"
    else
      print -rl -- ${=line}
    fi
  done
elif [[ $buffer != "$2" ]]; then
  word=${(Q)${(z)buffer}[-1]}
  [[ ${2##* } == --*=* ]] && word=${word#--*=}
  print -r -- $word
fi
EOF
}

# The interactive zsh's settings: the script's directory on $fpath, the
# completion system, a prompt to wait for and the two widgets.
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
offers_zsh() {
  timeout 20 zsh -f "$tmp/driver.zsh" "$tmp/zdot" "$1"
}

# fish: the script stands in fish's own completions directory, where fish
# finds it when quorl is first completed.
offers_fish() {
  local typed=${1##* } offer
  # shellcheck disable=SC2016 # fish expands it
  fish -c 'complete -C $argv[1]' "$1" | cut -f1 |
    while IFS= read -r offer; do
      [[ $typed == -*=* ]] && offer=${offer#-*=}
      echo "$offer"
    done
}

check_cases() {
  local shell=$1 entry line expected actual status
  for entry in "${cases[@]}"; do
    line=${entry%|*}
    expected=${entry#*|}
    case $shell in
      bash) expected=$(tr ' ' '\n' <<<"$expected" | grep -v '^<') ;;
      fish) expected=$(tr -d '<>' <<<"$expected") ;;
    esac
    expected=$(tr ' ' '\n' <<<"$expected" | sorted)
    actual=$("offers_$shell" "$line" 2>"$tmp/errors")
    status=$?
    if ((status != 0)); then
      fail "$shell: '$line' got no answer (status $status) $(head -c 200 "$tmp/errors" | tr '\n' ' ')"
      continue
    fi
    actual=$(sorted <<<"$actual")
    [[ $actual == "$expected" ]] || fail "$shell: '$line' offers [$actual], expected [$expected]"
  done
}

case $mode in
  bash)
    [[ -f /usr/share/bash-completion/bash_completion ]] || {
      fail "bash-completion is not installed; the bash completion cannot be tried"
      exit 1
    }
    if [[ $gen != installed ]]; then
      export BASH_COMPLETION_USER_DIR=$tmp/bash-completion
      mkdir -p "$BASH_COMPLETION_USER_DIR/completions"
      "$gen" bash >"$BASH_COMPLETION_USER_DIR/completions/quorl" || fail "quorl-gen bash"
    fi
    bash_driver >"$tmp/driver.bash"
    check_cases bash
    ;;
  zsh)
    require zsh
    zsh -fc 'zmodload zsh/zpty' || {
      fail "zsh has no zsh/zpty module; the zsh completion cannot be tried"
      exit 1
    }
    mkdir -p "$tmp/zfunc" "$tmp/zdot"
    [[ $gen == installed ]] || "$gen" zsh >"$tmp/zfunc/_quorl" || fail "quorl-gen zsh"
    zsh_driver >"$tmp/driver.zsh"
    zsh_rc >"$tmp/zdot/.zshrc"
    check_cases zsh
    ;;
  fish)
    require fish
    mkdir -p "$XDG_CONFIG_HOME/fish/completions"
    [[ $gen == installed ]] ||
      "$gen" fish >"$XDG_CONFIG_HOME/fish/completions/quorl.fish" || fail "quorl-gen fish"
    check_cases fish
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
    echo "usage: completion_test.sh bash|zsh|fish QUORL_GEN|installed QUORL" >&2
    echo "       completion_test.sh usage QUORL_GEN" >&2
    exit 2
    ;;
esac

finish "$mode: all checks passed"
