#!/usr/bin/env bash
# The front end's start-up stays out of its own way: none of its code runs a
# static initialiser, and nothing in it uses iostreams, whose initialisation
# would run in every process.
#   startup_test.sh QUORL SOURCE_DIR
set -uo pipefail
symbols=$(nm -C "$1") || exit 1
# The initialisers a compiler names after quorl's own source files (those
# of the C++ runtime or a sanitizer are not the front end's to avoid).
ours=$(find "$2/src" "$2/tools" -name '*.cpp' -printf '_GLOBAL__sub_I_%f\n')
status=0
if initialisers=$(grep -Fw -f <(echo "$ours") <<<"$symbols"); then
  echo "FAIL: static initialisers in quorl's code:" >&2
  echo "$initialisers" >&2
  status=1
fi
if grep -q 'std::ios_base::Init::Init()' <<<"$symbols"; then
  echo "FAIL: the front end initialises iostreams" >&2
  status=1
fi
exit $status
