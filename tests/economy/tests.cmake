# Four hours of play with the starting builders, twice: the same summary, and upgrades bought
# and levels gained on the way. A second or two per run.
add_test(NAME economy.sim_four_hours_twice
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sim_twice.sh $<TARGET_FILE:cobbleton>)
set_tests_properties(economy.sim_four_hours_twice PROPERTIES TIMEOUT 900 LABELS long
  ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
