#!/usr/bin/env bash
# The generated completion scripts in the shells that read them, quorl's
# answers to completion requests, and the generator's usage errors:
#   completion_test.sh bash|zsh|fish|elvish QUORL_GEN|installed QUORL
#   completion_test.sh usage QUORL_GEN
# Each shell is the real one with its own completion machinery, typed to in
# a pseudo-terminal that zsh (zsh/zpty) drives: bash with bash-completion and
# bash without it, zsh with compinit, fish, elvish; fish also answers
# `complete -C`.
# The scripts ask QUORL for the candidates; it is found first on PATH. With
# `installed` in place of QUORL_GEN, the scripts are the ones installed where
# each shell looks for them, not ones QUORL_GEN writes. The bash mode also
# checks how QUORL answers a completion request, and which it refuses.
# Exit status: 0 when every check passes, 1 when one fails or a shell (zsh
# included, which drives them) is missing.
# shellcheck disable=SC2016,SC2088 # command lines and names are as typed
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
# shellcheck source=SCRIPTDIR/completion_lib.sh
source "${BASH_SOURCE%/*}/completion_lib.sh"

mode=${1:-}
gen=${2:-}
[[ $gen == installed ]] || gen=$(realpath "$gen")
if [[ $mode == @(bash|zsh|fish|elvish) ]]; then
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
mkdir -p "$HOME" "$tmp/work" "$tmp/names"
: >"$tmp/work/notes.txt"
cd "$tmp/work" || exit 1

# A command line, "|", and what must be offered for its last word (a line
# ending in a space completes an empty word): exactly these words, in any
# order. <NAME> is a value hint: a message in zsh, nothing in bash and fish,
# which cannot show one without offering it as text to type. A file name
# after "--name=" is given without the option. File names come from a
# directory that holds notes.txt alone.
cases=(
  'quorl s|send session-resume setup stop sync-pull-async'
  'quorl si|'
  'quorl st|stop'
  'quorl de|'
  'quorl --|--help --version'
  'quorl -|-h --help -V --version'
  'quorl live st|start stop'
  'quorl live signoff -|-m --message -h --help'
  'quorl live signoff -mX -|-h --help'
  'quorl poll me --setup --|--help --live --once --parent --psyche --pulse-interval --session-id --timeout'
  'quorl list --all --|--help --here --verbose'
  'quorl poll --session-id |<SESSION_ID>'
  'quorl poll --session-id=|<SESSION_ID>'
  'quorl send |<TARGET>'
  'quorl send --reply-to=|<REPLY_TO>'
  'quorl new-alarm --message-file |notes.txt'
  'quorl new-alarm --message-file=no|notes.txt'
  'quorl send -- --|'
  'quorl new-alarm me 5m hello --|'
  'quorl new-alarm me 5m --|--message-file --help'
  'quorl deliver --r|--reply-to'
  'quorl help live st|start stop'
  'quorl help nosuch |'
  "quorl new-alarm me 5m '' --|"
  'quorl l\ive st|start stop'
  'quorl "l\ive" st|'
  "quorl 'live' st|start stop"
  'quorl deliver "--r|--reply-to'
  "quorl new-alarm --message-file 'no|notes.txt"
)

# Awkward file names, each the only one that begins with its first letter:
# word breaks of bash (= and :, and @ without bash-completion), a line
# break, a tab, a blank, quotes, what a shell would run or expand, glob
# characters, a leading dash; directories, and a file in the home directory.
(cd "$tmp/names" && touch -- a=b c:d $'nl\nname' $'tab\tname' 'sp ace' "q'uote" 'd"quote' \
  'x$(touch pwned)' 'y`touch pwned`' 'g*?[lob]' -dash A=B @at && mkdir e-dir i:j k=l &&
  : >e-dir/.hidden)
