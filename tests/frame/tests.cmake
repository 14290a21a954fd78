# Replays the save file fuzz corpus (seeds and any kept findings) through the reader.
add_test(NAME save_file_corpus_replay
  COMMAND frame_tests --gtest_filter=SaveFileCorpus.EveryFileIsReadOrRefused)
set_tests_properties(save_file_corpus_replay PROPERTIES
  ENVIRONMENT "COBBLETON_SAVE_CORPUS=${CMAKE_SOURCE_DIR}/fuzz/corpus/save_file")
