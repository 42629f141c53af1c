# The guide to the engine (docs/, mkdocs.yml): its samples built against
# this build installed into build/.../docs/prefix, its pages rendered with
# the styled output of their programs, and the site built by MkDocs in
# strict mode into build/.../docs/site, which the package quorl-doc
# installs. tools/docs/guide.py does the work; tests/CMakeLists.txt checks
# the samples, the reference and the site in a browser.
find_program(QUORL_MKDOCS mkdocs REQUIRED)
find_program(QUORL_AHA aha REQUIRED)
set(quorl_guide_dir ${PROJECT_BINARY_DIR}/docs)
file(GLOB_RECURSE quorl_guide_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*
     ${PROJECT_SOURCE_DIR}/tools/docs/*)
add_custom_command(
  OUTPUT ${quorl_guide_dir}/site/index.html
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/docs/guide.py build ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR} ${CMAKE_CXX_COMPILER}
  DEPENDS ${quorl_guide_sources} ${PROJECT_SOURCE_DIR}/mkdocs.yml quorl_cmdline quorl_docs quorl_cli
          ${generated}/quorl.description.json ${generated}/changelog.Debian.gz
  COMMENT "Building the guide's samples and site"
  VERBATIM)
add_custom_target(quorl_guide ALL DEPENDS ${quorl_guide_dir}/site/index.html)
