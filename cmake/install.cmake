# Installation, the CMake and pkg-config packages, and the Debian packages.
#
# Two components: `runtime` (the front end, its completion scripts and man
# page) and `dev` (headers, libraries, quorlConfig.cmake, quorl.pc), and with
# QUORL_GUIDE a third, `doc` (the guide's site). Built as Debian packages
# they are `quorl`, `quorl-dev` and `quorl-doc`.

include(CMakePackageConfigHelpers)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The packaging record: its first line names the version, its first
# sign-off line the maintainer.
file(STRINGS packaging/changelog quorl_changelog_head LIMIT_COUNT 1)
if(NOT quorl_changelog_head MATCHES "^quorl \\(${PROJECT_VERSION}-([0-9]+)\\) ")
  message(FATAL_ERROR "packaging/changelog must start with an entry for ${PROJECT_VERSION}; "
                      "it starts: ${quorl_changelog_head}")
endif()
set(quorl_debian_revision ${CMAKE_MATCH_1})
file(STRINGS packaging/changelog quorl_signoff REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.*>)  .*$" "\\1" quorl_maintainer "${quorl_signoff}")

# Completion scripts, man page and changelog, generated at build time. A
# generator that fails fails the build: each shell command is one command, or
# a chain of them joined by &&, never a pipeline.
set(generated ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${generated})
foreach(shell bash zsh fish elvish)
  add_custom_command(
    OUTPUT ${generated}/quorl.${shell}
    COMMAND sh -c "\"$0\" \"$1\" >\"$2\"" $<TARGET_FILE:quorl-gen> ${shell} ${generated}/quorl.${shell}
    DEPENDS quorl-gen
    COMMENT "Writing the ${shell} completion script"
    VERBATIM)
endforeach()
add_custom_command(
  OUTPUT ${generated}/quorl.1.gz
  COMMAND sh -c "\"$0\" man >\"$1\" && gzip -9nf \"$1\"" $<TARGET_FILE:quorl-gen> ${generated}/quorl.1
  DEPENDS quorl-gen
  COMMENT "Writing the man page"
  VERBATIM)
# The description of the command line for programs (quorl-gen json), which
# quorl-dev installs beside the schema it follows.
add_custom_command(
  OUTPUT ${generated}/quorl.description.json
  COMMAND sh -c "\"$0\" json >\"$1\"" $<TARGET_FILE:quorl-gen> ${generated}/quorl.description.json
  DEPENDS quorl-gen
  COMMENT "Writing the description of the command line"
  VERBATIM)
add_custom_command(
  OUTPUT ${generated}/changelog.Debian.gz
  COMMAND sh -c "gzip -9nc <\"$0\" >\"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${generated}/changelog.Debian.gz
  DEPENDS packaging/changelog
  VERBATIM)
add_custom_target(quorl_documents ALL
  DEPENDS ${generated}/quorl.bash ${generated}/quorl.zsh ${generated}/quorl.fish
          ${generated}/quorl.elvish ${generated}/quorl.1.gz ${generated}/changelog.Debian.gz
          ${generated}/quorl.description.json)

# The front end and what Debian's shells and man look for.
install(TARGETS quorl RUNTIME COMPONENT runtime)
# A stripped install (CPack's) also drops the sections dh_strip drops: the
# compilers' .comment, .note.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quorl>\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT runtime)
install(FILES ${generated}/quorl.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quorl COMPONENT runtime)
install(FILES ${generated}/quorl.zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _quorl COMPONENT runtime)
install(FILES ${generated}/quorl.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        COMPONENT runtime)
# elvish finds modules in elvish/lib of each data directory: `use quorl`.
install(FILES ${generated}/quorl.elvish DESTINATION ${CMAKE_INSTALL_DATADIR}/elvish/lib
        RENAME quorl.elv COMPONENT runtime)
install(FILES ${generated}/quorl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

# Libraries and headers: <quorl/cli.hpp>, <quorl/cmdline/parser.hpp>, ...
install(TARGETS quorl_cmdline quorl_docs quorl_cli EXPORT quorlTargets
        ARCHIVE COMPONENT dev)
# CMake strips no archive; a stripped install strips them as dh_strip does.
set(quorl_archives)
foreach(library quorl_cmdline quorl_docs quorl_cli)
  string(APPEND quorl_archives
         " \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${library}>\"")
endforeach()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                            --remove-section=.note --enable-deterministic-archives ${quorl_archives}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT dev)
# Headers, an explicit list: <quorl/cli.hpp> and the rest of quorl's layer,
# the engine under <quorl/cmdline/...>, the documents under <quorl/docs/...>.
# The engine's implementation headers (src/cmdline/detail/) and the grammar's
# blocks are not installed; the test `consumer` compiles each installed
# header on its own.
set(QUORL_INSTALLED_HEADERS
    cmdline.hpp
    quorl/cli.hpp
    quorl/program.hpp
    quorl/records.hpp
    cmdline/define/declare.hpp
    cmdline/define/definition.hpp
    cmdline/define/index.hpp
    cmdline/define/validate.hpp
    cmdline/define/values.hpp
    cmdline/read/configuration.hpp
    cmdline/read/matches.hpp
    cmdline/read/parser.hpp
    cmdline/read/regular_file.hpp
    cmdline/read/response_file.hpp
    cmdline/record/checks.hpp
    cmdline/record/conversion.hpp
    cmdline/record/diagnostic.hpp
    cmdline/record/external.hpp
    cmdline/record/record.hpp
    cmdline/record/shapes.hpp
    cmdline/record/to_argv.hpp
    cmdline/record/walk.hpp
    cmdline/fail/error.hpp
    cmdline/output/doc.hpp
    cmdline/output/help.hpp
    cmdline/output/text.hpp
    cmdline/complete/complete.hpp
    cmdline/rules/conflicts.hpp
    cmdline/rules/default_if.hpp
    cmdline/rules/groups.hpp
    cmdline/rules/required_if.hpp
    cmdline/rules/required_unless.hpp
    cmdline/rules/requires.hpp
    cmdline/rules/rules.hpp
    cmdline/rules/view.hpp
    docs/completion.hpp
    docs/json.hpp
    docs/markdown.hpp
    docs/manpage.hpp)
