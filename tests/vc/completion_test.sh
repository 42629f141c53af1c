#!/usr/bin/env bash
# vc's completion scripts in the shells that read them, with vc answering
# the requests (VC_COMPLETE):
#   completion_test.sh bash|zsh|fish|elvish VC_GEN VC
# Each shell is the real one with its own completion machinery, typed to in
# a pseudo-terminal that zsh (zsh/zpty) drives: bash with bash-completion and
# bash without it, zsh with compinit, elvish; fish answers `complete -C`. The
# scripts ask VC for the candidates; it is found first on PATH.
# Exit status: 0 when every check passes, 1 when one fails or a shell (zsh
# included, which drives them) is missing.
# shellcheck disable=SC2016 # command lines are as typed
# shellcheck source=SCRIPTDIR/../lib.sh
source "${BASH_SOURCE%/*}/../lib.sh"
# shellcheck source=SCRIPTDIR/../completion_lib.sh
source "${BASH_SOURCE%/*}/../completion_lib.sh"

mode=${1:-}
gen=$(realpath "${2:-}")
vc=$(realpath "${3:-}")
[[ $mode == @(bash|zsh|fish|elvish) && -x $gen && -x $vc ]] || {
  echo "usage: completion_test.sh bash|zsh|fish|elvish VC_GEN VC" >&2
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
# A repository: its remotes (a name, a tab, a URL) and branches, names that
# hold a blank, = and :, quotes, a command to run, a backslash (its URL
# too); names that begin with a dash or an @, which vc reads as an option
# or a response file there, and names that hold a bidi control or a
# character of no width, which a menu would show as another: none of these
# is offered. In its directory `other`, another repository. In `broken`,
# remotes that cannot be read (a directory).
mkdir -p "$tmp/repo/.vc" "$tmp/repo/other/.vc" "$tmp/broken/.vc/remotes"
printf '%s\t%s\n' origin https://example.org/origin 'up stream' 'ssh://host/up stream' \
  'k=v:w' x "q'uo\"te" x 'x$(touch pwned)' x 'back\slash' "dir\\end\\" -dash x @at x \
  $'rtl\u202egnp.exe' x $'zero\u200bwidth' x >"$tmp/repo/.vc/remotes"
printf '%s\n' main 'sp ace' 'e=f:g' '-b' 'y`touch pwned`' >"$tmp/repo/.vc/branches"
printf 'inner\thttps://example.org/inner\n' >"$tmp/repo/other/.vc/remotes"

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
  'vc -|-h --help -V --version -C -v --verbose -q --quiet --color --config'
  'vc --t|'
  'vc -C |sub/'
  'vc -C s|sub/'
  'vc --color=|auto always never'
  'vc commit --|--message --all --amend --verify --no-verify --author --help --verbose --quiet --color --config'
  'vc commit --no-|--no-verify'
  'vc log --format |oneline short full custom'
  'vc log --format=f|full'
  'vc clone --re|--recurse-submodules'
  'vc clone --recursive --re|'
  'vc remote |add remove list help'
  'vc remote r|remove'
  # A remote's name, or a branch's, comes from the repository, and this
  # directory is none: nothing, not a hint nor a file name. Nor where the
  # remotes cannot be read.
  'vc remote rm |'
  'vc push |'
  'vc push origin |'
  'vc clone u --branch |'
  'vc -C ../broken push |'
  # From the repository -C names; never one read as an option there.
  'vc -C ../repo push o|origin'
  'vc -C ../repo push -d|'
  'vc -C ../repo push r|'
  'vc -C ../repo push z|'
  'vc -C ../repo/other push |inner'
  'vc -C ../repo -C other remote remove |inner'
  'vc -C ../repo push origin m|main'
  'vc -C ../repo push origin -|-f --force --force-with-lease --tags --all -h --help -C -v --verbose -q --quiet --color --config'
  'vc config --get k -|-h --help -C -v --verbose -q --quiet --color --config'
  'vc config --set k |<VALUE>'
  'vc push -f --force|'
  'vc push origin main --|--force --force-with-lease --tags --help --verbose --quiet --color --config'
)

