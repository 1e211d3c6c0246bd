# The test suite. tests/ mirrors the source folders: the tests of game/ are
# in tests/game/, those of platform/sdl/ in tests/platform/sdl/, those of
# tools/replay/ in tests/tools/replay/. Beside them stand the suites that
# play the whole game: solutions/ (every stage cleared by its script),
# soak/ (seeded random play), ranking_safety/ (the ranking under faults).
#
# Every folder becomes one test program named after its path
# (tests/platform/sdl -> test_platform_sdl). A folder with its own
# tests.cmake builds its tests itself (other libraries, other backends,
# tools); any other folder with sources becomes a program on the core and
# the headless backend.

# quennary_test(NAME SOURCES ... [LIBRARIES ...] [DEPENDS ...] [WORKING_DIRECTORY DIR])
# One GoogleTest program, its tests registered with CTest; they run in the
# calling folder unless told otherwise.
function(quennary_test name)
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY" "SOURCES;LIBRARIES;DEPENDS;DEFINITIONS" ${ARGN})
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QUENNARY_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}"
    QUENNARY_BINARY_DIR="${CMAKE_BINARY_DIR}" ${arg_DEFINITIONS})
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# The core on the headless backend, as most test programs link it (the
# variant file gives the windowed program's constant).
set(QUENNARY_TEST_CORE quennary_core quennary_headless quennary_core)
set(QUENNARY_TEST_VARIANT ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp)

function(quennary_test_folder dir)
  if(EXISTS ${dir}/tests.cmake)
    include(${dir}/tests.cmake)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" name "test_${relative}")
    quennary_test(${name} SOURCES ${sources} ${QUENNARY_TEST_VARIANT} LIBRARIES ${QUENNARY_TEST_CORE})
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      quennary_test_folder(${child})
    endif()
  endforeach()
endfunction()

file(GLOB QUENNARY_TEST_FOLDERS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${QUENNARY_TEST_FOLDERS})
  if(IS_DIRECTORY ${dir})
    quennary_test_folder(${dir})
  endif()
endforeach()

# The programs that prove a frame allocates nothing count every new.
foreach(counted test_shell test_game)
  target_sources(${counted} PRIVATE ${CMAKE_SOURCE_DIR}/tests/counting_allocator.cpp)
endforeach()
