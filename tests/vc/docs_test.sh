#!/usr/bin/env bash
# What vc-gen writes, byte for byte against GOLDEN_DIR/vc/docs/ (vc.1 from
# `vc-gen man`, vc.bash, vc.zsh, vc.fish and vc.elv from
# `vc-gen bash|zsh|fish|elvish`, vc.md from `vc-gen markdown`, vc.json from
# `vc-gen json`), its usage, and vc's man page as mandoc, groff and man
# read it: no warning from any of them, the sections a reader looks for,
# the environment variables of the grammar, the deprecated spelling of
# `clone --recurse-submodules`, the range of `clone --depth`, the conflicts
# of the global options, the other name of `remote remove` and what `remote`
# runs alone. vc-gen runs in an empty environment. With
# QUORL_UPDATE_GOLDEN set the golden files are rewritten instead; review the
# diff before keeping it.
# Usage: docs_test.sh VC_GEN GOLDEN_DIR
# shellcheck source=SCRIPTDIR/../lib.sh
source "${BASH_SOURCE%/*}/../lib.sh"
export LC_ALL=C.UTF-8
gen=$(realpath "${1:-}")
dir=${2:-}/vc/docs
[[ -x $gen && -n ${2:-} ]] || {
  echo "usage: docs_test.sh VC_GEN GOLDEN_DIR" >&2
  exit 2
}
require mandoc groff man col
mkdir -p "$tmp/new"

for entry in vc.1:man vc.bash:bash vc.zsh:zsh vc.fish:fish vc.elv:elvish vc.md:markdown vc.json:json; do
  file=${entry%%:*} what=${entry#*:}
  env -i "$gen" "$what" >"$tmp/new/$file" 2>"$tmp/errors"
  status=$?
  ((status == 0)) || fail "vc-gen $what: exit status $status"
  [[ ! -s $tmp/errors ]] || fail "vc-gen $what: wrote on standard error: $(head -c 200 "$tmp/errors")"
done

# A bad command line: its usage, exit status 2.
for words in "" "xml" "man extra"; do
  # shellcheck disable=SC2086 # the words of each case
  env -i "$gen" $words >"$tmp/out" 2>"$tmp/errors"
  status=$?
  [[ $status -eq 2 && ! -s $tmp/out &&
    $(cat "$tmp/errors") == "usage: vc-gen bash|zsh|fish|elvish|man|markdown|json" ]] ||
    fail "vc-gen $words: exit status $status, stderr: $(head -c 200 "$tmp/errors")"
done

if [[ -n ${QUORL_UPDATE_GOLDEN:-} ]]; then
  mkdir -p "$dir"
  cp "$tmp/new"/* "$dir"/
  finish "vc docs: golden files written to $dir"
  exit 0
fi

for new in "$tmp/new"/*; do
  file=$dir/${new##*/}
  if [[ ! -f $file ]]; then
    fail "$file is missing; write it with QUORL_UPDATE_GOLDEN=1"
  elif ! cmp -s "$file" "$new"; then
    fail "$file differs from what vc-gen writes now (- stored, + now):
$(diff -u "$file" "$new" | head -40)"
  fi
done
for file in "$dir"/*; do
  [[ -e $tmp/new/${file##*/} ]] || fail "$file belongs to no output of vc-gen"
done

# The page under each reader: not a warning.
page=$tmp/new/vc.1
warnings=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint -W warning: $warnings"
warnings=$(groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff -man -ww -z: $warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS '"GLOBAL OPTIONS"' COMMANDS '"REMOTE COMMANDS"' \
  '"EXIT STATUS"' ENVIRONMENT FILES EXAMPLES '"SEE ALSO"'; do
  grep -qx "\.SH $section" "$page" || fail "vc.1 has no section $section"
done

# What a reader of the page meets: the global options, the environment, the
# configuration file and the deprecated spelling, rendered at 80 columns.
MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx >"$tmp/page.txt"
section() { sed -n "/^$1\$/,/^$2\$/p" "$tmp/page.txt"; }
cat >"$tmp/want" <<'TEXT'
GLOBAL OPTIONS
       These are read before or after any command, at every level.

       -C <DIR>
              Run as if started in this directory; each one is relative to the
              one before

       -v, --verbose
              Say more; again to say even more [conflicts with: --quiet]

       -q, --quiet
              Say only what went wrong [conflicts with: --verbose]

           --color[=<WHEN>]
              When to colour the output [env: VC_COLOR] [default: auto]
              [possible values: auto, always, never]

           --config <FILE>
              Read the settings from this configuration file instead

COMMANDS
TEXT
section 'GLOBAL OPTIONS' COMMANDS | diff "$tmp/want" - >"$tmp/diff" ||
  fail "GLOBAL OPTIONS reads otherwise:"$'\n'"$(cat "$tmp/diff")"
cat >"$tmp/want" <<'TEXT'
ENVIRONMENT
       VC_COLOR
              The value of --color[=<WHEN>] when it is not given; empty counts
              as unset.

       VC_DEFAULT_BRANCH
              The value of --initial-branch <NAME> of vc init when it is not
              given; empty counts as unset.

       VC_AUTHOR
              The value of --author <AUTHOR> of vc commit when it is not
              given; empty counts as unset.

       VC_COMPLETE
              When set and not empty, vc answers a completion request from the
              shell scripts instead of parsing its command line.

       VC_OUTPUT
              json: failures are one line of JSON on standard error, and help
              asked for is its command's entry of the description (vc-gen
              json) on standard output. Unset or empty: text. Any other value
              is refused with exit status 2.

       XDG_CONFIG_HOME
              The directory of the configuration file, vc/config.toml below
              it; $HOME/.config when unset, empty or not an absolute path.

