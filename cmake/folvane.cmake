# Helpers shared by every module of the tree.

# folvane_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder; public headers live under include/.
function(folvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(NOT "${FOLVANE_LIBRARY_UNITY_BATCH_SIZE}" STREQUAL "")
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${FOLVANE_LIBRARY_UNITY_BATCH_SIZE})
  endif()
  if(FOLVANE_SHARED_ENGINE_TESTS)
    # The sanitized layers' libraries are compiled position-independent, so that
    # folvane_engine_shared can hold those the engine reaches.
    foreach(folder IN ITEMS engine platform tools)
      string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/${folder}/" folder_at)
      if(folder_at EQUAL 0)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        set_property(GLOBAL APPEND PROPERTY FOLVANE_SHAREABLE_LIBRARIES ${name})
        if(folder STREQUAL "engine")
          set_property(GLOBAL APPEND PROPERTY FOLVANE_ENGINE_LIBRARIES ${name})
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# folvane_engine_shared_library(): with FOLVANE_SHARED_ENGINE_TESTS, one shared library
# holding every engine library and every library of the tree that they link, for the
# engine's test programs. Each test program links it in place of the static libraries: a
# test program under the sanitizers carries the whole engine, and its static link wrote
# hundreds of megabytes for each of the engine's test programs; the shared library is
# written once. The programs and the other tests keep the static libraries: each of their
# test cases is a process, which would relocate the shared library's pointers at its start.
# A library of position-dependent code, which no shared library can hold, is named in the
# global property FOLVANE_ENGINE_SHARED_LEAVES and left out of this library's link (its
# users test the target property FOLVANE_ENGINE_SHARED): each test program links it.
function(folvane_engine_shared_library)
  if(NOT FOLVANE_SHARED_ENGINE_TESTS)
    return()
  endif()
  get_property(shareable GLOBAL PROPERTY FOLVANE_SHAREABLE_LIBRARIES)
  get_property(pending GLOBAL PROPERTY FOLVANE_ENGINE_LIBRARIES)
  get_property(leaves GLOBAL PROPERTY FOLVANE_ENGINE_SHARED_LEAVES)
  set(members)
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST members)
      continue()
    endif()
    list(APPEND members ${library})
    get_target_property(links ${library} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      if(link IN_LIST shareable)
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(archives)
  foreach(library IN LISTS members)
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  set(source "${CMAKE_BINARY_DIR}/folvane_engine_shared.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The engine's libraries, linked whole into one shared library.\n")
  add_library(folvane_engine_shared SHARED "${source}")
  set_target_properties(folvane_engine_shared PROPERTIES FOLVANE_ENGINE_SHARED ON)
  target_link_options(folvane_engine_shared PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive)
  target_link_libraries(folvane_engine_shared PRIVATE ${members} INTERFACE ${leaves})
endfunction()

# The socket of the test run's epubcheck server (src/utils/mod/testing/epubcheck), one for
# each build tree: a local socket's name must be short, so it is in the temporary folder.
string(MD5 folvane_tree_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${folvane_tree_hash}" 0 12 folvane_tree_hash)
set(FOLVANE_EPUBCHECK_SOCKET "/tmp/folvane-epubcheck-${folvane_tree_hash}.sock")

# folvane_test(NAME SOURCES ... DEPS ... [LABEL unit|integration|e2e] [TIMEOUT s] [WHOLE]
#              [EPUBCHECK] [DEFINES NAME=value ...] [INCLUDES dir ...])
# A GoogleTest executable whose cases are registered with ctest one by one. WHOLE registers
# it as one test instead, for cases that share a costly set-up (made once per process), with
# TIMEOUT for the whole run. EPUBCHECK: its cases check EPUB files, through the test run's
# epubcheck server, which ctest starts before the first of them. Without tests in the build
# it defines nothing, so everything a test needs is said here.
function(folvane_test name)
  if(NOT FOLVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WHOLE;EPUBCHECK" "LABEL;TIMEOUT" "SOURCES;DEPS;DEFINES;INCLUDES" ${ARGN})
  set(checker_properties)
  if(ARG_EPUBCHECK)
    set(checker_properties FIXTURES_REQUIRED folvane_epubcheck
      ENVIRONMENT "FOLVANE_EPUBCHECK_SOCKET=${FOLVANE_EPUBCHECK_SOCKET}")
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/engine/" engine_at)
  set(shared_engine)
  if(FOLVANE_SHARED_ENGINE_TESTS AND engine_at EQUAL 0)
    # First on the link line, so that the static libraries of DEPS add nothing it holds.
    set(shared_engine folvane_engine_shared)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${shared_engine} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  if(FOLVANE_SANITIZE_ENGINE)
    # The code under test carries the checks; the tests' own code, mostly the test
    # framework's macros, would take twice as long to compile with them for little gain.
    target_compile_options(${name} PRIVATE -fno-sanitize=address,undefined)
  endif()
  if(FOLVANE_SANITIZE_ENGINE AND engine_at EQUAL 0)
    # The engine's frames are larger under the checks: tests that size a stack ask this.
    target_compile_definitions(${name} PRIVATE FOLVANE_SANITIZED_ENGINE=1)
    # Under the sanitizers an engine test binary runs whole, all its tests in one process, so
    # that a fault one test leaves for the next (a double free, state carried over) shows;
    # they are the longest tests, so ctest starts them first.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL};whole" TIMEOUT 1800 COST 1000
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
    return()
  endif()
  if(ARG_WHOLE)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL};whole" TIMEOUT ${ARG_TIMEOUT} COST 1000
      ${checker_properties})
    return()
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ${checker_properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# folvane_test_runs(TARGET PROGRAM ...): the test runs these programs of the build, so they
# are built before it is linked. Its own sources compile without waiting for them (a
# target-level dependency would hold them back until the programs are linked, at the end
# of the build).
function(folvane_test_runs target)
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${program}>")
  endforeach()
endfunction()

# folvane_program_allocator(TARGET ...): these programs allocate through mimalloc. Their
# layout threads allocate and free many small objects at once, and glibc's arenas make
# them wait on each other's locks and on the kernel: a book's PDF export takes a third
# less time with it; program_allocator.cpp sets how long it keeps freed memory and how it
# commits a thread's memory. Under the sanitizers, which bring an allocator of their own,
# the programs keep that one.
function(folvane_program_allocator)
  if(FOLVANE_ASAN OR FOLVANE_SANITIZE_ENGINE)
    return()
  endif()
  find_package(mimalloc 2.0 CONFIG REQUIRED)
  foreach(target IN LISTS ARGN)
    # The C++ library is named before mimalloc, so that the loader finds the C++ library's
    # symbols, two thousand of which it looks up for the C++ library itself at every start,
    # one object sooner. mimalloc still comes before the C library, whose allocation
    # functions it replaces, and the program defines its own operator new and delete
    # (program_allocator.cpp), which come before any library's.
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" stdc++ "-Wl,--pop-state" mimalloc)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/runtime/src/program_allocator.cpp)
  endforeach()
endfunction()

# folvane_program_formatting(TARGET ...): these programs carry the formatting library's
# compiled part (platform/runtime/src/program_formatting.cpp) instead of loading its shared
# object: one object fewer for the loader to map and relocate at every start, and one fewer
# for every other object's symbols to be looked up in. Linked with --as-needed, a program
# then does not name the shared object; the build fails when it still does.
function(folvane_program_formatting)
  get_target_property(kind fmt::fmt TYPE)
  if(NOT kind STREQUAL "SHARED_LIBRARY")
    return()
  endif()
  get_target_property(shared fmt::fmt LOCATION)
  find_program(FOLVANE_PYTHON3 python3 REQUIRED)
  set(source "${PROJECT_SOURCE_DIR}/platform/runtime/src/program_formatting.cpp")
  # The library's own definitions, apart from the program's code.
  set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  foreach(target IN LISTS ARGN)
    target_sources(${target} PRIVATE "${source}")
    target_link_options(${target} PRIVATE -Wl,--as-needed)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${FOLVANE_PYTHON3} "${PROJECT_SOURCE_DIR}/cmake/lazy_stubs.py" absent --readelf "${CMAKE_READELF}"
              --program "$<TARGET_FILE:${target}>" --lazy "${shared}"
      VERBATIM)
  endforeach()
endfunction()

# folvane_lazy_libraries(TARGET LAZY name... EAGER name...): the program loads the LAZY
# libraries at its first call into each, not at start-up: a command that never reaches a
# library never pays for mapping it and binding its symbols (the loader's work grows with
# the number of libraries and of their symbols). cmake/lazy_stubs.py writes an entry stub
# for every function they export; platform/runtime/src/lazy_libraries.cpp opens the library
# at the first call. Functions the EAGER libraries (those the program loads at start-up, by
# link name or file name) also export are left to the loader; a name may also be a shared
# library target of the build. The build fails when the program still names a LAZY library,
# which a reference to data of the library (a variable, a vtable, a typeinfo) causes: only
# the loader can bind those. On other processors than x86-64 the libraries are linked as
# usual.
function(folvane_lazy_libraries target)
  cmake_parse_arguments(ARG "" "" "LAZY;EAGER" ${ARGN})
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64" OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  find_program(FOLVANE_PYTHON3 python3 REQUIRED)
  set(built)
  foreach(kind IN ITEMS LAZY EAGER)
    set(${kind}_files)
    foreach(name IN LISTS ARG_${kind})
      if(TARGET ${name})
        get_target_property(imported ${name} IMPORTED)
        if(NOT imported)
          # A lazy library of the build is opened where it was built (see lazy_stubs.py),
          # which suits the tests' fixtures, not an installed program.
          if(kind STREQUAL "LAZY")
            list(APPEND ${kind}_files "@$<TARGET_FILE:${name}>")
          else()
            list(APPEND ${kind}_files "$<TARGET_FILE:${name}>")
          endif()
          list(APPEND built ${name})
          continue()
        endif()
      endif()
      if(name MATCHES "\\.so")
        find_library(found NAMES ${name} NO_CACHE REQUIRED)
      else()
        find_library(found NAMES ${name} NO_CACHE REQUIRED NAMES_PER_DIR)
      endif()
      list(APPEND ${kind}_files "${found}")
      unset(found)
    endforeach()
  endforeach()
  list(TRANSFORM LAZY_files REPLACE "^@" "" OUTPUT_VARIABLE built_files)
  list(APPEND built_files ${EAGER_files})
  set(stubs "${CMAKE_CURRENT_BINARY_DIR}/${target}_lazy_stubs.cpp")
  set(script "${PROJECT_SOURCE_DIR}/cmake/lazy_stubs.py")
  add_custom_command(
    OUTPUT "${stubs}"
    COMMAND ${FOLVANE_PYTHON3} "${script}" stubs --out "${stubs}" --nm "${CMAKE_NM}" --readelf "${CMAKE_READELF}"
            --lazy ${LAZY_files} --eager ${EAGER_files}
    DEPENDS "${script}" ${built_files} ${built}
    COMMENT "Writing the entry stubs of ${target}'s libraries loaded at first call"
    VERBATIM)
  set_source_files_properties("${stubs}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${target} PRIVATE "${stubs}" "${PROJECT_SOURCE_DIR}/platform/runtime/src/lazy_libraries.cpp")
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  target_compile_definitions(${target} PRIVATE FOLVANE_LAZY_LIBRARIES=1)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${FOLVANE_PYTHON3} "${script}" check --readelf "${CMAKE_READELF}" --program "$<TARGET_FILE:${target}>"
            --lazy ${LAZY_files}
    VERBATIM)
endfunction()
