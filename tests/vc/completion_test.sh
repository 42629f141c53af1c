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
# shellcheck source=SCRIPTDIR/../completion_lib.sh
source "${BASH_SOURCE%/*}/../completion_lib.sh"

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
  'vc log --format |oneline short full custom'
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

# Lines typed, then Tab, and the line each shell makes of each (see
# check_tabs), in a directory of awkward names: directories whose names
# begin with a dash or hold a word break of bash (= and :), a file, and
# files named to run a command or hold a line break. A name that begins
# with a dash, as a word of its own, would be read as an option: it is
# ./-ddir, and in fish, which offers nothing beginning with "." for a word
# that does not, the directory's path and /-ddir; not after "--name=" nor
# after "@". After "@", a response file: vc reads one before "--" only, and
# a ~ there is no home directory. Nothing on a line is run (no file "pwned"
# appears).
mkdir -p "$tmp/names" "$tmp/dash"
: >"$HOME/notes.txt"
(cd "$tmp/names" && mkdir -- -ddir g:h k=l && touch -- notes.txt 'x$(touch pwned)' \
  'y`touch pwned`' $'nl\nname')
# shellcheck disable=SC2034 # check_tabs reads it
tabs=(
  # line               bash                  without bash-completion  zsh                   fish
  'vc -C -'            'vc -C ./-ddir/'      'vc -C ./-ddir/'         'vc -C ./-ddir/'      "vc -C $tmp/names/-ddir/"
  'vc -C ./-'          'vc -C ./-ddir/'      'vc -C ./-ddir/'         'vc -C ./-ddir/'      'vc -C ./-ddir/'
  'vc -C g:'           'vc -C g:h/'          'vc -C g:h/'             'vc -C g:h/'          'vc -C g:h/'
  'vc -C k='           'vc -C k=l/'          'vc -C k=l/'             'vc -C k=l/'          'vc -C k=l/'
  'vc @no'             'vc @notes.txt '      'vc @notes.txt '         'vc @notes.txt '      'vc @notes.txt '
  'vc @-'              'vc @-ddir/'          'vc @-ddir/'             'vc @-ddir/'          'vc @-ddir/'
  'vc @k'              'vc @k=l/'            'vc @k=l/'               'vc @k=l/'            'vc @k=l/'
  'vc @x'              'vc @x\$\(touch\ pwned\) ' 'vc @x\$\(touch\ pwned\) ' 'vc @x\$\(touch\ pwned\) ' 'vc @x\$\(touch\ pwned\) '
  'vc @y'              'vc @y\`touch\ pwned\` ' 'vc @y\`touch\ pwned\` ' 'vc @y\`touch\ pwned\` ' 'vc @y`touch\ pwned` '
  'vc @nl'             $'vc $\'@nl\\nname\' ' $'vc $\'@nl\\nname\' '    "vc @nl\$'\\n'name"   'vc @nl\nname '
  'vc commit -m @no'   'vc commit -m @notes.txt ' 'vc commit -m @notes.txt ' 'vc commit -m @notes.txt ' 'vc commit -m @notes.txt '
  'vc log -- @no'      -                     -                        -                     -
  'vc @~/no'           -                     -                        -                     -
  'vc init -- no'      -                     -                        -                     -
)
# In a directory that holds one file, named with a leading dash: a path
# offers it as a word of its own.
: >"$tmp/dash/-f"
# shellcheck disable=SC2034 # check_tabs reads it
dash_tabs=(
  'vc init '           'vc init ./-f '       'vc init ./-f '          'vc init ./-f '       "vc init $tmp/dash/-f "
  'vc clone u '        'vc clone u ./-f '    'vc clone u ./-f '       'vc clone u ./-f '    "vc clone u $tmp/dash/-f "
)
# check_typing COLUMN: the lines of both tables, each in its directory.
check_typing() {
  cd "$tmp/names" || exit 1
  check_tabs "$1"
  cd "$tmp/dash" || exit 1
  check_tabs "$1" dash_tabs
  [[ ! -e $tmp/names/pwned ]] || fail "$label: a command on the line was run"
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
    done
    ;;
  zsh)
    ready zsh
    "$gen" zsh >"$tmp/zfunc/_vc" || fail "vc-gen zsh"
    shell=zsh label=zsh
    check_cases zsh
    check_typing 3
    ;;
  fish)
    ready fish
    script=$XDG_CONFIG_HOME/fish/completions/vc.fish
    mkdir -p "${script%/*}"
    "$gen" fish >"$script" || fail "vc-gen fish"
    shell=fish label=fish
    check_cases fish
    check_typing 4
    ;;
esac

finish "vc $mode: all checks passed"
