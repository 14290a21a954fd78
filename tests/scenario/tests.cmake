# Scripted play drives the game through the command's script runner, compiled in here.
target_sources(scenario_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/play_script.cpp)
