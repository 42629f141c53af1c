#!/usr/bin/env bash
# The consumer example built against an installed quorl, once through
# find_package and once through pkg-config, and run.
#   consumer_test.sh SOURCE_DIR prefix BUILD_DIR [CMAKE_ARG...]
#     installs BUILD_DIR into a temporary prefix first;
#   consumer_test.sh SOURCE_DIR system [CMAKE_ARG...]
#     uses what is installed on the system.
# The CMake arguments (compiler, flags) configure the consumer's build.
# shellcheck source=SCRIPTDIR/lib.sh
source "${BASH_SOURCE%/*}/lib.sh"
source_dir=$(realpath "$1")
mode=${2:-}
require cmake ninja pkg-config

declare -a found=()
case $mode in
  prefix)
    prefix=$tmp/prefix
    cmake --install "$3" --prefix "$prefix" >"$tmp/install.log" 2>&1 || {
      cat "$tmp/install.log" >&2
      echo "FAIL: cmake --install $3" >&2
      exit 1
    }
    pc=$(find "$prefix" -name quorl.pc)
    found=(-DCMAKE_PREFIX_PATH="$prefix")
    export PKG_CONFIG_PATH=${pc%/*}
    shift 3
    ;;
  system) shift 2 ;;
  *)
    echo "usage: consumer_test.sh SOURCE_DIR prefix BUILD_DIR | SOURCE_DIR system" >&2
    exit 2
    ;;
esac

extra=("$@")

# Each installed header compiles on its own.
if [[ $mode == prefix ]]; then
  cxx=g++
  for arg in "${extra[@]}"; do [[ $arg == -DCMAKE_CXX_COMPILER=* ]] && cxx=${arg#*=}; done
  flags=()
  for arg in "${extra[@]}"; do [[ $arg == -DCMAKE_CXX_FLAGS=* ]] && read -r -a flags <<<"${arg#*=}"; done
  headers=0
  while IFS= read -r header; do
    headers=$((headers + 1))
    printf '#include <%s>\n' "${header#"$prefix/include/"}" >"$tmp/one.cpp"
    "$cxx" -std=c++20 "${flags[@]}" -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
      -I"$prefix/include" "$tmp/one.cpp" 2>"$tmp/one.log" ||
      fail "${header#"$prefix/include/"} does not compile on its own: $(head -c 400 "$tmp/one.log")"
  done < <(find "$prefix/include/quorl" -name '*.hpp' | sort)
  ((headers > 0)) || fail "no header is installed under $prefix/include/quorl"
  echo "$headers installed headers compile on their own"
fi
for way in find_package pkg-config; do
  build=$tmp/build-$way
  use_pkg_config=OFF
  [[ $way == pkg-config ]] && use_pkg_config=ON
  if ! cmake -S "$source_dir/examples/consumer" -B "$build" -G Ninja "${found[@]}" "${extra[@]}" \
      -DUSE_PKG_CONFIG=$use_pkg_config >"$tmp/log" 2>&1 ||
    ! cmake --build "$build" >>"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    fail "the consumer does not build through $way"
    continue
  fi
  consumer=$build/quorl-consumer
  out=$("$consumer" send bob hello)
  [[ $out == 'Send { target: "bob", from: Some("hello"), reply_to: None, deferred: false }' ]] ||
    fail "$way: quorl-consumer send bob hello printed '$out'"
  out=$("$consumer" live stop --all)
  [[ $out == 'Live { command: Stop { id: None, all: true } }' ]] ||
    fail "$way: quorl-consumer live stop --all printed '$out'"
  err=$("$consumer" sned 2>&1 >/dev/null)
  status=$?
  [[ $status == 2 && $err == "error: unrecognized subcommand 'sned'"* ]] ||
    fail "$way: quorl-consumer sned: status $status, '$err'"
  # Help asked for succeeds; help shown for want of a command does not.
  out=$("$consumer" --version)
  status=$?
  [[ $status == 0 && $out == "quorl 1.11.17" ]] || fail "$way: quorl-consumer --version: status $status, '$out'"
  err=$("$consumer" 2>&1 >/dev/null)
  status=$?
  [[ $status == 2 && $err == *"Usage: quorl-consumer [COMMAND]"* ]] ||
    fail "$way: quorl-consumer with no words: status $status, '$err'"
  # A value type of the program's own, read, shown and refused.
  out=$("$build/paint" '#ff8000' --background '#00000a')
  [[ $out == 'Paint { colour: #ff8000, background: Some(#00000a) }' ]] ||
    fail "$way: paint printed '$out'"
  err=$("$build/paint" red 2>&1 >/dev/null)
  status=$?
  [[ $status == 2 && $err == "error: invalid value 'red' for '<COLOUR>': expected a colour as #rrggbb"* ]] ||
    fail "$way: paint red: status $status, '$err'"
  echo "consumer through $way: built and run"
done
finish "consumer: all checks passed"
