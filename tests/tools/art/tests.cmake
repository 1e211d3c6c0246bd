# The art compiler's raster library: shapes, coverage, text and PNG output.
quennary_test(test_tools_art SOURCES ${CMAKE_CURRENT_LIST_DIR}/raster_test.cpp LIBRARIES quennary_art_lib)
