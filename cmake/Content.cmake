# SPDX-License-Identifier: GPL-3.0-or-later
# Content: every picture, font and sound of the game, built into ${PISTI_ASSETS_DIR}.
# Pictures are SVG written by tools/content and rasterised by rsvg-convert; sounds are
# synthesised; fonts are copied from the system's font packages.

find_program(PISTI_RSVG_CONVERT rsvg-convert)
if(NOT PISTI_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin")
endif()
# The standard library is all the generators use, so the system's python3 serves.
find_program(PISTI_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PISTI_PYTHON3)
  find_program(PISTI_PYTHON3 NAMES python3 REQUIRED)
endif()
if(NOT PISTI_ASSETS_DIR)
  set(PISTI_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
endif()

set(PISTI_CONTENT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/content)
cmake_path(NORMAL_PATH PISTI_CONTENT_DIR)
file(GLOB_RECURSE PISTI_CONTENT_SOURCES CONFIGURE_DEPENDS
  ${PISTI_CONTENT_DIR}/*.py ${PISTI_CONTENT_DIR}/*.svg)
cmake_host_system_information(RESULT PISTI_CONTENT_JOBS QUERY NUMBER_OF_LOGICAL_CORES)

# One step builds everything: it runs its rasteriser jobs in parallel itself and only redraws
# pictures whose SVG changed, so an edit to one generator costs little.
set(PISTI_CONTENT_STAMP ${CMAKE_BINARY_DIR}/content.stamp)
add_custom_command(
  OUTPUT ${PISTI_CONTENT_STAMP}
  COMMAND ${PISTI_PYTHON3} ${PISTI_CONTENT_DIR}/build_content.py
    --out ${PISTI_ASSETS_DIR} --work ${CMAKE_BINARY_DIR}/content-svg
    --rsvg ${PISTI_RSVG_CONVERT} --jobs ${PISTI_CONTENT_JOBS}
  COMMAND ${CMAKE_COMMAND} -E touch ${PISTI_CONTENT_STAMP}
  DEPENDS ${PISTI_CONTENT_SOURCES}
  COMMENT "Drawing pictures, synthesising sounds and copying fonts into ${PISTI_ASSETS_DIR}"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${PISTI_CONTENT_STAMP})

# Every picture on a few pages, for a look at the whole set (not part of the normal build).
add_custom_target(contact_sheet
  COMMAND ${PISTI_PYTHON3} ${PISTI_CONTENT_DIR}/contact_sheet.py
    --assets ${PISTI_ASSETS_DIR} --out ${CMAKE_BINARY_DIR}/contact_sheet --rsvg ${PISTI_RSVG_CONVERT}
  DEPENDS content
  COMMENT "Laying out every picture into ${CMAKE_BINARY_DIR}/contact_sheet"
  VERBATIM)

if(BUILD_TESTING)
  set(PISTI_CHECK_CONTENT ${PISTI_PYTHON3} ${PISTI_CONTENT_DIR}/check_content ${PISTI_ASSETS_DIR})
  # Every picture the profile's choices can name must exist with its expected size.
  add_test(NAME content.vocabulary
    COMMAND sh -c "\"$0\" \"$1\" \"$2\" --strict < \"$3\""
      ${PISTI_CHECK_CONTENT} ${PISTI_CONTENT_DIR}/vocabulary.txt)
  # The fixed pictures, the fonts (with Turkish letters) and the sound clips the screens load.
  add_test(NAME content.named_paths
    COMMAND sh -c "\"$0\" \"$1\" \"$2\" --strict < \"$3\""
      ${PISTI_CHECK_CONTENT} ${PISTI_CONTENT_DIR}/named_paths.txt)
  # Everything the build made is well-formed: PNG files, font descriptors, clean clips.
  add_test(NAME content.manifest
    COMMAND sh -c "\"$0\" \"$1\" \"$2\" --strict < \"$3\""
      ${PISTI_CHECK_CONTENT} ${PISTI_ASSETS_DIR}/manifest.txt)
  # The checker itself must name what is missing and fail.
  add_test(NAME content.check_reports_missing
    COMMAND sh -c "printf 'Images/Cards/Classic/C01\\nImages/Cards/Classic/X99\\nSounds/Nothing\\n' | \"$0\" \"$1\" \"$2\"; test $? -eq 1"
      ${PISTI_CHECK_CONTENT})
  set_tests_properties(content.check_reports_missing PROPERTIES
    PASS_REGULAR_EXPRESSION "Images/Cards/Classic/X99: missing.*Sounds/Nothing: missing")
  # The font reader sees a missing letter (no Chinese in Bebas Neue) and the shipped fonts pass.
  add_test(NAME content.font_coverage
    COMMAND ${PISTI_PYTHON3} ${PISTI_CONTENT_DIR}/test_fonts.py ${PISTI_ASSETS_DIR}/Fonts)
endif()
