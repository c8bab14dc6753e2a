# folvane_wasm_fixtures(TARGET OUTPUT_DIR [ALL] SOURCES a.wat b.wat ...)
# Turns WebAssembly text fixtures into binary modules at build time with wabt's wat2wasm:
# each SOURCE becomes OUTPUT_DIR/<name>.wasm, all of them made by the custom target
# TARGET (part of the default build with ALL). Relaxed SIMD is accepted so that a fixture can show that the engine refuses
# it; the other proposals keep the assembler's defaults.
function(folvane_wasm_fixtures target output_dir)
  cmake_parse_arguments(ARG "ALL" "" "SOURCES" ${ARGN})
  find_program(WAT2WASM wat2wasm)
  if(NOT WAT2WASM)
    message(FATAL_ERROR "wat2wasm is missing: install the Debian package wabt (scripts/install-deps)")
  endif()
  set(outputs "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    get_filename_component(input "${source}" ABSOLUTE)
    set(output "${output_dir}/${name}.wasm")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
      COMMAND "${WAT2WASM}" --enable-relaxed-simd "${input}" -o "${output}"
      DEPENDS "${input}"
      COMMENT "Assembling ${name}.wasm"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()
  set(all "")
  if(ARG_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${outputs})
endfunction()
