# check-layers.cmake - writes the target graph CMake resolved, for scripts/check-layers.
#
# scripts/check-layers configures the tree with this file as CMAKE_PROJECT_INCLUDE. After
# the top-level CMakeLists.txt has run (every add_subdirectory done, every variable
# expanded, every late target_link_libraries applied) it writes, one line per fact, each
# target's type, folder, sources, include folders and links as CMake holds them, to the
# file named by FOLVANE_LAYER_GRAPH. Generator expressions are left in; the script reads
# the target names inside them, so a link that only some configurations make is seen.
#
# Line format (fields separated by a tab): target NAME TYPE SOURCE_DIR, then
# PROPERTY NAME VALUE for SOURCES, LINK_LIBRARIES, INTERFACE_LINK_LIBRARIES,
# INCLUDE_DIRECTORIES and INTERFACE_INCLUDE_DIRECTORIES (VALUE a CMake list).

get_property(folvane_layer_graph_armed GLOBAL PROPERTY FOLVANE_LAYER_GRAPH_ARMED)
if(folvane_layer_graph_armed OR NOT FOLVANE_LAYER_GRAPH)
  return()
endif()
set_property(GLOBAL PROPERTY FOLVANE_LAYER_GRAPH_ARMED TRUE)

function(folvane_layer_graph_directory dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(APPEND "${FOLVANE_LAYER_GRAPH}" "target\t${target}\t${type}\t${source_dir}\n")
    set(properties INTERFACE_LINK_LIBRARIES INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties SOURCES LINK_LIBRARIES INCLUDE_DIRECTORIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(value ${target} ${property})
      if(value)
        file(APPEND "${FOLVANE_LAYER_GRAPH}" "${property}\t${target}\t${value}\n")
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    folvane_layer_graph_directory("${subdirectory}")
  endforeach()
endfunction()

function(folvane_layer_graph_write)
  file(WRITE "${FOLVANE_LAYER_GRAPH}" "")
  folvane_layer_graph_directory("${CMAKE_SOURCE_DIR}")
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL folvane_layer_graph_write)
