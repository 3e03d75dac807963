# SPDX-License-Identifier: GPL-3.0-or-later
# Install layout (GNUInstallDirs):
#   cmake --install build --prefix P   P/bin/pisti, P/share/pisti/{assets,scenes}, the desktop
#                                      entry, AppStream file, hicolor icons, manual page and
#                                      P/share/doc/pisti; the tree can be moved as a whole
# The Debian package (debian/, `bash tools/run.sh package`) builds in a folder of its own, for
# /usr/games, and links the font packages' files in place of the copies.

set(PISTI_APP_ID io.github.pisti.pisti CACHE STRING "Reverse-DNS id of the desktop entry, icons and AppStream file")
if(PISTI_APP_ID STREQUAL "io.github.pisti.Pisti")  # the mixed-case id of earlier versions
  set_property(CACHE PISTI_APP_ID PROPERTY VALUE io.github.pisti.pisti)
endif()
set(PISTI_RELEASE_DATE "2026-12-23" CACHE STRING "Date of this version's release")
set(PISTI_ICON_SIZES 16 32 48 64 128 256 512)
unset(PISTI_SYSTEM_FONTS CACHE)  # the font links of earlier versions: debian/pisti-data.links

# The window names itself after the desktop entry, so docks match the two.
target_compile_definitions(pisti_sdl PRIVATE PISTI_APP_ID="${PISTI_APP_ID}")
target_compile_definitions(pisti PRIVATE PISTI_HOMEPAGE="${PISTI_HOMEPAGE}")

set(PISTI_DATA_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH PISTI_DATA_SOURCE)

# AppStream: a home page and screenshots only when the build names real addresses.
set(PISTI_METAINFO_URLS "")
if(PISTI_HOMEPAGE)
  set(PISTI_METAINFO_URLS "\n  <url type=\"homepage\">${PISTI_HOMEPAGE}</url>")
endif()
set(PISTI_METAINFO_SCREENSHOTS "")
if(PISTI_SCREENSHOTS_URL)
  set(shots "")
  foreach(shot "landing|The landing page|Ana sayfa" "table|A deal on the table|Masada bir el"
      "result|The result of a match|Maç sonucu"
      "tournament|Twelve tournament divisions|On iki turnuva ligi"
      "calendar|The daily challenge calendar|Günün görevi takvimi")
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 file)
    list(GET shot 1 en)
    list(GET shot 2 tr)
    set(kind "")
    if(file STREQUAL "landing")
      set(kind " type=\"default\"")
    endif()
    string(APPEND shots "
    <screenshot${kind}>
      <caption>${en}</caption>
      <caption xml:lang=\"tr\">${tr}</caption>
      <image type=\"source\" width=\"540\" height=\"960\">${PISTI_SCREENSHOTS_URL}/${file}.png</image>
    </screenshot>")
  endforeach()
  set(PISTI_METAINFO_SCREENSHOTS "\n  <screenshots>${shots}\n  </screenshots>")
endif()
configure_file(${PISTI_DATA_SOURCE}/${PISTI_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${PISTI_APP_ID}.metainfo.xml @ONLY)

# The manual page's closing sections name the project page and the installed documentation.
if(PISTI_HOMEPAGE)
  set(PISTI_MAN_BUGS "Report bugs at\n.UR ${PISTI_HOMEPAGE}\n.UE .")
else()
  set(PISTI_MAN_BUGS "Report bugs to whoever gave you this copy of the game\n(it was built without a project page).")
endif()
configure_file(${PISTI_DATA_SOURCE}/pisti.6 ${CMAKE_BINARY_DIR}/pisti.6 @ONLY)
# Compressed as Debian keeps manual pages (-n: the same bytes on every build).
find_program(PISTI_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pisti.6.gz
  COMMAND ${PISTI_GZIP} -9nkf ${CMAKE_BINARY_DIR}/pisti.6
  DEPENDS ${CMAKE_BINARY_DIR}/pisti.6
  COMMENT "Compressing the manual page")
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/pisti.6.gz)

# The desktop entry starts the binary where it was installed (~/.local/bin is often not on the
# desktop's PATH), so it is written at install time, for the prefix given then. The build's
# copy, for the validator, names the configured prefix.
set(PISTI_DESKTOP_TEMPLATE ${PISTI_DATA_SOURCE}/${PISTI_APP_ID}.desktop.in)
set(PISTI_EXEC ${CMAKE_INSTALL_FULL_BINDIR}/pisti)
configure_file(${PISTI_DESKTOP_TEMPLATE} ${CMAKE_BINARY_DIR}/${PISTI_APP_ID}.desktop @ONLY)

install(TARGETS pisti RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Fonts are copied (the Debian package turns them into links to the font packages' files);
# build caches (Sounds/.recipe) and the checker's list stay in the build.
install(DIRECTORY ${PISTI_ASSETS_DIR}/ DESTINATION ${PISTI_INSTALL_DATADIR}/assets
  PATTERN manifest.txt EXCLUDE PATTERN ".recipe" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes/ DESTINATION ${PISTI_INSTALL_DATADIR}/scenes
  FILES_MATCHING PATTERN "*.json")
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${bindir}\")
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
  endif()
  set(PISTI_EXEC \"\${bindir}/pisti\")
  set(PISTI_APP_ID \"${PISTI_APP_ID}\")
  set(entry \"${CMAKE_INSTALL_DATADIR}/applications/${PISTI_APP_ID}.desktop\")
  if(NOT IS_ABSOLUTE \"\${entry}\")
    set(entry \"\${CMAKE_INSTALL_PREFIX}/\${entry}\")
  endif()
  message(STATUS \"Installing: \$ENV{DESTDIR}\${entry}\")
  configure_file(\"${PISTI_DESKTOP_TEMPLATE}\" \"\$ENV{DESTDIR}\${entry}\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/${PISTI_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${PISTI_ICON_SIZES})
  install(FILES ${PISTI_ASSETS_DIR}/Images/AppIcon/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${PISTI_APP_ID}.png)
endforeach()
install(FILES ${PISTI_ASSETS_DIR}/Images/AppIcon/pisti.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${PISTI_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/pisti.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licence of every file, and the commands of --script files the manual page points to.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${CMAKE_SOURCE_DIR}/docs/cli.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
