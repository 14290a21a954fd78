# The simulator's runner is part of the command; its tests compile it in.
target_sources(builders_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/sim_run.cpp ${CMAKE_SOURCE_DIR}/app/autoplayer.cpp
  ${CMAKE_SOURCE_DIR}/app/away_player.cpp ${CMAKE_SOURCE_DIR}/app/bonus_player.cpp ${CMAKE_SOURCE_DIR}/app/store_shopper.cpp
  ${CMAKE_SOURCE_DIR}/app/balance_report.cpp ${CMAKE_SOURCE_DIR}/app/report_files.cpp ${CMAKE_SOURCE_DIR}/app/report_plots.cpp
  ${CMAKE_SOURCE_DIR}/app/trophy_viewer.cpp)
# ... with its look at the statistics, and the import of a save that continues a game.
target_sources(builders_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/stats_reader.cpp ${CMAKE_SOURCE_DIR}/app/game_setup.cpp
  ${CMAKE_SOURCE_DIR}/app/save_import.cpp)

# Four hours of play, twice as the roster and slots decide and twice with 20 builders: at least
# one building finished, and the same summary both times (wall time aside).
add_test(NAME builders.sim_four_hours_twice
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sim_twice.sh $<TARGET_FILE:cobbleton>)
set_tests_properties(builders.sim_four_hours_twice PROPERTIES TIMEOUT 900 LABELS long
  ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")

# `--builders` is bounded (a thousand) with a message, for `sim` and `play` alike.
add_test(NAME builders.builder_count_bound
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/builder_count_bound.sh $<TARGET_FILE:cobbleton>)
set_tests_properties(builders.builder_count_bound PROPERTIES TIMEOUT 60
  ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
