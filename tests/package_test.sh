#!/usr/bin/env bash
# The Debian packages as a user meets them: lintian reports nothing but the
# first upload's closing no bug, and what the package overrides with its
# reasons; the front end names in Built-Using the sources, as installed here,
# of the C++ runtime and utf8proc it carries; once installed with dpkg, each
# package's copyright gives the MIT licence in full, man finds the page, the
# description of the command line validates against its installed schema, a
# login bash completes from the installed script, as do zsh, fish and
# elvish, and the consumer example builds against the installed library,
# and the guide's site is where quorl-doc puts it; then the packages are
# purged and leave nothing behind. It installs into the system (through
# sudo when not root).
#   package_test.sh SOURCE_DIR PACKAGE_DIR
# PACKAGE_DIR holds quorl_*.deb, quorl-dev_*.deb and quorl-doc_*.deb
# (build/package after `cmake --workflow --preset package`).
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
source_dir=$(realpath "$1")
package_dir=$(realpath "$2")
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
socket=quorl-package-test-$$
# On any exit: the test's shell is stopped and, once installing has begun,
# the packages are purged.
installing=false
# shellcheck disable=SC2317 # called from lib.sh's EXIT trap
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  if $installing; then
    $sudo dpkg --purge quorl-doc quorl-dev quorl >/dev/null 2>&1 || true
  fi
}
step() { echo "-- $*"; }

