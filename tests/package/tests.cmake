# The installed game and its Debian package, from the build tree as it is (package_test.sh).
foreach(case install deb)
  add_test(NAME package.${case}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${case} ${CMAKE_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/package_test/${case} ${COBBLETON_WINDOW})
  set_tests_properties(package.${case} PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
