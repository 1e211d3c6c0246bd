# The score compiler: its code linked in, and the songs the build made.
quennary_test(test_tools_score SOURCES ${CMAKE_CURRENT_LIST_DIR}/score_test.cpp
  LIBRARIES quennary_score_lib DEPENDS quennary_assets)
