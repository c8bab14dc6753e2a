# Embeds files in the program, byte for byte, as string constants of one header.
#
# Included from a CMakeLists.txt it defines
#   folvane_embed_texts(OUTPUT <header> NAMESPACE <ns> [SHA384] FILES <file>...)
# which generates <header> at build time. The header holds, in namespace <ns>, one
# `std::string_view` per file, named after the file with every character that cannot
# be in a name turned into "_" ("kdp-5.5x8.5.json" -> text_kdp_5_5x8_5_json), and
# `all`, an array of them in the order the files were given. With SHA384, each text
# also has its digest, `<name>_sha384`, 48 bytes, so the program need not compute it.
# Run as a script (cmake -DOUTPUT=... -DNAMESPACE=... -DINPUTS=a;b [-DSHA384=ON]
# -P embed_texts.cmake) it writes the header.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(FOLVANE_EMBED_TEXTS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
  function(folvane_embed_texts)
    cmake_parse_arguments(ARG "SHA384" "OUTPUT;NAMESPACE" "FILES" ${ARGN})
    add_custom_command(
      OUTPUT ${ARG_OUTPUT}
      COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} -DNAMESPACE=${ARG_NAMESPACE} "-DINPUTS=${ARG_FILES}"
              -DSHA384=${ARG_SHA384} -P ${FOLVANE_EMBED_TEXTS_SCRIPT}
      DEPENDS ${ARG_FILES} ${FOLVANE_EMBED_TEXTS_SCRIPT}
      COMMENT "Embedding ${ARG_NAMESPACE}"
      VERBATIM)
  endfunction()
  return()
endif()

set(body "// Generated from the embedded text files; do not edit.\n#pragma once\n\n")
string(APPEND body "#include <array>\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n\n")
set(names "")
list(LENGTH INPUTS count)
foreach(input IN LISTS INPUTS)
  get_filename_component(file_name "${input}" NAME)
  string(MAKE_C_IDENTIFIER "text_${file_name}" name)
  # Read as hexadecimal and written as escapes: a text read plainly loses its CRs, and
  # the compiler would turn a CR LF inside a literal into LF. Every byte is escaped, so
  # no escape can run on into a following digit.
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  # The length is the array's, not the first NUL's.
  string(APPEND body "inline constexpr char ${name}_bytes[] = \"${escaped}\";\n")
  string(APPEND body "inline constexpr std::string_view ${name}{${name}_bytes, sizeof ${name}_bytes - 1};\n")
  if(SHA384)
    file(SHA384 "${input}" digest)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${digest}")
    string(APPEND body "inline constexpr std::array<unsigned char, 48> ${name}_sha384{${bytes}};\n")
  endif()
  string(APPEND body "\n")
  list(APPEND names "${name}")
endforeach()
list(JOIN names ", " joined)
string(APPEND body "inline constexpr std::array<std::string_view, ${count}> all = {${joined}};\n\n")
string(APPEND body "} // namespace ${NAMESPACE}\n")
# Rewrite only on change, so that unchanged texts do not rebuild their users.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${body}")
  file(WRITE "${OUTPUT}" "${body}")
endif()
