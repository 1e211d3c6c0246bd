# The stage compiler's reading of text maps, its code linked in.
quennary_test(test_tools_stage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stage_text_test.cpp ${CMAKE_SOURCE_DIR}/tools/stage/stage_text.cpp)
