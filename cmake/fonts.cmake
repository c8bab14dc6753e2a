# The program's own fonts: copied from their packages, and the default book face Crimson
# Pro made TrueType from the front-end's WOFF2 files (the engine reads TrueType and
# OpenType faces). folvane_fonts_folder(<target> <folder>) fills <folder> with them.
set(folvane_package_fonts
  /usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf
  /usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf
  /usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf
  /usr/share/fonts/opentype/linux-libertine/LinLibertine_RBI.otf
  /usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf
  /usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf
  /usr/share/texmf/fonts/opentype/public/lm/lmroman10-bold.otf
  /usr/share/texmf/fonts/opentype/public/lm/lmroman10-italic.otf
  /usr/share/texmf/fonts/opentype/public/lm/lmroman10-bolditalic.otf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf
  /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf
  /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf
  /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf)
set(folvane_crimson_pro_dir "${PROJECT_SOURCE_DIR}/frontend/node_modules/@fontsource/crimson-pro/files")

foreach(font IN LISTS folvane_package_fonts)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "a bundled font is missing: ${font} (run scripts/install-deps)")
  endif()
endforeach()
find_program(WOFF2_DECOMPRESS woff2_decompress)
if(NOT WOFF2_DECOMPRESS)
  message(FATAL_ERROR "woff2_decompress is missing (the package woff2; run scripts/install-deps)")
endif()
if(NOT EXISTS "${folvane_crimson_pro_dir}/crimson-pro-latin-400-normal.woff2")
  message(FATAL_ERROR "the front-end's Crimson Pro files are missing: ${folvane_crimson_pro_dir} (run scripts/install-deps)")
endif()

function(folvane_fonts_folder target folder)
  set(outputs "")
  foreach(font IN LISTS folvane_package_fonts)
    get_filename_component(name "${font}" NAME)
    add_custom_command(OUTPUT "${folder}/${name}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${font}" "${folder}/${name}"
      DEPENDS "${font}" VERBATIM)
    list(APPEND outputs "${folder}/${name}")
  endforeach()
  # woff2_decompress writes the TrueType file beside its input, so each input is first
  # copied into a work folder of the target's own.
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}_woff2")
  foreach(weight 200 300 400 500 600 700 800 900)
    foreach(style normal italic)
      set(stem "crimson-pro-latin-${weight}-${style}")
      set(out "${folder}/CrimsonPro-${weight}-${style}.ttf")
      add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${work}" "${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy "${folvane_crimson_pro_dir}/${stem}.woff2" "${work}/${stem}.woff2"
        COMMAND ${WOFF2_DECOMPRESS} "${work}/${stem}.woff2"
        COMMAND ${CMAKE_COMMAND} -E copy "${work}/${stem}.ttf" "${out}"
        DEPENDS "${folvane_crimson_pro_dir}/${stem}.woff2" VERBATIM)
      list(APPEND outputs "${out}")
    endforeach()
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
