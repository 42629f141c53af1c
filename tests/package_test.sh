#!/usr/bin/env bash
# The Debian packages as a user meets them: lintian reports no error; once
# installed with dpkg, man finds the page, a login bash completes from the
# installed script, as do zsh and fish, and the consumer example builds
# against the installed library; then the packages are purged and leave
# nothing behind. It installs into the system (through sudo when not root).
#   package_test.sh SOURCE_DIR PACKAGE_DIR
# PACKAGE_DIR holds quorl_*.deb and quorl-dev_*.deb (build/package after
# `cmake --workflow --preset package`).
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
    $sudo dpkg --purge quorl-dev quorl >/dev/null 2>&1 || true
  fi
}
step() { echo "-- $*"; }

shopt -s nullglob
runtime=("$package_dir"/quorl_*.deb)
dev=("$package_dir"/quorl-dev_*.deb)
if ((${#runtime[@]} != 1 || ${#dev[@]} != 1)); then
  echo "FAIL: expected one quorl_*.deb and one quorl-dev_*.deb in $package_dir" >&2
  exit 1
fi
require lintian dpkg man tmux zsh fish

step "lintian"
lintian --fail-on error --tag-display-limit 0 "${runtime[0]}" "${dev[0]}" ||
  fail "lintian reports errors"

step "dpkg -i"
# A system configured to leave man pages out still gets this one.
installing=true
$sudo dpkg --path-include='/usr/share/man/man1/quorl.1.gz' -i "${runtime[0]}" "${dev[0]}" ||
  {
    echo "FAIL: dpkg -i" >&2
    exit 1
  }
installed=$(dpkg-query -L quorl quorl-dev | while IFS= read -r path; do
  [[ -f $path ]] && echo "$path"
done)

step "man"
page=$(man -w quorl 2>&1)
[[ $page == /usr/share/man/man1/quorl.1.gz ]] || fail "man -w quorl: '$page'"
# grep reads the whole page: one that stopped at the first match would leave
# man writing into a closed pipe, a failure of the pipeline.
MANWIDTH=80 man -P cat quorl 2>/dev/null | grep '^NAME' >/dev/null || fail "man quorl shows no NAME"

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

step "bash, zsh and fish with the installed scripts"
for shell in bash zsh fish; do
  bash "$source_dir/tests/completion_test.sh" "$shell" installed /usr/bin/quorl ||
    fail "$shell does not complete from the installed script"
done

step "the consumer example against the installed library"
bash "$source_dir/tests/consumer_test.sh" "$source_dir" system || fail "the consumer example"

step "dpkg --purge"
$sudo dpkg --purge quorl-dev quorl || fail "dpkg --purge"
dpkg-query -W quorl quorl-dev >/dev/null 2>&1 && fail "the packages are still known to dpkg"
left=$(while IFS= read -r path; do [[ -e $path ]] && echo "$path"; done <<<"$installed")
[[ -z $left ]] || fail "left behind: $left"
for dir in /usr/include/quorl /usr/lib/*/cmake/quorl /usr/share/doc/quorl /usr/share/doc/quorl-dev; do
  [[ ! -e $dir ]] || fail "left behind: $dir"
done

finish "packages: all checks passed"
