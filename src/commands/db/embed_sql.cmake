# Writes the migration texts into one header of string constants, byte for byte, so
# that their checksums are those of the files. Run as:
#   cmake -DOUTPUT=<header> -DINPUTS=<a.sql;b.sql;...> -P embed_sql.cmake
set(delimiter "folvane_sql")
set(body "// Generated from the migration texts; do not edit.\n#pragma once\n\n#include <string_view>\n\n")
string(APPEND body "namespace folvane::commands::db::embedded {\n\n")
foreach(input IN LISTS INPUTS)
  get_filename_component(stem "${input}" NAME_WE)
  file(READ "${input}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} contains the raw-string delimiter")
  endif()
  string(APPEND body "inline constexpr std::string_view sql_${stem} = R\"${delimiter}(${text})${delimiter}\";\n\n")
endforeach()
string(APPEND body "} // namespace folvane::commands::db::embedded\n")
# Rewrite only on change, so that unchanged texts do not rebuild their users.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${body}")
  file(WRITE "${OUTPUT}" "${body}")
endif()
