# Helpers shared by every folder of the build.

# tess_library(NAME DIR [EXCLUDE regex...] [LIBS ...] [PUBLIC_INCLUDE dir])
# A static library of every .cpp below DIR (re-globbed at build time), or an
# interface library while the folder holds no source yet.
function(tess_library name dir)
  cmake_parse_arguments(T "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex IN LISTS T_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${T_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${T_LIBS})
  endif()
endfunction()

set(TESS_DATATREE ${CMAKE_BINARY_DIR}/datatree)
# The working folder inside the data tree that all three programs share.
set(TESS_WORKDIR ${TESS_DATATREE}/Programs/Simulator/Bin)
set(TESS_LSAN_SUPP ${CMAKE_SOURCE_DIR}/tests/lsan.supp)

# tess_add_test(NAME SOURCES ... [LIBS ...] [XVFB] [TIMEOUT s] [SHARDS n])
# One test program over GoogleTest, run by CTest with the headless environment.
# With SHARDS, CTest runs the program n times side by side, each run taking its
# share of the test cases (GoogleTest's sharding).
function(tess_add_test name)
  cmake_parse_arguments(T "GL;QT;XVFB" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tess_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TESS_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESS_DATATREE="${TESS_DATATREE}"
    TESS_WORKDIR="${TESS_WORKDIR}" TESS_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} datatree)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(env "SDL_AUDIODRIVER=dummy;QT_QPA_PLATFORM=offscreen;EGL_PLATFORM=surfaceless;LIBGL_ALWAYS_SOFTWARE=1;GALLIUM_DRIVER=llvmpipe;LSAN_OPTIONS=suppressions=${TESS_LSAN_SUPP}:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_odr_violation=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(T_XVFB)
    # -noreset: the server would otherwise reset when its last client leaves,
    # and a program that connects again at that moment is refused.
    set(cmd xvfb-run -a -s "-screen 0 1280x720x24 -noreset" $<TARGET_FILE:${name}>)
  else()
    set(cmd ${name})
  endif()
  if(T_SHARDS)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}_${i} COMMAND ${cmd})
      set_tests_properties(${name}_${i} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
      if(T_XVFB)
        set_tests_properties(${name}_${i} PROPERTIES RESOURCE_LOCK xvfb)
      endif()
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${cmd})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
    # xvfb-run -a picks the first free display number; two starting at once can
    # pick the same one, so the tests that need a server take turns.
    if(T_XVFB)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb)
    endif()
  endif()
endfunction()

# tess_add_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program (never run by CTest).
function(tess_add_bench name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE TESS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TESS_DATATREE="${TESS_DATATREE}" TESS_WORKDIR="${TESS_WORKDIR}")
endfunction()

# tess_add_datagen(TARGET): an executable that adds generated files to the data tree;
# it is run as `TARGET <working folder>` after data/ has been copied.
function(tess_add_datagen target)
  set_property(GLOBAL APPEND PROPERTY TESS_DATAGENS ${target})
endfunction()

function(tess_finish_datatree)
  get_property(gens GLOBAL PROPERTY TESS_DATAGENS)
  set(cmds)
  foreach(g IN LISTS gens)
    list(APPEND cmds COMMAND $<TARGET_FILE:${g}> ${TESS_WORKDIR})
  endforeach()
  file(GLOB_RECURSE datafiles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/datatree.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TESS_DATATREE}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${TESS_DATATREE}
    ${cmds}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/datatree.stamp
    DEPENDS ${datafiles} ${gens}
    COMMENT "Laying out the data tree")
  add_custom_target(datatree ALL DEPENDS ${CMAKE_BINARY_DIR}/datatree.stamp)
endfunction()

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt.
macro(tess_add_subfolders)
  file(GLOB _children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_c IN LISTS _children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_c} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_c}/CMakeLists.txt)
      add_subdirectory(${_c})
    endif()
  endforeach()
endmacro()