# Lines typed, then Tab, and the line each shell makes of each (see
# check_tabs), in a directory of awkward names: directories whose names
# begin with a dash or hold a word break of bash (= and :), a file, and
# files named to run a command or hold a line break. A name that begins
# with a dash, as a word of its own, would be read as an option: it is
# ./-ddir, and in fish, which offers nothing beginning with "." for a word
# that does not, the directory's path and /-ddir; not after "--name=" nor
# after "@". elvish, which keeps what begins with the word typed, offers it
# once ./ is typed, and quotes a name that holds = or a quote. After "@", a response file: vc reads one before "--" only, and
# a ~ there is no home directory. Nothing on a line is run (no file "pwned"
# appears).
mkdir -p "$tmp/names" "$tmp/dash"
: >"$HOME/notes.txt"
(cd "$tmp/names" && mkdir -- -ddir g:h k=l && touch -- notes.txt 'x$(touch pwned)' \
  'y`touch pwned`' $'nl\nname')
# shellcheck disable=SC2034 # check_tabs reads it
tabs=(
  # line               bash                  without bash-completion  zsh                   fish                  elvish
  'vc -C -'            'vc -C ./-ddir/'      'vc -C ./-ddir/'         'vc -C ./-ddir/'      "vc -C $tmp/names/-ddir/" -
  'vc -C ./-'          'vc -C ./-ddir/'      'vc -C ./-ddir/'         'vc -C ./-ddir/'      'vc -C ./-ddir/'      'vc -C ./-ddir/'
  'vc -C g:'           'vc -C g:h/'          'vc -C g:h/'             'vc -C g:h/'          'vc -C g:h/'          'vc -C g:h/'
  'vc -C k='           'vc -C k=l/'          'vc -C k=l/'             'vc -C k=l/'          'vc -C k=l/'          "vc -C 'k=l/'"
  'vc @no'             'vc @notes.txt '      'vc @notes.txt '         'vc @notes.txt '      'vc @notes.txt '      'vc @notes.txt '
  'vc @-'              'vc @-ddir/'          'vc @-ddir/'             'vc @-ddir/'          'vc @-ddir/'          'vc @-ddir/'
  'vc @k'              'vc @k=l/'            'vc @k=l/'               'vc @k=l/'            'vc @k=l/'            "vc '@k=l/'"
  'vc @x'              'vc @x\$\(touch\ pwned\) ' 'vc @x\$\(touch\ pwned\) ' 'vc @x\$\(touch\ pwned\) ' 'vc @x\$\(touch\ pwned\) ' "vc '@x\$(touch pwned)' "
  'vc @y'              'vc @y\`touch\ pwned\` ' 'vc @y\`touch\ pwned\` ' 'vc @y\`touch\ pwned\` ' 'vc @y`touch\ pwned` ' "vc '@y\`touch pwned\`' "
  'vc @nl'             $'vc $\'@nl\\nname\' ' $'vc $\'@nl\\nname\' '    "vc @nl\$'\\n'name"   'vc @nl\nname '       'vc "@nl\nname" '
  'vc commit -m @no'   'vc commit -m @notes.txt ' 'vc commit -m @notes.txt ' 'vc commit -m @notes.txt ' 'vc commit -m @notes.txt ' 'vc commit -m @notes.txt '
  'vc log -- @no'      -                     -                        -                     -                     -
  'vc @~/no'           -                     -                        -                     -                     -
  'vc init -- no'      -                     -                        -                     -                     -
)
# In a directory that holds one file, named with a leading dash: a path
# offers it as a word of its own.
: >"$tmp/dash/-f"
# shellcheck disable=SC2034 # check_tabs reads it
dash_tabs=(
  'vc init '           'vc init ./-f '       'vc init ./-f '          'vc init ./-f '       "vc init $tmp/dash/-f " 'vc init ./-f '
  'vc clone u '        'vc clone u ./-f '    'vc clone u ./-f '       'vc clone u ./-f '    "vc clone u $tmp/dash/-f " 'vc clone u ./-f '
)
# In the repository: remotes and branches the completers find, each the
# only one that begins with its first letter, written as each shell quotes
# it; those of `other` after -C other, but clone's branches always from
# the current directory. Nothing on a line is run.
p='vc push'
# shellcheck disable=SC2034 # check_tabs reads it
repo_tabs=(
  "$p u"               "$p up\\ stream "      "$p up\\ stream "         "$p up\\ stream "      "$p up\\ stream "      "$p 'up stream' "
  "$p k"               "$p k=v:w "           "$p k=v:w "              "$p k=v:w "           "$p k=v:w "           "$p 'k=v:w' "
  "$p q"               "$p q\\'uo\\\"te "      "$p q\\'uo\\\"te "         "$p q\\'uo\\\"te "      "$p q\\'uo\\\"te "      "$p 'q''uo\"te' "
  "$p x"               "$p x\\\$\\(touch\\ pwned\\) " "$p x\\\$\\(touch\\ pwned\\) " "$p x\\\$\\(touch\\ pwned\\) " "$p x\\\$\\(touch\\ pwned\\) " "$p 'x\$(touch pwned)' "
  "$p b"               "$p back\\\\slash "  "$p back\\\\slash "     "$p back\\\\slash "  "$p back\\\\slash "  "$p back\\slash "
  "$p -da"             -                     -                        -                     -                     -
  "$p @a"              -                     -                        -                     -                     -
  "$p origin s"        "$p origin sp\\ ace "  "$p origin sp\\ ace "     "$p origin sp\\ ace "  "$p origin sp\\ ace "  "$p origin 'sp ace' "
  "$p origin e"        "$p origin e=f:g "    "$p origin e=f:g "       "$p origin e=f:g "    "$p origin e=f:g "    "$p origin 'e=f:g' "
  "$p origin y"        "$p origin y\\\`touch\\ pwned\\\` " "$p origin y\\\`touch\\ pwned\\\` " "$p origin y\\\`touch\\ pwned\\\` " "$p origin y\`touch\\ pwned\` " "$p origin 'y\`touch pwned\`' "
  'vc remote rm u'     'vc remote rm up\ stream ' 'vc remote rm up\ stream ' 'vc remote rm up\ stream ' 'vc remote rm up\ stream ' "vc remote rm 'up stream' "
  'vc -C other push i' 'vc -C other push inner ' 'vc -C other push inner ' 'vc -C other push inner ' 'vc -C other push inner ' 'vc -C other push inner '
  'vc -C other clone u --branch s' 'vc -C other clone u --branch sp\ ace ' 'vc -C other clone u --branch sp\ ace ' 'vc -C other clone u --branch sp\ ace ' 'vc -C other clone u --branch sp\ ace ' "vc -C other clone u --branch 'sp ace' "
)
# Remotes named to run a command, expand a variable or history, or leave a
# quote open, each alone in a repository of its own, completed after a
# double quote left open, a single one, or none, then Enter: the line each
# shell makes of it, and what vc is then given, the name as it stands;
# nothing on the line is run (no file PWNED appears).
entered_lines=(
  # name           typed bash                     zsh                       fish
  '$(touch PWNED)' '"'  '"\$(touch PWNED)" '      '"\$(touch PWNED)" '      '"\$(touch PWNED)" '
  '$(touch PWNED)' "'"  "'\$(touch PWNED)' "      "'\$(touch PWNED)' "      "'\$(touch PWNED)' "
  '$(touch PWNED)' ''   '\$\(touch\ PWNED\) '     '\$\(touch\ PWNED\) '     '\$\(touch\ PWNED\) '
  '`touch PWNED`'  '"'  '"\`touch PWNED\`" '      '"\`touch PWNED\`" '      '"`touch PWNED`" '
  '`touch PWNED`'  "'"  "'\`touch PWNED\`' "      "'\`touch PWNED\`' "      "'\`touch PWNED\`' "
  '`touch PWNED`'  ''   '\`touch\ PWNED\` '       '\`touch\ PWNED\` '       '`touch\ PWNED` '
  '"$HOME"'        '"'  '"\"\$HOME\"" '           '"\"\$HOME\"" '           '"\"\$HOME\"" '
  '"$HOME"'        "'"  "'\"\$HOME\"' "           "'\"\$HOME\"' "           "'\"\$HOME\"' "
  '"$HOME"'        ''   '\"\$HOME\" '             '\"\$HOME\" '             '\"\$HOME\" '
  '!x'             '"'  '""\!"x" '                '"\!x" '                  '"!x" '
  '!x'             "'"  "'!x' "                   "'!x' "                   "'!x' "
  '!x'             ''   '\!x '                    '\!x '                    '!x '
  'end!'           '"'  '"end"\!"" '              '"end\!" '                '"end!" '
  'end!'           "'"  "'end!' "                 "'end!' "                 "'end!' "
  "'quo'te'"       '"'  "\"'quo'te'\" "           "\"'quo'te'\" "           "\"'quo'te'\" "
  "'quo'te'"       "'"  "''\\''quo'\\''te'\\''' " "''\\''quo'\\''te'\\''' " "'\\'quo\\'te\\'' "
  "'quo'te'"       ''   "\\'quo\\'te\\' "         "\\'quo\\'te\\' "         "\\'quo\\'te\\' "
  'a\b'            '"'  '"a\\b" '                 '"a\\b" '                 '"a\\b" '
  'a\b'            "'"  "'a\\b' "                 "'a\\b' "                 "'a\\\\b' "
  'a\b'            ''   'a\\b '                   'a\\b '                   'a\\b '
)
# check_entered COLUMN: each line of entered_lines, in its repository; the
# column of the line each shell makes: 1 bash, 2 zsh, 3 fish.
check_entered() {
  local column=$1 i name typed expected out record
  mkdir -p "$tmp/hostile/.vc"
  cd "$tmp/hostile" || exit 1
  for ((i = 0; i < ${#entered_lines[@]}; i += 5)); do
    name=${entered_lines[i]} typed="vc push ${entered_lines[i + 1]}"
    expected="vc push ${entered_lines[i + 1 + column]}"
    printf '%s\thttps://example.org/\n' "$name" >.vc/remotes
    record=$(vc push "$name")
    out=$(entered "$shell" "$typed" 2>"$tmp/errors")
    if [[ ${out%%$'\n<<<'*} != "$expected" || -s $tmp/errors ]]; then
      fail "$label: '$typed' then Tab gives $(printf %q "${out%%$'\n<<<'*}"), expected" \
        "$(printf %q "$expected") $(head -c 200 "$tmp/errors" | tr '\n' ' ')"
    elif ! grep -qxF -- "$record" <<<"${out#*$'\n<<<'}"; then
      fail "$label: '$typed' then Tab and Enter gives vc no remote '$name':" \
        "$(grep -v '^$' <<<"${out#*$'\n<<<'}" | head -c 300)"
    fi
    [[ ! -e PWNED ]] || fail "$label: '$typed' then Tab and Enter ran a command"
    rm -f PWNED
  done
  cd "$tmp/work" || exit 1
}

# A repository in the home directory, ~/r, named with -C as each shell
# gives the words it runs: a leading ~, ~USER (zsh), $NAME and ${NAME}
# expanded, in double quotes too (fish: a word without quotes or escapes,
# and no ${NAME}, which it has not); nothing else, and nothing is run (no
# file PWNED appears). The line typed, then Tab: "y" where a shell
# completes the remote of ~/r, "-" where it leaves the line as it is.
mkdir -p "$HOME/r/.vc"
printf 'home\thttps://example.org/home\n' >"$HOME/r/.vc/remotes"
export R=r
# shellcheck disable=SC2034 # check_expanded reads it
expanded_lines=(
  # line                              bash zsh fish
  'vc -C ~/r push '                   y    y   y
  'vc -C $HOME/r push '               y    y   y
  'vc -C ${HOME}/r push '             y    y   -
  'vc -C "$HOME"/r push '             y    y   -
  'vc -C "$HOME/$R" push '            y    y   -
  'vc -C $NOSUCH$HOME/$R push '       y    y   y
  'vc -C ~ -C $R push '               y    y   y
  'vc -C ~root/..$HOME/r push '       -    y   -
  "vc -C '\$HOME'/r push "            -    -   -
  'vc -C \$HOME/r push '              -    -   -
  'vc -C "~"/r push '                 -    -   -
  'vc -C ~/r$(touch PWNED) push '     -    -   -
  'vc -C ~/r`touch PWNED` push '      -    -   -
)
# check_expanded COLUMN: each line of expanded_lines: 1 bash, 2 zsh, 3 fish.
check_expanded() {
  local i expected
  for ((i = 0; i < ${#expanded_lines[@]}; i += 4)); do
    expected=${expanded_lines[i]}
    [[ ${expanded_lines[i + $1]} == y ]] && expected+='home '
    tabbed "${expanded_lines[i]}" "$expected"
  done
  [[ ! -e PWNED ]] || fail "$label: a command on the line was run"
}

# check_typing COLUMN: the lines of both tables, each in its directory.
check_typing() {
  cd "$tmp/names" || exit 1
  check_tabs "$1"
  cd "$tmp/dash" || exit 1
  check_tabs "$1" dash_tabs
  [[ ! -e $tmp/names/pwned ]] || fail "$label: a command on the line was run"
  cd "$tmp/repo" || exit 1
  check_tabs "$1" repo_tabs
  [[ ! -e $tmp/repo/pwned ]] || fail "$label: a command on the line was run"
  cd "$tmp/work" || exit 1
}

case $mode in
  bash)
    ready bash
    export BASH_COMPLETION_USER_DIR=$tmp/bash-completion
    script=$BASH_COMPLETION_USER_DIR/completions/vc
    mkdir -p "${script%/*}"
    "$gen" bash >"$script" || fail "vc-gen bash"
    shell=bash
    for with in 1 ''; do
      export WITH_BASH_COMPLETION=$with SCRIPT=$script
      label=bash
      [[ -n $with ]] || label='bash without bash-completion'
      check_cases bash
      check_typing "$((with ? 1 : 2))"
      check_entered 1
      check_expanded 1
    done
    ;;
  zsh)
    ready zsh
    "$gen" zsh >"$tmp/zfunc/_vc" || fail "vc-gen zsh"
    shell=zsh label=zsh
    check_cases zsh
    check_typing 3
    check_entered 2
    check_expanded 2
    # A completer's candidates are listed with their descriptions, each as
    # it stands.
    cd "$tmp/repo" || exit 1
    out=$(tab_zsh 'vc push ')
    grep -Eq '^origin +-- https://example\.org/origin *$' <<<"$out" ||
      fail "zsh: 'vc push ' lists no remote with its URL: $out"
    grep -Eq '^back\\slash +-- dir\\end\\ *$' <<<"$out" ||
      fail "zsh: 'vc push ' lists no remote back\\slash described by dir\\end\\: $out"
    cd "$tmp/work" || exit 1
    ;;
  fish)
    ready fish
    script=$XDG_CONFIG_HOME/fish/completions/vc.fish
    mkdir -p "${script%/*}"
    "$gen" fish >"$script" || fail "vc-gen fish"
    shell=fish label=fish
    check_cases fish
    check_typing 4
    check_entered 3
    check_expanded 3
    ;;
  elvish)
    ready elvish
    script=$XDG_CONFIG_HOME/elvish/lib/vc.elv
    mkdir -p "${script%/*}"
    "$gen" elvish >"$script" || fail "vc-gen elvish"
    printf 'use vc\n' >>"$tmp/rc.elv"
    shell=elvish label=elvish
    check_cases elvish
    check_typing 5
    ;;
esac

finish "vc $mode: all checks passed"
