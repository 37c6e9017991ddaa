# Helpers shared by every folder of the build.

# Each library shows the libraries above it its own headers only: its folder is
# mirrored (by symbolic links, without the sub-folders that are libraries of
# their own) under ${CMAKE_BINARY_DIR}/include/NAME, and that mirror is its one
# public include folder. An include spelled "engine/course/Stage.h" is thus
# found by the run engine and the libraries linked above it, and by nothing
# below it: a back edge fails to compile. The source root itself is nobody's
# include folder.
function(tess_expose_headers name dir)
  set(excludes ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(mirror ${root}/${rel})
  # Links only: removing them never touches the sources.
  file(REMOVE_RECURSE ${root})
  get_filename_component(parent ${mirror} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  set(kept)
  set(dropped FALSE)
  foreach(child IN LISTS children)
    set(skip FALSE)
    foreach(ex IN LISTS excludes)
      if("${child}/" MATCHES "${ex}")
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      set(dropped TRUE)
    else()
      list(APPEND kept ${child})
    endif()
  endforeach()
  if(NOT dropped)
    file(CREATE_LINK ${dir} ${mirror} SYMBOLIC)
  else()
    file(MAKE_DIRECTORY ${mirror})
    foreach(child IN LISTS kept)
      get_filename_component(leaf ${child} NAME)
      file(CREATE_LINK ${child} ${mirror}/${leaf} SYMBOLIC)
    endforeach()
  endif()
  set(TESS_EXPOSED_INCLUDE ${root} PARENT_SCOPE)
endfunction()

# tess_library(NAME DIR [EXCLUDE regex...] [LIBS ...])
# A static library of every .cpp below DIR (re-globbed at build time), or an
# interface library while the folder holds no source yet. EXCLUDE drops the
# sources (and the headers) of sub-folders that belong to other libraries.
function(tess_library name dir)
  cmake_parse_arguments(T "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex IN LISTS T_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  tess_expose_headers(${name} ${dir} ${T_EXCLUDE})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${TESS_EXPOSED_INCLUDE})
    target_link_libraries(${name} PUBLIC ${T_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TESS_EXPOSED_INCLUDE})
    target_link_libraries(${name} INTERFACE ${T_LIBS})
  endif()
endfunction()

# Programs, tests, benchmarks and tools are leaves: they see the headers of the
# libraries they link, and their own folders ("tests/...", "tools/...").
set(TESS_LEAF_INCLUDE ${CMAKE_BINARY_DIR}/include/leaves)
file(REMOVE_RECURSE ${TESS_LEAF_INCLUDE})
file(MAKE_DIRECTORY ${TESS_LEAF_INCLUDE})
foreach(leaf tests tools bench)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${leaf} ${TESS_LEAF_INCLUDE}/${leaf} SYMBOLIC)
endforeach()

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
  target_include_directories(${name} PRIVATE ${TESS_LEAF_INCLUDE})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tess_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TESS_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESS_DATATREE="${TESS_DATATREE}"
    TESS_WORKDIR="${TESS_WORKDIR}" TESS_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} datatree)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # intercept_tls_get_addr=0: the sanitizer's tracking of dynamically loaded
  # libraries' thread-local blocks guesses a block's size from the bytes before
  # it; when the software renderer's compiler library gets a block that starts
  # 16 bytes into a page, it reads a heap header as a size and the leak check
  # crashes at exit scanning that range. Our own code's thread-locals are in
  # the static block, which is still scanned.
  set(env "SDL_AUDIODRIVER=dummy;QT_QPA_PLATFORM=offscreen;EGL_PLATFORM=surfaceless;LIBGL_ALWAYS_SOFTWARE=1;GALLIUM_DRIVER=llvmpipe;LSAN_OPTIONS=suppressions=${TESS_LSAN_SUPP}:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_odr_violation=0:intercept_tls_get_addr=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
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
  target_include_directories(${name} PRIVATE ${TESS_LEAF_INCLUDE})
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
