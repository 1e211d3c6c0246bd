# The effect synthesizer: its code linked in, and the effects the build made.
quennary_test(test_tools_sfx SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_test.cpp
  LIBRARIES quennary_sfx_lib DEPENDS quennary_assets)