: >"$HOME/notes.txt"
# What follows "quorl new-alarm me 5m " as typed, then Tab, in that
# directory, and the line each shell makes of it: bash (with and without
# bash-completion), zsh, fish and elvish, each in its own quoting (elvish
# writes the whole word, "--name=" included, and a ~ expanded). fish cannot offer
# a name that holds a tab, and leaves the word as it is. A name that begins
# with a dash, as a word of its own, would be read as an option: it is
# ./-dash, and in fish, which offers nothing beginning with "." for a word
# that does not, the directory's path and /-dash; elvish, which keeps what
# begins with the word typed, offers it once ./ is typed.
names=(
  # typed                      bash                  zsh                   fish                   elvish
  '--message-file a='          'a=b '                'a=b '                'a=b ' "'a=b' "
  '--message-file=a='          '=a=b '               '=a=b '               '=a=b ' "'--message-file=a=b' "
  '--message-file=c:'          '=c:d '               '=c:d '               '=c:d ' "'--message-file=c:d' "
  '--message-file nl'          $'\'nl\nname\' '      "nl\$'\\n'name"       'nl\nname ' '"nl\nname" '
  '--message-file "nl'         $'"nl\nname" '        $'"nl\nname" '        '"nl"\n"name" ' '"nl\nname" '
  '--message-file ta'          $'tab\\\tname '       "tab\$'\\t'name"      'ta' '"tab\tname" '
  '--message-file sp'          'sp\ ace '            'sp\ ace '            'sp\ ace ' "'sp ace' "
  "--message-file 'sp"         "'sp ace' "           "'sp ace' "           "'sp ace' " "'sp ace' "
  '--message-file q'           "q\\'uote "           "q\\'uote "           "q\\'uote " "'q''uote' "
  '--message-file d'           'd\"quote '           'd\"quote '           'd\"quote ' "'d\"quote' "
  '--message-file x'           'x\$\(touch\ pwned\) ' 'x\$\(touch\ pwned\) ' 'x\$\(touch\ pwned\) ' "'x\$(touch pwned)' "
  '--message-file y'           'y\`touch\ pwned\` '  'y\`touch\ pwned\` '  'y`touch\ pwned` ' "'y\`touch pwned\`' "
  '--message-file g'           'g\*\?\[lob\] '       'g\*\?\[lob\] '       'g\*\?\[lob\] ' "'g*?[lob]' "
  '--message-file=-'           '=-dash '             '=-dash '             '=-dash ' "'--message-file=-dash' "
  '--message-file -'           './-dash '            './-dash '            "$tmp/names/-dash " '-'
  '--message-file i:'          'i:j/'                'i:j/'                'i:j/' 'i:j/'
  '--message-file=k='          '=k=l/'               '=k=l/'               '=k=l/' "'--message-file=k=l/'"
  '--message-file e'           'e-dir/'              'e-dir/'              'e-dir/' 'e-dir/'
  '--message-file e-dir/'      'e-dir/.hidden '      'e-dir/'              'e-dir/' 'e-dir/'
  '--message-file zz'          'zz'                  'zz'                  'zz' 'zz'
  "--message-file s'p"         "s'p ace' "           'sp\ ace '            "s'p ace' " "'sp ace' "
  '--message-file ~/no'        '~/notes.txt '        '~/notes.txt '        '~/notes.txt ' "$HOME/notes.txt "
)

# Lines typed in that directory, then Tab, and the line each shell makes of
# it (see check_tabs): bash without bash-completion breaks a word at @ and
# escapes it. quorl reads no response files: a word that begins with @ is a
# file name like any other.
m='quorl new-alarm me 5m --message-file'
# shellcheck disable=SC2034 # check_tabs reads it
tabs=(
  # line    bash         without bash-completion  zsh          fish         elvish
  "$m @"    "$m @at "    "$m \\@at "              "$m @at "    "$m @at "    "$m @at "
)

