#!/usr/bin/env bash
# The front end's start-up stays out of its own way: none of quorl's code
# runs a static initialiser, nothing in the front end uses iostreams, whose
# initialisation would run in every process, and it links no TOML reader.
#   startup_test.sh QUORL OBJECT_FILE_OR_ARCHIVE...
# The object files and archives hold quorl's own code alone (the front end's
# object files and the libraries it links), so any initialiser in them is
# quorl's. Compilers name an initialiser _GLOBAL__sub_I_ followed by the
# file's name (clang) or its first global symbol (GCC), so the prefix is what
# identifies one. QUORL is the linked front end, where the C++ runtime's
# initialisers may stand, and which must not initialise iostreams.
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
require nm
quorl=$1
shift
(($# > 0)) || fail "no object files or archives to inspect"
for file in "$@"; do
  symbols=$(nm -A "$file") || fail "nm $file"
  [[ -n $symbols ]] || fail "nm finds no symbols in $file"
  initialisers=$(grep -F '_GLOBAL__sub_I_' <<<"$symbols") &&
    fail "static initialisers in quorl's code:"$'\n'"$initialisers"
done
symbols=$(nm -C "$quorl") || fail "nm $quorl"
[[ -n $symbols ]] || fail "nm finds no symbols in $quorl"
grep -q 'std::ios_base::Init::Init()' <<<"$symbols" && fail "the front end initialises iostreams"
# quorl reads no configuration file: the TOML reader, and the streams and
# locales it brings, would only add to what the loader relocates.
grep -q 'toml::' <<<"$symbols" && fail "the front end links the TOML reader"
grep -q 'std::locale::classic()' <<<"$symbols" && fail "the front end links the C++ locales"
finish "start-up: no static initialiser in quorl's code, no iostreams, no TOML reader"
