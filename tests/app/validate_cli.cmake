# The command-line checks of building files: `cobbleton validate` on the files of the building
# file corpus (fuzz/corpus/building_file) and on paths that hold no building file, and
# tools/make_buildings.py's arguments. Each case checks the exit code and one line of output.
set(VALIDATE_CORPUS ${CMAKE_SOURCE_DIR}/fuzz/corpus/building_file)
set(CLI_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/cli_scratch)

# cli_case(NAME CODE TEXT [UNTOUCHED DIR] COMMAND word...)
function(cli_case name code text)
  cmake_parse_arguments(CASE "" "UNTOUCHED" "COMMAND" ${ARGN})
  list(JOIN CASE_COMMAND "|" command)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DEXPECT_CODE=${code} "-DEXPECT_TEXT=${text}"
            "-DUNTOUCHED=${CASE_UNTOUCHED}" -P ${CMAKE_CURRENT_LIST_DIR}/cli_check.cmake)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "COBBLETON_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;COBBLETON_DATA_DIR=${CLI_SCRATCH}/data")
endfunction()

function(validate_case name code text)
  cli_case(app.validate.${name} ${code} "${text}" COMMAND $<TARGET_FILE:cobbleton> validate ${ARGN})
endfunction()

file(GLOB SHIPPED_BUILDINGS ${CMAKE_SOURCE_DIR}/content/Buildings/*.json)
validate_case(shipped_buildings 0 "greathall.json: ok" ${SHIPPED_BUILDINGS})
validate_case(one_cell 0 "valid_one_cell.json: ok" ${VALIDATE_CORPUS}/valid_one_cell.json)
validate_case(hidden_reward 0 "valid_hidden_reward.json: ok" ${VALIDATE_CORPUS}/valid_hidden_reward.json)
validate_case(size_overflow 1 "bad_size_overflow.json: DimensionsX is 11806113; a building has at most 64 cells per side"
  ${VALIDATE_CORPUS}/bad_size_overflow.json)
validate_case(side_too_long 1 "bad_side_too_long.json: DimensionsY is 65; a building has at most 64 cells per side"
  ${VALIDATE_CORPUS}/bad_side_too_long.json)
validate_case(renamed_key 1 [=[bad_renamed_key.json: record 0: BlockID is missing]=] ${VALIDATE_CORPUS}/bad_renamed_key.json)
validate_case(unknown_key 1 [=[bad_renamed_key.json: record 0: key "BlockId" is unknown]=] ${VALIDATE_CORPUS}/bad_renamed_key.json)
validate_case(reward_missing 1 "bad_reward_missing.json: record 0: RewardData is missing"
  ${VALIDATE_CORPUS}/bad_reward_missing.json)
validate_case(reward_not_object 1 "bad_reward_not_object.json: record 0: RewardData is not a JSON object"
  ${VALIDATE_CORPUS}/bad_reward_not_object.json)
validate_case(colour 1 [=[bad_colour.json: record 0: hexColour "zzzz" is not a colour]=] ${VALIDATE_CORPUS}/bad_colour.json)
validate_case(negative_progress 1 "bad_negative_progress.json: record 0: Progress is -5; it cannot be negative"
  ${VALIDATE_CORPUS}/bad_negative_progress.json)
validate_case(duplicate_key 1 [=[bad_duplicate_key.json: record 0: key "GridX" appears more than once]=]
  ${VALIDATE_CORPUS}/bad_duplicate_key.json)
validate_case(missing_dimension 1 "bad_missing_dimension.json: DimensionsX is missing"
  ${VALIDATE_CORPUS}/bad_missing_dimension.json)
validate_case(binary 1 "bad_binary.json: is not a text file" ${VALIDATE_CORPUS}/bad_binary.json)
validate_case(folder 1 "building_file: is a folder" ${VALIDATE_CORPUS})
validate_case(not_found 1 "no_such_building.json: not found" ${VALIDATE_CORPUS}/no_such_building.json)
validate_case(device 1 "/dev/null: is not a regular file" /dev/null)
# One bad file among good ones fails the run and still passes the others.
validate_case(mixed 1 "valid_one_cell.json: ok" ${VALIDATE_CORPUS}/bad_colour.json ${VALIDATE_CORPUS}/valid_one_cell.json)

# tools/make_buildings.py: usage and wrong arguments write nothing; content/ is what it makes.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(MAKE_BUILDINGS ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_buildings.py)
  set(MAKE_OUT ${CLI_SCRATCH}/make_buildings)
  cli_case(tools.make_buildings.help 0 "usage: make_buildings.py" UNTOUCHED ${MAKE_OUT}
    COMMAND ${MAKE_BUILDINGS} --help --out ${MAKE_OUT})
  cli_case(tools.make_buildings.unknown_flag 2 "unrecognized arguments: --frobnicate" UNTOUCHED ${MAKE_OUT}
    COMMAND ${MAKE_BUILDINGS} --frobnicate --out ${MAKE_OUT})
  cli_case(tools.make_buildings.stray_word 2 "unrecognized arguments: content" UNTOUCHED ${MAKE_OUT}
    COMMAND ${MAKE_BUILDINGS} content --out ${MAKE_OUT})
  cli_case(tools.make_buildings.check_of_a_missing_folder 1 "greathall.json: differs" UNTOUCHED ${MAKE_OUT}
    COMMAND ${MAKE_BUILDINGS} --check --out ${MAKE_OUT})
  cli_case(tools.make_buildings.shipped_content_is_current 0 "" COMMAND ${MAKE_BUILDINGS} --check)
endif()