# The command as typed, then " liv" and Tab: how each shell (bash, zsh,
# fish, elvish) completes it; elvish finds a command's completion by its
# name alone, and reads a backtick otherwise ("x": not typed there). "-" leaves the line as it is; nothing on it is run (no
# file "pwned" appears), and no shell prints a word about a command it
# cannot run. Only the quorl the command names as the shell would expand it
# may answer: the one on PATH answers nothing, and so does
# "$HOME/bin/quorl" in the directory the line is typed in, while there
# "$(>pwned)", "`>pwned`" and "(echo>pwned)" hold the real one.
commands=(
  # command                 bash  zsh   fish  elvish
  '~/bin/quorl'             live  live  live     -
  '$HOME/bin/quorl'         live  live  live     -
  '${HOME}/bin/quorl'       live  live  -     -
  '"$HOME"/bin/quorl'       live  live  -     -
  "'\$HOME'/bin/quorl"      -     -     -     -
  '~/b\in/quorl'            live  live  -     -
  '~/nowhere/quorl'         -     -     -     -
  'quorl'                   -     -     -     -
  '$(>pwned)/quorl'         -     -     -     -
  '`>pwned`/quorl'          -     -     -     x
  '(echo>pwned)/quorl'      -     -     -     -
)
if [[ $mode == @(bash|zsh|fish|elvish) ]]; then
  mkdir -p "$HOME/bin" "$tmp/decoy" "$tmp/commands/\$HOME/bin"
  ln -s "$quorl" "$HOME/bin/quorl"
  printf '#!/bin/sh\nexit 0\n' >"$tmp/decoy/quorl"
  chmod +x "$tmp/decoy/quorl"
  ln -s "$tmp/decoy/quorl" "$tmp/commands/\$HOME/bin/quorl"
  for dir in '$(>pwned)' '`>pwned`' '(echo>pwned)'; do
    mkdir "$tmp/commands/$dir"
    ln -s "$quorl" "$tmp/commands/$dir/quorl"
  done
fi

