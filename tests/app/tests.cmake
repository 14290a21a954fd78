# The script runner and the screenshot looks are part of the command, not of a library; their
# tests compile them in.
target_sources(app_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/play_script.cpp ${CMAKE_SOURCE_DIR}/app/look_aids.cpp
                                 ${CMAKE_SOURCE_DIR}/app/power_looks.cpp ${CMAKE_SOURCE_DIR}/app/icon_look.cpp
                                 ${CMAKE_SOURCE_DIR}/app/trophy_looks.cpp)
target_include_directories(app_tests PRIVATE ${CMAKE_SOURCE_DIR})

# The window: 120 frames under Xvfb, then a look at the picture.
if(COBBLETON_WINDOW)
  add_executable(screenshot_check ${CMAKE_CURRENT_LIST_DIR}/screenshot_check.c)
  target_include_directories(screenshot_check PRIVATE /usr/include/stb)
  target_link_libraries(screenshot_check PRIVATE m)
  add_test(NAME app.window_screenshot
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window_test.sh $<TARGET_FILE:cobbleton> $<TARGET_FILE:screenshot_check>
            ${CMAKE_CURRENT_BINARY_DIR}/window_test.png ${CMAKE_CURRENT_BINARY_DIR}/window_test_data)
  set_tests_properties(app.window_screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
  # The upload counter: blocks that wait are not sent to the GPU again.
  add_test(NAME app.window_waiting_blocks_upload_nothing
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window_uploads_test.sh $<TARGET_FILE:cobbleton>)
  set_tests_properties(app.window_waiting_blocks_upload_nothing PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/validate_cli.cmake)

# `play` and `sim` on data folders they cannot use (a plain file, read-only, a full disk), a
# final save that fails, and special files at the save's path: the exit status and the message.
foreach(case plain_file read_only full_disk final_save_fails special_save_files created)
  add_test(NAME app.data_dir_${case}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/data_dir_test.sh $<TARGET_FILE:cobbleton> ${case}
            ${CMAKE_CURRENT_BINARY_DIR}/data_dir_test/${case})
  set_tests_properties(app.data_dir_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# The command as a player runs it: number options, scripts, the log, stop signals, every
# scripted-play example of README.md, and a faulty building file.
foreach(case numbers scripts log sim_sigterm sim_sigint readme faulty_building)
  add_test(NAME app.cli_${case}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh ${case} $<TARGET_FILE:cobbleton> ${CMAKE_SOURCE_DIR}/README.md)
  set_tests_properties(app.cli_${case} PROPERTIES TIMEOUT 120
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endforeach()

# The building editor: a scripted editor run (headless and in a window) makes a building that
# validates and that `cobbleton sim` plays from a progression naming it; and its refusals.
if(COBBLETON_WINDOW)
  set(EDITOR_WINDOW window)
else()
  set(EDITOR_WINDOW none)
endif()
foreach(case made_building_plays progression_line refusals)
  add_test(NAME app.editor_${case}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/editor_test.sh ${case} $<TARGET_FILE:cobbleton> ${CMAKE_SOURCE_DIR}/content
            ${CMAKE_CURRENT_LIST_DIR}/editor_hut.txt ${CMAKE_CURRENT_BINARY_DIR}/editor_hut.png ${EDITOR_WINDOW})
  set_tests_properties(app.editor_${case} PROPERTIES TIMEOUT 180)
endforeach()

# `save export` and `save import` on the command line: messages, exit status, a refused import
# leaving the save as it was.
add_test(NAME app.save_export_import
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/save_cli_test.sh $<TARGET_FILE:cobbleton> ${CMAKE_CURRENT_BINARY_DIR}/save_cli_test)
set_tests_properties(app.save_export_import PROPERTIES TIMEOUT 120
  ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
