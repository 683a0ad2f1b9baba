# Helpers shared by the module folders.

# tarnwick_grouped_library(<name> FOLDERS <folders...>): one static library of the folder's sources at its
# top and in each of its role folders, every one of them on the include path so that headers are named by
# file alone and a file moves between folders without touching its includers.
function(tarnwick_grouped_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(includes ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
    list(APPEND includes ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
endfunction()

# tarnwick_tests(<name> LIBS <libs...>): one GoogleTest program from the folder's tests/*.cpp.
function(tarnwick_tests name)
  if(NOT TARNWICK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest TestMain GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tarnwick_qt_target(<target>): moc and rcc for a target whose sources are globbed. Ninja's moc step
# does not notice a header added to an existing build folder (CMake before 3.27 leaves the list of sources
# out of its dependencies), so when the list changes its stamp is removed and moc runs again.
function(tarnwick_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  get_target_property(sources ${target} SOURCES)
  string(JOIN "\n" listing ${sources})
  set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${listing_file})
    file(READ ${listing_file} previous)
  endif()
  if(NOT previous STREQUAL listing)
    file(WRITE ${listing_file} "${listing}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# tarnwick_ui_library(<name> LIBS <libs...>): the folder's Qt sources (ui/*.cpp, ui/*.h, ui/*.qrc) as
# one static library. Core targets never link Qt; only these and the programs do. Without TARNWICK_GUI
# (the fuzz build) neither these nor their tests exist.
function(tarnwick_ui_library name)
  if(NOT TARNWICK_GUI)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
  add_library(${name} STATIC ${sources})
  tarnwick_qt_target(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/ui)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Widgets)
endfunction()

# tarnwick_ui_tests(<name> [DIR <dir>] LIBS <libs...>): one GoogleTest program from <dir>/*.cpp (default
# ui/tests) with a QApplication on the offscreen platform; screenshots go to <build>/screens.
function(tarnwick_ui_tests name)
  if(NOT TARNWICK_TESTS OR NOT TARNWICK_GUI)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ui/tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  tarnwick_qt_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} WidgetsTestMain GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tarnwick_fuzzer(<name> LIBS <libs...>): one libFuzzer target from the folder's fuzz/<name>.cpp (clang,
# with -DTARNWICK_FUZZ=ON; scripts/test.d/fuzz-readers.sh builds and runs them).
function(tarnwick_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} fuzz/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

# tarnwick_bench(<name> SOURCES <files...> LIBS <libs...>): one Google Benchmark program of the folder,
# built by every build but the fuzzing one wherever the library is installed, and run by hand from the
# folder's build directory (build/default/<folder>/<name> in the release build); ctest does not run it.
function(tarnwick_bench name)
  if(TARNWICK_FUZZ)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
