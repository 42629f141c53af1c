#!/usr/bin/env bash
# The Markdown reference as a documentation site meets it, for quorl
# (quorl-gen markdown), for the example grammar vc (vc-gen markdown) and for
# a grammar of hostile texts (markdown_sample, tests/markdown_grammar.hpp):
#   - markdownlint, the version pinned in tools/markdownlint/, with the
#     repository's .markdownlint.jsonc, finds nothing;
#   - markdown_check.py: every internal link resolves in GitHub, GitLab and
#     MkDocs, and GitHub's renderer (cmark-gfm) and MkDocs' (Python-Markdown)
#     show the same text with no markup the document does not write;
#   - the hostile texts read as they are written, and every document is
#     UTF-8.
# A missing tool fails the test; tools/install-deps installs them all.
# Usage: markdown_test.sh QUORL_GEN VC_GEN MARKDOWN_SAMPLE MARKDOWNLINT
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
export LC_ALL=C.UTF-8
gen=${1:-}
vc_gen=${2:-}
sample=${3:-}
lint=${4:-}
root=$(cd "${BASH_SOURCE%/*}/.." && pwd)
[[ -x $gen && -x $vc_gen && -x $sample && -n $lint ]] || {
  echo "usage: markdown_test.sh QUORL_GEN VC_GEN MARKDOWN_SAMPLE MARKDOWNLINT" >&2
  exit 2
}
require node cmark-gfm /usr/bin/python3 iconv
[[ -x $lint ]] || {
  echo "FAIL: markdownlint is not installed at $lint (see tools/install-deps)" >&2
  exit 1
}
/usr/bin/python3 -c 'import markdown' 2>/dev/null || {
  echo "FAIL: Python-Markdown (python3-markdown) is not installed (see tools/install-deps)" >&2
  exit 1
}
pinned=$(node -p 'require(process.argv[1]).dependencies["markdownlint-cli"]' \
  "$root/tools/markdownlint/package.json")
version=$("$lint" --version)
[[ $version == "$pinned" ]] ||
  fail "markdownlint $version at $lint, not $pinned as pinned; run tools/install-deps"

env -i "$gen" markdown >"$tmp/quorl.md" || fail "quorl-gen markdown failed"
env -i "$vc_gen" markdown >"$tmp/vc.md" || fail "vc-gen markdown failed"
"$sample" >"$tmp/hostile.md" || fail "markdown_sample failed"
for file in "$tmp/quorl.md" "$tmp/vc.md" "$tmp/hostile.md"; do
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "${file##*/} is not UTF-8"
done

report=$("$lint" --config "$root/.markdownlint.jsonc" "$tmp/quorl.md" "$tmp/vc.md" \
  "$tmp/hostile.md" 2>&1) || fail "markdownlint:"$'\n'"$report"
report=$(/usr/bin/python3 "$root/tests/markdown_check.py" "$tmp/quorl.md" "$tmp/vc.md" \
  "$tmp/hostile.md" 2>&1) || fail "markdown_check.py:"$'\n'"$report"

# The hostile texts as GitHub shows them (MkDocs shows the same, as
# markdown_check.py found): as written, line breaks and control characters
# as spaces, the byte that is not UTF-8 as U+FFFD.
/usr/bin/python3 "$root/tests/markdown_check.py" --text "$tmp/hostile.md" >"$tmp/shown" ||
  fail "markdown_check.py --text failed"
# shellcheck disable=SC2016 # the texts as shown, '$' and backticks included
texts=(
  'a <b>bold</b> &amp; & *starred* **strong** _under_ __dunder__ snake_case_name `tick` ``two`` | a | b | ~strike~ ~~struck~~ [link](http://example.com) ![image](x.png) [ref][1] [ ] {: #id} {src}.md \ \* <!-- comment --> &copy; $x$ (text)[link] <EVENT>'
  '# not a heading - not an item + nor this 1. not a list 2) nor this > not a quote --- === *** ___ : not a definition not code ``` not a fence ~~~ <div>not html</div> | a | b | |---|---| [1]: http://example.com'
  'see https://example.com/a_b*c?d=1&e=2. or (https://example.org/x_(y)) or www.example.com or mail me@example.com or to=me@example.com or ftp://example.net or url=http://example.com/x'
  $'bell tab esc [2J del cr nel ls ps bad\uFFFD byte nul end'
  'tool we`ird' 'tool x]y(z)' 'tool café' 'tool group deeper deepest'
  'Also given as tool w`e or tool [w].' 'Given alone, tool group runs tool group deeper.'
)
for text in "${texts[@]}"; do
  grep -qF -- "$text" "$tmp/shown" || fail "the hostile reference does not show: $text"
done
if grep -qF SECRET-MARKER "$tmp/hostile.md"; then
  fail "the hostile reference shows a hidden command"
fi

finish "markdown: the linter, the links and both renderers agree"
