# The balance report of `cobbleton sim --report DIR` (report_test.sh names its cases).
foreach(case quoted_dir uncreatable no_gnuplot same_seed runs)
  add_test(NAME report.${case}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/report_test.sh ${case} $<TARGET_FILE:cobbleton>
            ${CMAKE_CURRENT_BINARY_DIR}/report_test/${case})
  set_tests_properties(report.${case} PROPERTIES TIMEOUT 300
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endforeach()