foreach(header IN LISTS QUORL_INSTALLED_HEADERS)
  # src/quorl/X installs as <quorl/X>, src/Y/X as <quorl/Y/X>.
  string(REGEX REPLACE "^quorl/" "" installed ${header})
  get_filename_component(directory ${installed} DIRECTORY)
  install(FILES src/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorl/${directory}
          COMPONENT dev)
endforeach()

# For programs that start quorl: the description of its command line
# (quorl-gen json) and the JSON Schema it follows, share/quorl/.
install(FILES ${generated}/quorl.description.json schema/cmdline-description.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorl COMPONENT dev)

# find_package(quorl): the targets quorl::cli, quorl::cmdline, quorl::docs.
set(quorl_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quorl)
install(EXPORT quorlTargets NAMESPACE quorl:: DESTINATION ${quorl_cmake_dir} COMPONENT dev)
configure_package_config_file(cmake/quorlConfig.cmake.in ${PROJECT_BINARY_DIR}/quorlConfig.cmake
                              INSTALL_DESTINATION ${quorl_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quorlConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quorlConfig.cmake ${PROJECT_BINARY_DIR}/quorlConfigVersion.cmake
        DESTINATION ${quorl_cmake_dir} COMPONENT dev)

# pkg-config: written when installing, for the prefix installed to.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(version \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/quorl.pc.in\" \"${PROJECT_BINARY_DIR}/quorl.pc\" @ONLY)
" COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/quorl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)

# Each package's copyright (the MIT licence of LICENSE, in Debian's
# machine-readable form) and changelog.
set(quorl_components runtime dev)
if(QUORL_GUIDE)
  list(APPEND quorl_components doc)
endif()
foreach(component IN LISTS quorl_components)
  set(package quorl)
  if(component STREQUAL "dev")
    set(package quorl-dev)
  elseif(component STREQUAL "doc")
    set(package quorl-doc)
  endif()
  install(FILES packaging/copyright ${generated}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
# The guide's site, as built (cmake/guide.cmake).
if(QUORL_GUIDE)
  install(DIRECTORY ${quorl_guide_dir}/site/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorl-doc/html
          COMPONENT doc)
  # Registered with doc-base, for documentation browsers.
  install(FILES packaging/quorl-doc.doc-base DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base
          RENAME quorl-doc.quorl-cmdline-guide COMPONENT doc)
endif()
# What lintian reports of the front end and is so by choice, each with its
# reason.
install(FILES packaging/quorl.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME quorl COMPONENT runtime)

# The archives the front end carries when it links the C++ runtime and
# utf8proc statically (and, fully static, the C library). The runtime package
# names their source packages in Built-Using, as Debian asks of a package that
# incorporates other packages; packaging/built-using.cmake asks dpkg for them
# when the packages are made. The front end relinks when one of them changes,
# so the versions named are the ones linked.
set(quorl_static_archives)
if(QUORL_STATIC_RUNTIME OR QUORL_FULLY_STATIC)
  set(quorl_runtime_archives libstdc++.a libgcc.a libgcc_eh.a)
  if(QUORL_FULLY_STATIC)
    list(APPEND quorl_runtime_archives libc.a)
  endif()
  # The compiler names the file it links, or, not finding it, just its name:
  # packaging then fails, building does not.
  foreach(archive IN LISTS quorl_runtime_archives)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND quorl_static_archives ${path})
  endforeach()
  list(APPEND quorl_static_archives ${QUORL_UTF8PROC_ARCHIVE})
  foreach(path IN LISTS quorl_static_archives)
    if(IS_ABSOLUTE "${path}")
      set_property(TARGET quorl APPEND PROPERTY LINK_DEPENDS ${path})
    endif()
  endforeach()
endif()
set(CPACK_QUORL_STATIC_ARCHIVES ${quorl_static_archives})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/built-using.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${quorl_maintainer}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${quorl_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${quorl_debian_revision})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${quorl_maintainer}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME quorl)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "messaging between coding-agent sessions (command line)
The command line of quorl: it parses every command and shows the record a
command line becomes. Bash, zsh and fish completions and the manual page
are included.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME quorl-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libutf8proc-dev, pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "messaging between coding-agent sessions (development files)
Static libraries and headers of the quorl command line: its grammar and
records (quorl::cli), the generic argument-parsing engine under it
(quorl::cmdline) and the writers of completion scripts, man pages and JSON
(quorl::docs), with a CMake package and a pkg-config file; and the
description of the command line as JSON, with its JSON Schema, for programs
that start quorl.")
set(CPACK_DEBIAN_DOC_PACKAGE_NAME quorl-doc)
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DOC_DESCRIPTION
    "messaging between coding-agent sessions (guide to the engine)
The guide and reference of the argument-parsing engine under the quorl
command line (quorl::cmdline, in quorl-dev), as HTML: getting started, a
page per topic with samples that are built and run when the guide is, and
a reference of every public name of the installed headers.")
include(CPack)
