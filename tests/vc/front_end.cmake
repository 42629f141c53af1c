# Tests of the vc front end.
set(VC_GOLDEN ${PROJECT_SOURCE_DIR}/tests/golden/vc)

# The help of every command level, and on narrow terminals, byte for byte
# against golden/vc/help/ and golden/vc/narrow/ (help_golden_test.cpp).
add_executable(vc_help_golden_test help_golden_test.cpp)
target_include_directories(vc_help_golden_test PRIVATE ${PROJECT_SOURCE_DIR}/examples/vc
                           ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(vc_help_golden_test PRIVATE quorl_cmdline quorl_docs quorl_warnings
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(vc_help_golden_test PRIVATE VC_GOLDEN_DIR="${VC_GOLDEN}")
add_test(NAME vc_front_end_help COMMAND vc_help_golden_test)

# The front end run as a user runs it, in an environment of its own
# (front_end_test.py): the record of each command line of cases.json,
# compared after parsing; each failure of cases.json, byte for byte against
# golden/vc/failures/; its help and version as printed in a pipe and in a
# terminal, and output that cannot be written.
foreach(check records failures output)
  add_test(NAME vc_front_end_${check}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/front_end_test.py ${check}
                   --vc $<TARGET_FILE:vc> --cases ${CMAKE_CURRENT_SOURCE_DIR}/cases.json
                   --golden ${VC_GOLDEN})
endforeach()
