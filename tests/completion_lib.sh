# shellcheck shell=bash
# shellcheck disable=SC2154 # $tmp comes from lib.sh; $cases, $tabs and $shell from the test
# The harness of the completion tests: the real shells, typed to in a
# pseudo-terminal that zsh (zsh/zpty) drives, and what each offers for the
# last word of a line. A test sources it after lib.sh:
#   source "${BASH_SOURCE%/*}/completion_lib.sh"
# It reads the test's `cases` (see check_cases) and writes its files under
# $tmp.

# Words, one a line, as one sorted line.
sorted() {
  local -a words
  mapfile -t words < <(grep . | sort -u)
  echo "${words[*]}"
}

# The driver: zsh runs COMMAND in a pseudo-terminal, waits for its PROMPT,
# types TEXT between two keys bound in the shell, and prints what the shell
# showed in between (the line, what it lists, any message), then a line
# ">>>" and the line as it stands. With a fourth argument, a pattern, it
# reads on until what the shell showed matches it. The terminal is a dumb
# one, so that the shells draw with plain text and line breaks.
pty_driver() {
  cat <<'EOF'
setopt extended_glob
zmodload zsh/zpty || exit 1
zpty shell "stty rows 500 cols 200; TERM=dumb exec $1"
zpty -r shell out "*$2" || exit 1
zpty -w -n shell $'\C-x\C-b'"$3"$'\C-x\C-e'
zpty -r shell out "${4:-*>>>*<<<*}" || exit 1
zpty -d shell
out=${out//[$'\r\a']/}
out=${out//$'\e['[0-9\;?]#[a-zA-Z]/}
print -rn -- "${${out#*$'\n[[[\n'}%'<<<'*}"
EOF
}
typed_to() {
  timeout 20 zsh -f "$tmp/driver.zsh" "$@"
}

# Each shell's settings: the completion script where the shell finds it, a
# prompt to wait for, and the two keys, which mark the start of what the
# shell shows and its end with the line; a third shows the line and keeps
# it.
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
show-line() { printf '\n>>>%s<<<\n' "$READLINE_LINE"; }
bind -x '"\C-x\C-b": start-answer'
bind -x '"\C-x\C-e": end-answer'
bind -x '"\C-x\C-p": show-line'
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
show-line() { zle -I; print -rn -- $'\n>>>'$BUFFER$'<<<\n' }
zle -N start-answer
zle -N end-answer
zle -N show-line
bindkey '^X^B' start-answer
bindkey '^X^E' end-answer
bindkey '^X^P' show-line
EOF
}
fish_rc() {
  cat <<'EOF'
function fish_prompt; printf '<fish> '; end
function fish_right_prompt; end
function fish_greeting; end
function start-answer; printf '\n[[[\n'; end
function end-answer; printf '\n>>>%s<<<\n' (commandline | string collect); commandline ''; end
function show-line; printf '\n>>>%s<<<\n' (commandline | string collect); end
bind \cx\cb start-answer
bind \cx\ce end-answer
bind \cx\cp show-line
EOF
}
# elvish binds single keys: Ctrl-X does nothing, Ctrl-B and Ctrl-E mark
# the start and the end, in completion mode too, where Ctrl-E first takes
# the candidate chosen: elvish lists a candidate it must quote, alone or
# not, and the user takes it. What they print goes to the terminal itself,
# past elvish's drawing. Ctrl-L lists what elvish's own completion offers for the line,
# as elvish writes each in place, one a line: each candidate in turn
# chosen in completion mode and accepted, what is typed before it taken off.
elvish_rc() {
  cat <<'EOF'
use re
set edit:prompt = { put '<elvish> ' }
set edit:rprompt = { put '' }
fn start-answer { print "\n[[[\n" > /dev/tty }
fn end-answer {
  print "\n>>>"$edit:current-command"<<<\n" > /dev/tty
  set edit:current-command = ''
}
fn offers {
  var line = $edit:current-command
  var typed = (re:find '[^ ]*$' $line)[text]
  var before = $line[..(- (count $line) (count $typed))]
  var found = []
  while $true {
    set edit:current-command = $line
    try { edit:completion:start } catch { break }
    for _ [(range (count $found))] { edit:completion:down }
    edit:completion:accept
    var got = $edit:current-command[(count $before)..]
    if (or (eq $got $typed) (has-value $found $got)) { break }
    set found = [$@found $got]
  }
  set edit:current-command = ''
  print "\n[[[\n" > /dev/tty
  for word $found { print $word"\n" > /dev/tty }
  print "\n>>><<<\n" > /dev/tty
}
set edit:insert:binding[Ctrl-X] = { }
set edit:insert:binding[Ctrl-B] = { start-answer }
set edit:insert:binding[Ctrl-E] = { end-answer }
set edit:insert:binding[Ctrl-L] = { offers }
set edit:completion:binding[Ctrl-X] = { }
set edit:completion:binding[Ctrl-E] = { edit:completion:accept; end-answer }
EOF
}

# typed_in SHELL TEXT [PATTERN]: the driver on SHELL, started with its
# settings.
typed_in() {
  local shell=$1
  shift
  case $shell in
    bash) typed_to "bash --noprofile --rcfile $tmp/rc.bash -i" '<bash> ' "$@" ;;
    zsh) typed_to "env ZDOTDIR=$tmp/zdot zsh -d -i" '<zsh> ' "$@" ;;
    fish) typed_to "fish -i -C 'source $tmp/rc.fish'" '<fish> ' "$@" ;;
    elvish) typed_to "elvish -rc $tmp/rc.elv" '<elvish> ' "$@" ;;
  esac
}