shopt -s nullglob
runtime=("$package_dir"/quorl_*.deb)
dev=("$package_dir"/quorl-dev_*.deb)
doc=("$package_dir"/quorl-doc_*.deb)
if ((${#runtime[@]} != 1 || ${#dev[@]} != 1 || ${#doc[@]} != 1)); then
  echo "FAIL: expected one quorl_*.deb, quorl-dev_*.deb and quorl-doc_*.deb in $package_dir" >&2
  exit 1
fi
require lintian dpkg dpkg-deb dpkg-query g++ man tmux zsh fish elvish

step "lintian"
# Informational tags too; a first upload closes no bug.
lintian -I --fail-on error,warning,info --suppress-tags initial-upload-closes-no-bugs \
  --tag-display-limit 0 "${runtime[0]}" "${dev[0]}" "${doc[0]}" ||
  fail "lintian reports errors, warnings or informational tags"

step "Built-Using"
# The front end carries libstdc++ and libgcc of g++ (the package preset's
# compiler) and utf8proc: the runtime package names their source packages at
# the versions installed here, and depends on none of their shared libraries.
source_of() { dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$1"; }
owner_of() {
  local owner
  owner=$(dpkg-query -S "$(realpath "$(g++ -print-file-name="$1")")") || return 1
  echo "${owner%%: *}"
}
expected=$({
  for archive in libstdc++.a libgcc.a; do source_of "$(owner_of "$archive")"; done
  source_of libutf8proc-dev
} | sort -u)
built_using=$(dpkg-deb -f "${runtime[0]}" Built-Using | sed 's/, /\n/g' | sort)
[[ -n $expected && $built_using == "$expected" ]] ||
  fail "Built-Using: '$built_using', expected '$expected'"
depends=$(dpkg-deb -f "${runtime[0]}" Depends)
[[ $depends != *libstdc++* && $depends != *utf8proc* ]] ||
  fail "the front end depends on a library it carries: $depends"

step "dpkg -i"
# A system configured to leave man pages out still gets this one.
installing=true
$sudo dpkg --path-include='/usr/share/man/man1/quorl.1.gz' --path-include='/usr/share/doc/quorl-doc/*' \
  -i "${runtime[0]}" "${dev[0]}" "${doc[0]}" ||
  {
    echo "FAIL: dpkg -i" >&2
    exit 1
  }
installed=$(dpkg-query -L quorl quorl-dev quorl-doc | while IFS= read -r path; do
  [[ -f $path ]] && echo "$path"
done)

step "the MIT licence"
# Each package's copyright, in Debian's machine-readable format: every file
# under MIT, and the licence's full text, that of LICENSE.
license=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")
[[ $(head -n 1 "$source_dir/LICENSE") == "MIT License" && -n $license ]] ||
  fail "LICENSE is not the MIT licence"
for package in quorl quorl-dev quorl-doc; do
  copyright=/usr/share/doc/$package/copyright
  head -n 1 "$copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$copyright: not in the machine-readable format"
  awk -v RS= '/^Files: \*\n/ && /\nLicense: MIT(\n|$)/ { found = 1 } END { exit !found }' \
    "$copyright" || fail "$copyright: no 'Files: *' paragraph with 'License: MIT'"
  text=$(awk -v RS= '/^License: MIT\n/' "$copyright" | sed '1d; s/^ //; s/^\.$//')
  [[ $text == "$license" ]] || fail "$copyright: the MIT licence's text differs from LICENSE:
$(diff <(echo "$license") <(echo "$text"))"
done
pc=$(dpkg-query -L quorl-dev | grep '/pkgconfig/quorl\.pc$')
grep -qx 'License: MIT' "$pc" || fail "$pc: no 'License: MIT'"

step "lintian overrides, each with its reason"
overrides=/usr/share/lintian/overrides/quorl
if [[ ! -f $overrides ]]; then
  fail "no $overrides"
elif ! awk 'NF && !/^#/ && previous !~ /^#/ { print; bad = 1 } NF { previous = $0 } END { exit bad }' \
  "$overrides"; then
  fail "$overrides: an override without a comment above it"
fi

step "man"
page=$(man -w quorl 2>&1)
[[ $page == /usr/share/man/man1/quorl.1.gz ]] || fail "man -w quorl: '$page'"
# grep reads the whole page: one that stopped at the first match would leave
# man writing into a closed pipe, a failure of the pipeline.
MANWIDTH=80 man -P cat quorl 2>/dev/null | grep '^NAME' >/dev/null || fail "man quorl shows no NAME"

step "the description of the command line and its schema"
# quorl-dev installs the description of quorl's command line as JSON and the
# JSON Schema it follows; the description validates against it, with
# Debian's validator, and so does each record schema as a 2020-12 schema.
share=/usr/share/quorl
for file in quorl.description.json cmdline-description.schema.json; do
  dpkg-query -S "$share/$file" 2>/dev/null | grep -q '^quorl-dev: ' ||
    fail "quorl-dev does not install $share/$file"
done
/usr/bin/python3 - "$share/cmdline-description.schema.json" "$share/quorl.description.json" <<'PYTHON' ||
import json, sys
from jsonschema import Draft202012Validator
schema, description = (json.load(open(path, encoding="utf-8")) for path in sys.argv[1:])
Draft202012Validator.check_schema(schema)
Draft202012Validator(schema).validate(description)
assert description["program"] == "quorl" and len(description["commands"]) == 47, "not quorl's"
for command in description["commands"]:
    if command["record_schema"] is not None:
        Draft202012Validator.check_schema(command["record_schema"])
PYTHON
  fail "the installed description does not validate against the installed schema"

step "a login bash completes from the installed script"
home=$tmp/home
mkdir -p "$home"
cp /etc/skel/.bashrc /etc/skel/.profile "$home"/ 2>/dev/null
printf -v login '%q ' env -i HOME="$home" TERM=xterm PATH=/usr/local/bin:/usr/bin:/bin PS1='<bash> ' \
  bash --login
tmux -L "$socket" -f /dev/null new-session -d -x 200 -y 50 "$login"
screen() { tmux -L "$socket" capture-pane -p -t 0; }
# Waits until the screen matches the extended regular expression $1.
await() {
  for _ in $(seq 100); do
    screen | grep -Eq "$1" && return 0
    sleep 0.1
  done
  return 1
}
await '[$#>] *$' || fail "the login bash shows no prompt: $(screen)"
tmux -L "$socket" send-keys -t 0 'quorl live st' Tab Tab
await '^start +stop *$' || fail "bash: 'quorl live st' Tab Tab lists no 'start stop': $(screen)"
tmux -L "$socket" send-keys -t 0 C-u 'quorl live sto' Tab
await 'quorl live stop *$' || fail "bash: 'quorl live sto' Tab does not complete 'stop': $(screen)"

step "bash, zsh, fish and elvish with the installed scripts"
for shell in bash zsh fish elvish; do
  bash "$source_dir/tests/completion_test.sh" "$shell" installed /usr/bin/quorl ||
    fail "$shell does not complete from the installed script"
done

step "the consumer example against the installed library"
bash "$source_dir/tests/consumer_test.sh" "$source_dir" system || fail "the consumer example"

step "the guide"
# quorl-doc holds the site as built, every page of the guide, for any
# architecture.
html=/usr/share/doc/quorl-doc/html
[[ $(dpkg-deb -f "${doc[0]}" Architecture) == all ]] || fail "quorl-doc is not Architecture: all"
for page in index.html getting-started.html reference.html guide.css; do
  [[ -f $html/$page ]] || fail "quorl-doc does not install $html/$page"
done
grep -q 'href="getting-started.html"' "$html/index.html" || fail "$html/index.html links to no guide page"

step "dpkg --purge"
$sudo dpkg --purge quorl-doc quorl-dev quorl || fail "dpkg --purge"
dpkg-query -W quorl quorl-dev quorl-doc >/dev/null 2>&1 && fail "the packages are still known to dpkg"
left=$(while IFS= read -r path; do [[ -e $path ]] && echo "$path"; done <<<"$installed")
[[ -z $left ]] || fail "left behind: $left"
for dir in /usr/include/quorl /usr/lib/*/cmake/quorl /usr/share/doc/quorl /usr/share/doc/quorl-dev \
  /usr/share/doc/quorl-doc /usr/share/quorl; do
  [[ ! -e $dir ]] || fail "left behind: $dir"
done

finish "packages: all checks passed"