# check_typing NAMES_COLUMN TABS_COLUMN
check_typing() {
  local column=$1 i expected
  cd "$tmp/names" || exit 1
  check_tabs "$2"
  for ((i = 0; i < ${#names[@]}; i += 5)); do
    expected=${names[i + column]}
    # The typed word up to what the shell puts in its place, "--name" aside
    # (elvish puts the whole word in place).
    if [[ $expected == =* ]]; then
      expected=${names[i]%%=*}$expected
    elif [[ ${names[i]} == *' '* ]]; then
      expected=${names[i]% *}' '$expected
    fi
    tabbed "quorl new-alarm me 5m ${names[i]}" "quorl new-alarm me 5m $expected"
  done
  [[ ! -e pwned ]] || fail "$label: a command on the line was run"
  cd "$tmp/commands" || exit 1
  PATH=$tmp/decoy:$PATH
  for ((i = 0; i < ${#commands[@]}; i += 5)); do
    expected=${commands[i + column]}
    [[ $expected == x ]] && continue
    [[ $expected == - ]] && expected=liv || expected+=' '
    tabbed "${commands[i]} liv" "${commands[i]} $expected"
  done
  PATH=${PATH#"$tmp/decoy:"}
  [[ ! -e pwned ]] || fail "$label: a command on the line was run"
  cd "$tmp/work" || exit 1
}

# QUORL_COMPLETE=bash quorl INDEX WORD...: its output, its errors and its
# exit status, for a request it answers and for an INDEX it refuses.
check_requests() {
  local index out status
  local usage='quorl: a completion request is QUORL_COMPLETE=<shell> quorl INDEX WORD...'
  local -a words=(quorl list --all --)
  out=$(QUORL_COMPLETE=bash quorl 3 "${words[@]}" 2>"$tmp/errors")
  status=$?
  [[ $status == 0 && ! -s $tmp/errors && $out == $'option\t--here\tFilter perches by current-cwd repo-name overlap (project_history)\noption\t--verbose\tShow full per-agent info.json dump and pending count\noption\t--help\tPrint help' ]] ||
    fail "quorl 3 ${words[*]}: status $status, output '$out'"
  # The word after the last one, and an index with leading zeros.
  for index in 4 004; do
    out=$(QUORL_COMPLETE=bash quorl "$index" "${words[@]}" 2>"$tmp/errors")
    status=$?
    [[ $status == 0 && -z $out && ! -s $tmp/errors ]] ||
      fail "quorl $index ${words[*]}: status $status, output '$out'"
  done
  out=$(QUORL_COMPLETE=bash quorl 02 quorl live st)
  [[ $out == $'subcommand\tstart\tStart a live agent\nsubcommand\tstop\tStop a live agent or all live agents' ]] ||
    fail "quorl 02 quorl live st: '$out'"
  for index in '' abc -1 +2 ' 2' '2 ' 0x1 1e1 5 99999999999999999999999 18446744073709551617; do
    out=$(QUORL_COMPLETE=bash quorl "$index" "${words[@]}" 2>"$tmp/errors")
    status=$?
    [[ $status == 2 && -z $out && $(<"$tmp/errors") == "$usage" ]] ||
      fail "quorl '$index' ${words[*]}: status $status, output '$out', errors '$(<"$tmp/errors")'"
  done
  # No word, or the index alone.
  for index in '' 3; do
    # shellcheck disable=SC2086
    out=$(QUORL_COMPLETE=bash quorl $index 2>"$tmp/errors")
    status=$?
    [[ $status == 2 && -z $out && $(<"$tmp/errors") == "$usage" ]] ||
      fail "quorl $index: status $status, output '$out', errors '$(<"$tmp/errors")'"
  done
}

case $mode in
  bash)
    ready bash
    script=/usr/share/bash-completion/completions/quorl
    if [[ $gen != installed ]]; then
      export BASH_COMPLETION_USER_DIR=$tmp/bash-completion
      script=$BASH_COMPLETION_USER_DIR/completions/quorl
      mkdir -p "${script%/*}"
      "$gen" bash >"$script" || fail "quorl-gen bash"
    fi
    shell=bash
    # bash-completion loads the script from its user directory when quorl
    # is first completed, as it does for any command; without it, the
    # script is read at start.
    for with in 1 ''; do
      export WITH_BASH_COMPLETION=$with SCRIPT=$script
      label=bash
      [[ -n $with ]] || label='bash without bash-completion'
      check_cases bash
      check_typing 1 "$((with ? 1 : 2))"
    done
    check_requests
    ;;
  zsh)
    ready zsh
    [[ $gen == installed ]] || "$gen" zsh >"$tmp/zfunc/_quorl" || fail "quorl-gen zsh"
    shell=zsh label=zsh
    check_cases zsh
    check_typing 2 3
    ;;
  fish)
    ready fish
    script=/usr/share/fish/vendor_completions.d/quorl.fish
    if [[ $gen != installed ]]; then
      script=$XDG_CONFIG_HOME/fish/completions/quorl.fish
      mkdir -p "${script%/*}"
      "$gen" fish >"$script" || fail "quorl-gen fish"
    fi
    shell=fish label=fish
    check_cases fish
    check_typing 3 4
    # With no quorl on PATH, once its completion is loaded: no candidate,
    # and not a word on the terminal.
    # shellcheck disable=SC2016 # fish expands it
    out=$(env PATH=/nonexistent "$(command -v fish)" -c 'source $argv[1]; complete -C "quorl s"' \
      "$script" 2>&1)
    [[ -z $out ]] || fail "fish: 'quorl s' with no quorl on PATH gives '$out'"
    ;;
  elvish)
    ready elvish
    # The installed module is found in elvish/lib of the data directories.
    if [[ $gen != installed ]]; then
      script=$XDG_CONFIG_HOME/elvish/lib/quorl.elv
      mkdir -p "${script%/*}"
      "$gen" elvish >"$script" || fail "quorl-gen elvish"
    fi
    printf 'use quorl\n' >>"$tmp/rc.elv"
    shell=elvish label=elvish
    # A backslash is no escape in elvish: l\ive is no command.
    cases=("${cases[@]/#'quorl l\ive st|start stop'/'quorl l\ive st|'}")
    check_cases elvish
    check_typing 4 5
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
    echo "usage: completion_test.sh bash|zsh|fish|elvish QUORL_GEN|installed QUORL" >&2
    echo "       completion_test.sh usage QUORL_GEN" >&2
    exit 2
    ;;
esac

finish "$mode: all checks passed"