# A line typed and a Tab: what the shell showed, a line ">>>" and the line
# then.
tab_bash() { typed_in bash "$1"$'\t'; }
tab_zsh() { typed_in zsh "$1"$'\t'; }
tab_fish() { typed_in fish "$1"$'\t'; }
tab_elvish() { typed_in elvish "$1"$'\t'; }

# entered SHELL LINE: LINE typed in SHELL, a Tab, then Enter: the line as
# the Tab left it, then a line "<<<" and what running it printed.
entered() {
  local out
  out=$(typed_in "$1" "$2"$'\t\cx\cp\r' '*>>>*<<<*>>><<<*') || return
  out=${out#*$'\n>>>'}
  printf '%s\n<<<%s' "${out%%'<<<'*}" "${out#*'<<<'}"
}

# What a shell offers for the last word of a line, one a line.
# bash lists them (possible-completions) one a line.
offers_bash() {
  local out
  out=$(typed_in bash "$1"$'\cx\cl') || return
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

# elvish lists them (offers, on Ctrl-L) as it writes each in place: a
# word alone, quoted or not, then the space after it; after "--name=", the
# value alone.
offers_elvish() {
  local typed=${1##* } out word
  out=$(typed_in elvish "$1"$'\cl') || return
  out=${out#*$'\n[[[\n'}
  while IFS= read -r word; do
    [[ -n $word ]] || continue
    word=${word% }
    if [[ $word == \'*\' ]]; then
      word=${word:1:${#word}-2}
      word=${word//\'\'/\'}
    elif [[ $word == \"*\" ]]; then
      printf -v word '%b' "${word:1:${#word}-2}"
    fi
    [[ $typed == -*=* ]] && word=${word#-*=}
    echo "$word"
  done <<<"${out%%$'\n>>>'*}"
}

# The shell a failure names: for bash, with bash-completion or without.
label=''

check_cases() {
  local shell=$1 entry line expected actual status
  for entry in "${cases[@]}"; do
    line=${entry%|*}
    expected=${entry#*|}
    case $shell in
      bash | fish | elvish) expected=$(tr ' ' '\n' <<<"$expected" | grep -v '^<') ;;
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

# tabbed LINE EXPECTED: LINE and a Tab give the line EXPECTED, and the shell
# ($shell) shows nothing else than the line. elvish draws the line in
# place, and lists what it offers: it is not read.
tabbed() {
  local out shown noise
  out=$("tab_$shell" "$1" 2>"$tmp/errors")
  shown=${out%%$'\n>>>'*}
  noise=$(grep -v -e '^$' -e "^<$shell> " <<<"$shown")
  [[ $shell == elvish ]] && noise=
  if [[ $out != *$'\n>>>'* || -s $tmp/errors ]]; then
    fail "$label: '$1' got no answer $(head -c 200 "$tmp/errors" | tr '\n' ' ')"
  elif [[ ${out#*$'\n>>>'} != "$2" || -n $noise ]]; then
    fail "$label: '$1' then Tab gives $(printf %q "${out#*$'\n>>>'}") and shows" \
      "[$noise], expected $(printf %q "$2") and nothing shown"
  fi
}

# check_tabs COLUMN [TABLE]: each line of the test's array TABLE (`tabs`),
# typed in the current directory, then a Tab, gives the line in column
# COLUMN: 1 bash, 2 bash without bash-completion, 3 zsh, 4 fish, 5 elvish
# ("-": the line as it is).
check_tabs() {
  local column=$1 i expected
  local -n table=${2:-tabs}
  for ((i = 0; i < ${#table[@]}; i += 6)); do
    expected=${table[i + column]}
    [[ $expected == - ]] && expected=${table[i]}
    tabbed "${table[i]}" "$expected"
  done
}

# ready SHELL: the shell and zsh, which drives it, are there, with what
# they need (bash-completion for bash, zsh/zpty for zsh); the driver and the
# shell's settings are written. A missing one fails the test.
ready() {
  require "$1" zsh
  case $1 in
    bash)
      [[ -f /usr/share/bash-completion/bash_completion ]] || {
        fail "bash-completion is not installed; the bash completion cannot be tried"
        exit 1
      }
      bash_rc >"$tmp/rc.bash"
      ;;
    zsh)
      zsh -fc 'zmodload zsh/zpty' || {
        fail "zsh has no zsh/zpty module; the zsh completion cannot be tried"
        exit 1
      }
      mkdir -p "$tmp/zfunc" "$tmp/zdot"
      zsh_rc >"$tmp/zdot/.zshrc"
      ;;
    fish) fish_rc >"$tmp/rc.fish" ;;
    elvish) elvish_rc >"$tmp/rc.elv" ;;
  esac
  pty_driver >"$tmp/driver.zsh"
}
