# SPDX-License-Identifier: GPL-3.0-or-later
# Install layout (GNUInstallDirs) and the Debian package.
#   cmake --install build --prefix P      P/bin/pisti, P/share/pisti/{assets,scenes}, desktop
#                                         entry, AppStream file, hicolor icons, manual page
#   bash tools/run.sh package             pisti_VERSION_ARCH.deb, as Debian lays games out:
#                                         /usr/games/pisti, fonts linked to the font packages

set(PISTI_APP_ID io.github.pisti.Pisti CACHE STRING "Reverse-DNS id of the desktop entry, icons and AppStream file")
set(PISTI_HOMEPAGE "https://pisti.example" CACHE STRING "The game's home page, for the AppStream file")
set(PISTI_SCREENSHOTS_URL "${PISTI_HOMEPAGE}/screenshots" CACHE STRING "Where docs/screenshots/*.png are published")
set(PISTI_RELEASE_DATE "2026-12-23" CACHE STRING "Date of this version's release")
set(PISTI_ICON_SIZES 16 32 48 64 128 256 512)

# The window names itself after the desktop entry, so docks match the two.
target_compile_definitions(pisti_sdl PRIVATE PISTI_APP_ID="${PISTI_APP_ID}")

set(PISTI_DATA_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH PISTI_DATA_SOURCE)
configure_file(${PISTI_DATA_SOURCE}/${PISTI_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${PISTI_APP_ID}.metainfo.xml @ONLY)
configure_file(${PISTI_DATA_SOURCE}/pisti.6 ${CMAKE_BINARY_DIR}/pisti.6 @ONLY)

# Debian keeps manual pages and changelogs compressed; -n keeps the archives reproducible.
find_program(PISTI_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pisti.6.gz ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${PISTI_GZIP} -9nkf ${CMAKE_BINARY_DIR}/pisti.6
  COMMAND ${PISTI_GZIP} -9nc ${PISTI_DATA_SOURCE}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/pisti.6 ${PISTI_DATA_SOURCE}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(install_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/pisti.6.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS pisti RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A package for a system that has the font packages links their files instead of copying them.
option(PISTI_SYSTEM_FONTS "Install the fonts as links to the system's font files" OFF)
if(PISTI_SYSTEM_FONTS)
  install(DIRECTORY ${PISTI_ASSETS_DIR}/ DESTINATION ${PISTI_INSTALL_DATADIR}/assets
    PATTERN manifest.txt EXCLUDE PATTERN "*.ttf" EXCLUDE PATTERN "*.otf" EXCLUDE)
  execute_process(COMMAND ${PISTI_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/content/fonts.py --where
    OUTPUT_VARIABLE PISTI_FONT_PLACES OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" PISTI_FONT_PLACES "${PISTI_FONT_PLACES}")
  set(PISTI_FONT_PACKAGES "")
  foreach(place ${PISTI_FONT_PLACES})
    cmake_path(GET place FILENAME name)
    # Relative, as Debian wants links inside /usr, to where the files will be once installed.
    install(CODE "set(fonts \${CMAKE_INSTALL_PREFIX}/${PISTI_INSTALL_DATADIR}/assets/Fonts)
      file(RELATIVE_PATH link \${fonts} ${place})
      file(CREATE_LINK \${link} \$ENV{DESTDIR}\${fonts}/${name} SYMBOLIC)")
    execute_process(COMMAND dpkg-query -S ${place} OUTPUT_VARIABLE owner RESULT_VARIABLE found)
    if(found EQUAL 0)
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      list(APPEND PISTI_FONT_PACKAGES ${owner})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES PISTI_FONT_PACKAGES)
  list(JOIN PISTI_FONT_PACKAGES ", " PISTI_FONT_PACKAGES)
else()
  install(DIRECTORY ${PISTI_ASSETS_DIR}/ DESTINATION ${PISTI_INSTALL_DATADIR}/assets
    PATTERN manifest.txt EXCLUDE)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/scenes/ DESTINATION ${PISTI_INSTALL_DATADIR}/scenes
  FILES_MATCHING PATTERN "*.json")
install(FILES ${PISTI_DATA_SOURCE}/${PISTI_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${PISTI_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${PISTI_ICON_SIZES})
  install(FILES ${PISTI_ASSETS_DIR}/Images/AppIcon/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${PISTI_APP_ID}.png)
endforeach()
install(FILES ${PISTI_ASSETS_DIR}/Images/AppIcon/pisti.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${PISTI_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/pisti.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PISTI_DATA_SOURCE}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: dependencies come from dpkg-shlibdeps, the files from the rules above.
set(CPACK_PACKAGE_NAME pisti)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Pişti developers <pisti@pisti.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turkish fishing card game against the computer")
set(CPACK_PACKAGE_DESCRIPTION
  "Pişti, the Turkish fishing card game, for one player against the computer:\n\
throw a card that matches the top of the pile, or a jack, to take it; a pişti\n\
scores 10 points, 20 with jacks. Friendly matches, twelve tournament divisions,\n\
a daily challenge calendar and daily gifts, in a portrait window. Plays\n\
offline; progress is kept in the player's own data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries come from dpkg-shlibdeps, but for SDL2_mixer, which the game loads itself; linked
# fonts from the packages that own them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6)")
if(PISTI_FONT_PACKAGES)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${PISTI_FONT_PACKAGES}")
endif()
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PISTI_HOMEPAGE})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
