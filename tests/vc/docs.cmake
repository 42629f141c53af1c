# Tests of vc's completions, man page, description and records.

# Completion through VC_COMPLETE in the real shells; a missing shell fails
# its test.
foreach(shell bash zsh fish elvish)
  add_test(NAME vc_completion_${shell}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/completion_test.sh ${shell} $<TARGET_FILE:vc-gen>
                   $<TARGET_FILE:vc>)
endforeach()

# What vc-gen writes, byte for byte against tests/golden/vc/docs/, and the
# man page under mandoc, groff and man.
add_test(NAME vc_docs
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/docs_test.sh $<TARGET_FILE:vc-gen>
                 ${CMAKE_CURRENT_SOURCE_DIR}/../golden)

# The description against the shipped schema, and vc's records against
# their commands' record schemas (Debian's jsonschema under /usr/bin/python3).
foreach(check description records help)
  add_test(NAME vc_json_${check}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/description_test.py ${check}
                   --vc $<TARGET_FILE:vc> --gen $<TARGET_FILE:vc-gen>
                   --schema ${PROJECT_SOURCE_DIR}/schema/cmdline-description.schema.json)
endforeach()

# The candidates completion offers, the round trip of vc's records
# (vc_round_trip.hpp), records made by hand and failures at two levels, and
# configuration files (configuration_test.cpp).
add_executable(vc_docs_tests ${CMAKE_CURRENT_SOURCE_DIR}/complete_test.cpp
                             ${CMAKE_CURRENT_SOURCE_DIR}/clusters_test.cpp
                             ${CMAKE_CURRENT_SOURCE_DIR}/configuration_test.cpp
                             ${CMAKE_CURRENT_SOURCE_DIR}/records_test.cpp
                             ${CMAKE_CURRENT_SOURCE_DIR}/round_trip_test.cpp)
target_include_directories(vc_docs_tests PRIVATE ${PROJECT_SOURCE_DIR}/examples/vc
                           ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(vc_docs_tests PRIVATE quorl_cmdline quorl_warnings GTest::gtest
                      GTest::gtest_main)
add_test(NAME vc_docs_tests COMMAND vc_docs_tests)
