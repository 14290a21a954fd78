# The script runner is part of the command, not of a library; its tests compile it in.
target_sources(app_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/play_script.cpp)
target_include_directories(app_tests PRIVATE ${CMAKE_SOURCE_DIR})

# The window: 120 frames under Xvfb, then a look at the picture.
if(COBBLETON_WINDOW)
  add_executable(screenshot_check ${CMAKE_CURRENT_LIST_DIR}/screenshot_check.c)
  target_include_directories(screenshot_check PRIVATE /usr/include/stb)
  target_link_libraries(screenshot_check PRIVATE m)
  add_test(NAME app.window_screenshot
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window_test.sh $<TARGET_FILE:cobbleton> $<TARGET_FILE:screenshot_check>
            ${CMAKE_CURRENT_BINARY_DIR}/window_test.png)
  set_tests_properties(app.window_screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
  # The upload counter: blocks that wait are not sent to the GPU again.
  add_test(NAME app.window_waiting_blocks_upload_nothing
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window_uploads_test.sh $<TARGET_FILE:cobbleton>)
  set_tests_properties(app.window_waiting_blocks_upload_nothing PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endif()
