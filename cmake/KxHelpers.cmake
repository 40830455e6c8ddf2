# Shared build rules: every library and test of the project goes through these,
# so warnings, include paths and test environment stay the same everywhere.

set(KX_WARNINGS -Wall -Wextra -Winvalid-pch)

# Qt's and GoogleTest's headers dominate compile time. They are precompiled
# once per kind of target (Qt Core only, Qt Widgets, tests) in a small target
# of their own that the others reuse; -Winvalid-pch makes a precompiled
# header that stops matching a target's flags a warning instead of a
# silently slower build.
set(KX_PCH_DIR ${PROJECT_SOURCE_DIR}/cmake)

function(kx_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} STATIC ${KX_PCH_DIR}/pch.cpp)
  # It declares no Qt object: no moc step.
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

kx_pch_target(kx_core_pch HEADERS ${KX_PCH_DIR}/pch.h LIBS Qt6::Core)
kx_pch_target(kx_widgets_pch
  HEADERS ${KX_PCH_DIR}/pch.h ${KX_PCH_DIR}/widgets_pch.h
  LIBS Qt6::Widgets)
kx_pch_target(kx_test_pch
  HEADERS ${KX_PCH_DIR}/pch.h ${KX_PCH_DIR}/widgets_pch.h ${KX_PCH_DIR}/test_pch.h
  LIBS Qt6::Widgets GTest::gtest GTest::gmock)