FILES
       ${XDG_CONFIG_HOME:-~/.config}/vc/config.toml
              The configuration file, in TOML, unless --config names another;
              vc runs without it. Its keys are the ids of the arguments: the
              global options at the top, and a table for each command, [init],
              [log] or [remote.add], with that command's options and flags. A
              value is a string, a whole number for a number or a count, true
              or false for a flag, and an array for a repeated option or one
              of several values. The command line comes first, then the
              environment, then this file, then the defaults.

EXAMPLES
TEXT
section ENVIRONMENT EXAMPLES | diff "$tmp/want" - >"$tmp/diff" ||
  fail "ENVIRONMENT reads otherwise:"$'\n'"$(cat "$tmp/diff")"
# `vc log`'s filters under their heading, after its other options.
cat >"$tmp/want" <<'TEXT'
           --graph
              Draw the history as a graph

       Filtering:

       -n, --max-count <N>
              Show at most this many commits; a negative number means no limit

           --since <WHEN>
              Show only commits this recent

           --author <AUTHOR>
              Show only commits by these authors [values separated by ',']

   vc remote
TEXT
section '           --graph' '   vc remote' | diff "$tmp/want" - >"$tmp/diff" ||
  fail "the options of vc log read otherwise:"$'\n'"$(cat "$tmp/diff")"
# The long help of commit's --verify.
entry=$(sed -n '/^ *--\[no-\]verify$/,/^$/p' "$tmp/page.txt" | tr -s ' \n' ' ')
[[ $entry == ' --[no-]verify Run the pre-commit and commit-msg hooks before recording the commit. --no-verify skips them; the last of the two given wins. ' ]] ||
  fail "--[no-]verify reads '$entry'"
# The deprecated spelling, a sentence of its own after the help.
entry=$(sed -n '/^ *--recurse-submodules$/,/^$/p' "$tmp/page.txt" | tr -s ' \n' ' ')
[[ $entry == ' --recurse-submodules Copy the submodules too. Also read under its deprecated spelling --recursive, with a warning. ' ]] ||
  fail "--recurse-submodules reads '$entry'"
# `vc remote` alone lists the remotes: its command is optional wherever its
# usage is shown (the synopsis and its entry).
grep -x ' *vc remote \[OPTIONS\].*' "$tmp/page.txt" >"$tmp/usage"
printf '       vc remote [OPTIONS] [COMMAND]\n%.0s' 1 2 | diff - "$tmp/usage" >"$tmp/diff" ||
  fail "the usage of vc remote reads otherwise:"$'\n'"$(cat "$tmp/diff")"
# What `vc remote` runs alone, the other name of `vc remote remove`, and the
# range of `clone --depth`.
cat >"$tmp/want" <<'TEXT'
   vc remote
       Manage the remotes

       vc remote [OPTIONS] [COMMAND]

       Its subcommands are described under REMOTE COMMANDS below.  Given
       alone, vc remote runs vc remote list.

TEXT
section '   vc remote' '   vc push' | head -n -1 | diff "$tmp/want" - >"$tmp/diff" ||
  fail "the entry of vc remote reads otherwise:"$'\n'"$(cat "$tmp/diff")"
cat >"$tmp/want" <<'TEXT'
   vc remote remove
       Remove a remote

       Also given as vc remote rm.

TEXT
section '   vc remote remove' '       vc remote remove.*' | head -n -1 | diff "$tmp/want" - >"$tmp/diff" ||
  fail "the entry of vc remote remove reads otherwise:"$'\n'"$(cat "$tmp/diff")"
entry=$(sed -n '/^ *--depth <DEPTH>$/,/^$/p' "$tmp/page.txt" | tr -s ' \n' ' ')
[[ $entry == ' --depth <DEPTH> Copy only this many recent commits [range: 1 to 1000000] ' ]] ||
  fail "--depth reads '$entry'"
# Hidden arguments and commands are not on the page.
for hidden in trace debug; do
  ! grep -qi -- "$hidden" "$page" || fail "vc.1 names the hidden $hidden"
done

finish "vc docs: vc-gen writes every golden file; the man page reads cleanly"
