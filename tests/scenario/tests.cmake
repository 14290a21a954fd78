# Scripted play drives the game through the command's script runner, compiled in here.
target_sources(scenario_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/play_script.cpp)
# The options panel imports through the command itself, run as a process of its own.
target_sources(scenario_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/save_import.cpp ${CMAKE_SOURCE_DIR}/app/game_setup.cpp)
target_compile_definitions(scenario_tests PRIVATE COBBLETON_PROGRAM="$<TARGET_FILE:cobbleton>")
add_dependencies(scenario_tests cobbleton)