# Qt Test's headers without its link: the folders it names in a macro of each
# target that links it would make the header fit that target alone.
target_include_directories(kx_test_pch SYSTEM PRIVATE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(kx_test_pch PRIVATE QT_TESTLIB_LIB)

# The fuzzer's coverage instrumentation, which the libraries a fuzz target
# links carry so that it can steer into them (see fuzz/CMakeLists.txt). The
# tests, tools and the libraries no fuzz target reaches go without it: it
# would lengthen their compiles by a quarter and steer nothing. These are the
# flags clang's -fsanitize=fuzzer-no-link stands for on Linux: the coverage,
# and the string and memory comparisons kept as calls, which the fuzzer
# watches. Spelled out, they leave the language options as they are, so the
# instrumented libraries take the precompiled headers of the others instead
# of two of their own.
set(KX_FUZZ_INSTRUMENTATION
  -fsanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table,stack-depth
  -fno-builtin-bcmp -fno-builtin-memcmp -fno-builtin-memmem -fno-builtin-strcasecmp
  -fno-builtin-strcasestr -fno-builtin-strcmp -fno-builtin-strncasecmp -fno-builtin-strncmp
  -fno-builtin-strstr)

# A unity build compiles each library and test executable as a few large
# translation units instead of one per file, which parses the Qt headers and
# emits their inline code a fraction as often: the run command's first build
# and the test command take a fraction of the time. Files whose file-local
# names clash with another file's, or whose names would be looked up in
# another file's namespace, stay out of the batches (paths relative to the
# source root).
option(KX_UNITY_BUILD "Compile the libraries and tests as unity batches" OFF)
set(KX_UNITY_APART
  bandreport/engine/brstandardpreview.cpp
  cashbook/recordlist/editintooutmoneyform.cpp
  cashbook/subjects/moneyaccountform.cpp
  cashbook/statistics/moneyintooutqueryform.cpp
  cashbook/records/recordentryrules.cpp
  cashbook/subjects/selectmoneytypeform.cpp
  frame/admin/repair/datarebuildform.cpp
  frame/admin/users/userformrules.cpp
  frame/admin/users/userrightsboxes.cpp
  platform/sys/numberformat.cpp
  tablereport/export/excelplacement.cpp
  tablereport/model/reportcontrol.cpp
  tablereport/catalogue/saveprinttableform.cpp)

function(kx_unity_batches name)
  # Thirty-two files a batch: the shared headers' inline code is emitted a
  # quarter as often as with CMake's eight, which takes a fifth off the
  # compiles.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  # GCC takes a batched file for a header and warns of every class of it that
  # holds a file-local type; in one translation unit that is no hazard.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_target_property(sources ${name} SOURCES)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    if(path IN_LIST KX_UNITY_APART)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kx_use_pch(<target> <core-only>)
# Gives the target the precompiled header of its kind: Qt Core only when
# core-only is true, else Qt Widgets.
function(kx_use_pch name core_only)
  if(core_only)
    target_precompile_headers(${name} REUSE_FROM kx_core_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM kx_widgets_pch)
  endif()
endfunction()

# kx_library(<name> [QT_CORE_ONLY] SOURCES ... DEPS ...)
# QT_CORE_ONLY: the library uses no Qt module with windows.
# A folder without sources yet becomes an interface library, so that
# dependants can link it before its first file lands.
function(kx_library name)
  cmake_parse_arguments(ARG "QT_CORE_ONLY" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${KX_WARNINGS})
    kx_use_pch(${name} ${ARG_QT_CORE_ONLY})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(KX_UNITY_BUILD)
      kx_unity_batches(${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kx_program(<name> [QT_CORE_ONLY] SOURCES ... LIBS ...)
# One executable of the program or its tools, compiled with the precompiled
# header of its kind as the libraries are.
function(kx_program name)
  cmake_parse_arguments(ARG "QT_CORE_ONLY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  kx_use_pch(${name} ${ARG_QT_CORE_ONLY})
endfunction()

# kx_test_library(<name> SOURCES ... LIBS ...)
# A fixture several test executables share, compiled once.
function(kx_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} kx_testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM kx_test_pch)
endfunction()

# kx_test_batches(<name> <sources-variable>)
# The unity batches of a test executable, made here rather than by CMake:
# CMake links its batches in reverse and the files kept apart after them,
# which would change the order the cases register and run in, and so which
# shard runs which case. Here each batch holds consecutive files of the list
# and takes their place in it, so the cases run in the order of the list as
# in a build without batches. The batched files stay in the target, not
# compiled, for moc and the editors. Sixty-four files a batch, which makes
# every test executable one batch: the inline code of the shared headers is
# emitted once per executable, which takes an eighth off the compiles of the
# two largest, and a two-core machine still has enough batches to keep both
# cores busy.
function(kx_test_batches name sources_var)
  set(size 64)
  set(compiled)
  set(batch)
  set(index 0)
  # The empty item after the list ends the last batch.
  foreach(source IN LISTS ${sources_var} ITEMS "")
    set(apart ON)
    if(source)
      get_filename_component(path ${source} ABSOLUTE)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      if(NOT relative IN_LIST KX_UNITY_APART)
        set(apart OFF)
      endif()
    endif()
    list(LENGTH batch length)
    if(length GREATER 0 AND (apart OR length EQUAL size))
      set(content "// Generated by the build: one unity batch of ${name}.\n")
      foreach(member IN LISTS batch)
        string(APPEND content "#include \"${member}\"\n")
      endforeach()
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND compiled ${file})
      math(EXPR index "${index} + 1")
      set(batch)
    endif()
    if(NOT apart)
      list(APPEND batch ${path})
      set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    list(APPEND compiled ${source})
  endforeach()
  set(${sources_var} ${compiled} PARENT_SCOPE)
endfunction()

# kx_test(<name> SOURCES ... LIBS ... [ENVIRONMENT <VAR=value>] [SHARDS <n>]
#         [COST <seconds>] [LAUNCHER <command> ...])
# One GoogleTest executable; the shared test main gives every run a private
# configuration folder, the offscreen platform and the schema and fixture
# folders, so no test touches the user's own settings or needs a display.
# ENVIRONMENT sets one variable for every test of the executable.
# The executable is one CTest test that runs all its cases in one process
# (starting a process per case cost more than most cases do); it prints only
# the cases that fail, by name, and the totals. SHARDS splits a long one
# into n tests that run every n-th case each, so that a parallel run does
# not end waiting on it alone; COST, about the seconds all its cases take
# one after another, lets the long ones start first. LAUNCHER runs the
# executable, given as its last argument (e.g. on a display of its own).
function(kx_test name)
  cmake_parse_arguments(ARG "" "ENVIRONMENT;SHARDS;COST" "SOURCES;LIBS;LAUNCHER" ${ARGN})
  if(KX_UNITY_BUILD)
    kx_test_batches(${name} ARG_SOURCES)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  if(KX_UNITY_BUILD)
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kx_testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM kx_test_pch)
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  # A clean build has no timings of its own, so CTest would start the tests
  # in the order they are listed: the given cost, shared by the shards,
  # starts the long ones first, so that none started last leaves the other
  # cores waiting.
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  math(EXPR cost "${ARG_COST} / ${ARG_SHARDS}")
  foreach(shard RANGE ${last})
    set(test ${name})
    set(environment ${ARG_ENVIRONMENT})
    if(ARG_SHARDS GREATER 1)
      set(test ${name}.${shard})
      list(APPEND environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard})
    endif()
    add_test(NAME ${test} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}> --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES TIMEOUT 1200 COST ${cost})
    if(environment)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endif()
  endforeach()
endfunction()

# kx_bench(<name> SOURCES ... LIBS ...)
# The Qt Widgets precompiled header serves every benchmark, also those that
# need Qt Core only: it holds Qt Core's headers too. Each takes Qt Widgets'
# include folders and definitions, as the header was made with them. Each
# is also a test, <name>.smoke: its smoke pass, which fails when it ends
# badly or prints no ratio, or still runs after two minutes (it takes
# seconds on its smallest data).
function(kx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Widgets benchmark::benchmark)
  target_precompile_headers(${name} REUSE_FROM kx_widgets_pch)
  add_test(NAME ${name}.smoke
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/benchsmoke.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name}.smoke PROPERTIES TIMEOUT 120 LABELS benchsmoke)
endfunction()
