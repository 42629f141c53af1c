# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS): gives
# the runtime package a Built-Using field naming the source package, and its
# version, of each archive the front end carries (CPACK_QUORL_STATIC_ARCHIVES:
# the C++ runtime and utf8proc, set by cmake/install.cmake when they are linked
# statically). The versions are those dpkg has installed now, the ones the
# front end was linked with: it relinks when one of the archives changes.
#
# Built-Using rather than Static-Built-Using, dpkg's newer field for static
# linking: lintian on Debian 12 knows only the former and warns
# unknown-field of the latter.
#
# CPack writes no fields of its own choosing, so the package is unpacked and
# built again with dpkg-deb, the files untouched, the control file with one
# line more.
if(NOT CPACK_QUORL_STATIC_ARCHIVES)
  return()
endif()

# dpkg-query ARGS...: its output, or a fatal error naming WHAT.
function(quorl_dpkg_query out what)
  execute_process(COMMAND dpkg-query ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR output STREQUAL "")
    message(FATAL_ERROR "Built-Using: dpkg knows no package for ${what}: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

set(sources)
foreach(archive IN LISTS CPACK_QUORL_STATIC_ARCHIVES)
  if(NOT IS_ABSOLUTE "${archive}")
    message(FATAL_ERROR "Built-Using: the compiler found no ${archive}")
  endif()
  # dpkg records the path a package installs, which the one the compiler
  # reports may reach through a symbolic link or "..".
  file(REAL_PATH "${archive}" real)
  cmake_path(NORMAL_PATH archive OUTPUT_VARIABLE normal)
  execute_process(COMMAND dpkg-query -S "${real}" RESULT_VARIABLE status OUTPUT_VARIABLE owner
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    quorl_dpkg_query(owner "${archive}" -S "${normal}")
  endif()
  # "libstdc++-12-dev:amd64: /usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a"
  if(NOT owner MATCHES "^([^ ,:]+(:[^ ,:]+)?): /[^\n]*$")
    message(FATAL_ERROR "Built-Using: not one package owns ${archive}: ${owner}")
  endif()
  set(package ${CMAKE_MATCH_1})
  quorl_dpkg_query(source "${package}" -W "-f=\${source:Package} (= \${source:Version})" ${package})
  list(APPEND sources "${source}")
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)
list(JOIN sources ", " built_using)

set(runtime_deb)
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  if(file MATCHES "/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}_[^/]*\\.deb$")
    set(runtime_deb ${file})
  endif()
endforeach()
if(NOT runtime_deb)
  message(FATAL_ERROR "Built-Using: no ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}_*.deb among "
                      "${CPACK_PACKAGE_FILES}")
endif()

set(tree ${CPACK_TOPLEVEL_DIRECTORY}/built-using)
file(REMOVE_RECURSE ${tree})
execute_process(COMMAND dpkg-deb --raw-extract ${runtime_deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${tree}/DEBIAN/control control)
if(control MATCHES "(^|\n)Built-Using:")
  message(FATAL_ERROR "Built-Using: ${runtime_deb} has the field already")
endif()
string(REGEX REPLACE "\nDescription:" "\nBuilt-Using: ${built_using}\nDescription:" control
                     "${control}")
if(NOT control MATCHES "\nBuilt-Using:")
  message(FATAL_ERROR "Built-Using: ${runtime_deb} has no Description field")
endif()
file(WRITE ${tree}/DEBIAN/control "${control}")
# gzip, as CPack compressed it; files owned by root, as CPack made them.
execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${runtime_deb}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${tree})
message(STATUS "Built-Using: ${built_using}")
