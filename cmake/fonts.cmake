# The program's own fonts: copied from their packages, and the default book face Crimson
# Pro made TrueType from the front-end's WOFF2 files (the engine reads TrueType and
# OpenType faces). A web font package ships each face cut into subsets by script (Latin,
# Latin Extended, Vietnamese, Cyrillic...); the subsets of a face are merged into one
# face, so that a word with "ř" or "Ł" is set in the book's face throughout.
# folvane_fonts_folder, at the end, fills a folder with them.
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
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf)
set(folvane_fontsource_dir "${PROJECT_SOURCE_DIR}/frontend/node_modules/@fontsource")
set(folvane_crimson_pro_dir "${folvane_fontsource_dir}/crimson-pro/files")
# The presets' EB Garamond comes whole from its web font package: the Debian package's bold
# holds only the letters of ASCII, so a bold heading of another language took its í, ł and
# every Greek and Cyrillic letter from another face.
set(folvane_eb_garamond_dir "${folvane_fontsource_dir}/eb-garamond/files")

# The faces a writer may choose for book text besides the two above, for the program's own
# folder only: the front-end's web fonts (Latin, regular and bold, upright and italic where
# the family has them) and, for the three system fonts the editor offers, the faces made
# to their metrics.
set(folvane_book_fontsource_families cardo comic-neue fredoka inter jetbrains-mono libre-baskerville
  libre-caslon-text lora montserrat oswald playfair-display raleway roboto)
set(folvane_book_package_fonts
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf)

foreach(font IN LISTS folvane_package_fonts folvane_book_package_fonts)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "a bundled font is missing: ${font} (run scripts/install-deps)")
  endif()
endforeach()
find_program(WOFF2_DECOMPRESS woff2_decompress)
if(NOT WOFF2_DECOMPRESS)
  message(FATAL_ERROR "woff2_decompress is missing (the package woff2; run scripts/install-deps)")
endif()
# The system's Python, whose fontTools is the Debian package's.
find_program(FOLVANE_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(FOLVANE_FONT_PYTHON)
  execute_process(COMMAND "${FOLVANE_FONT_PYTHON}" -c "import fontTools.merge"
                  RESULT_VARIABLE folvane_fonttools_missing OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT FOLVANE_FONT_PYTHON OR folvane_fonttools_missing)
  message(FATAL_ERROR "fontTools is missing (the package python3-fonttools; run scripts/install-deps)")
endif()
if(NOT EXISTS "${folvane_crimson_pro_dir}/crimson-pro-latin-400-normal.woff2"
   OR NOT EXISTS "${folvane_eb_garamond_dir}/eb-garamond-latin-700-normal.woff2")
  message(FATAL_ERROR "the front-end's web fonts are missing: ${folvane_fontsource_dir} (run scripts/install-deps)")
endif()

# Appends to `outputs_var` the TrueType face `out` merged from every subset that the web
# font package in `files` ships of `family`'s `face` ("400-normal"), the Latin one first
# (where subsets overlap, the first one's glyphs are kept). Nothing when there is none.
function(_folvane_web_face files family face out work outputs_var)
  file(GLOB subsets "${files}/${family}-*-${face}.woff2")
  if(NOT subsets)
    return()
  endif()
  list(SORT subsets)
  set(latin "${files}/${family}-latin-${face}.woff2")
  if(EXISTS "${latin}")
    list(REMOVE_ITEM subsets "${latin}")
    list(PREPEND subsets "${latin}")
  endif()
  get_filename_component(folder "${out}" DIRECTORY)
  get_filename_component(stem "${out}" NAME_WE)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory "${work}/${stem}" "${folder}")
  set(ttfs "")
  foreach(subset IN LISTS subsets)
    get_filename_component(name "${subset}" NAME_WE)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy "${subset}" "${work}/${stem}/${name}.woff2"
                         COMMAND ${WOFF2_DECOMPRESS} "${work}/${stem}/${name}.woff2")
    list(APPEND ttfs "${work}/${stem}/${name}.ttf")
  endforeach()
  list(LENGTH ttfs count)
  if(count EQUAL 1)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${ttfs} "${out}")
  else()
    # Merging stamps the face's modification time; a fixed one keeps the build's clock out of
    # every PDF that embeds the face.
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1767225600
                         "${FOLVANE_FONT_PYTHON}" -m fontTools.merge "--output-file=${out}" ${ttfs})
  endif()
  add_custom_command(OUTPUT "${out}" ${commands} DEPENDS ${subsets} VERBATIM)
  set(${outputs_var} ${${outputs_var}} "${out}" PARENT_SCOPE)
endfunction()

# Appends to `outputs_var` the copy of each font file of `fonts` in `folder`.
function(_folvane_copied_faces folder outputs_var)
  set(outputs ${${outputs_var}})
  foreach(font IN LISTS ARGN)
    get_filename_component(name "${font}" NAME)
    add_custom_command(OUTPUT "${folder}/${name}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${font}" "${folder}/${name}"
      DEPENDS "${font}" VERBATIM)
    list(APPEND outputs "${folder}/${name}")
  endforeach()
  set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()

# folvane_fonts_folder(<target> <folder> [BOOK_FACES]) fills <folder> with the program's
# fonts; with BOOK_FACES also with every face the editor offers for book text.
function(folvane_fonts_folder target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "BOOK_FACES" "" "")
  set(outputs "")
  _folvane_copied_faces("${folder}" outputs ${folvane_package_fonts})
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}_woff2")
  foreach(weight 200 300 400 500 600 700 800 900)
    foreach(style normal italic)
      _folvane_web_face("${folvane_crimson_pro_dir}" crimson-pro ${weight}-${style}
        "${folder}/CrimsonPro-${weight}-${style}.ttf" "${work}" outputs)
    endforeach()
  endforeach()
  foreach(face 400-normal 400-italic 700-normal 700-italic)
    _folvane_web_face("${folvane_eb_garamond_dir}" eb-garamond ${face}
      "${folder}/EBGaramond-${face}.ttf" "${work}" outputs)
  endforeach()
  if(arg_BOOK_FACES)
    _folvane_copied_faces("${folder}" outputs ${folvane_book_package_fonts})
    foreach(family IN LISTS folvane_book_fontsource_families)
      foreach(face 400-normal 400-italic 700-normal 700-italic)
        _folvane_web_face("${folvane_fontsource_dir}/${family}/files" ${family} ${face}
          "${folder}/${family}-${face}.ttf" "${work}" outputs)
      endforeach()
    endforeach()
  endif()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
