# Build-time settings of the app shell: advertisement units, the store page address (empty: the
# support buttons open the game's About popup), the licence shown there.
set(PISTI_AD_UNIT_REWARDED "pisti-rewarded-test" CACHE STRING "Unit identifier of the rewarded advertisement")
set(PISTI_AD_UNIT_INTERSTITIAL "pisti-interstitial-test" CACHE STRING "Unit identifier of the interstitial advertisement")
set(PISTI_AD_UNIT_BANNER "pisti-banner-test" CACHE STRING "Unit identifier of the banner advertisement")
set(PISTI_STORE_PAGE_ADDRESS "" CACHE STRING "Address of the app's store page (http or https; empty: none)")
set(PISTI_LICENCE "MIT" CACHE STRING "Licence of the game, as the About popup names it")

# Only the one file that reads them is rebuilt when they change. The test suite gets its own
# copy with a store page set, so that it runs the path of a build that has one.
function(pisti_settings target store_page)
  add_library(${target} OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/src/shell/ShellSettings.cpp)
  target_link_libraries(${target} PRIVATE pisti_platform)
  target_compile_definitions(${target} PRIVATE
    "PISTI_AD_UNIT_REWARDED=\"${PISTI_AD_UNIT_REWARDED}\""
    "PISTI_AD_UNIT_INTERSTITIAL=\"${PISTI_AD_UNIT_INTERSTITIAL}\""
    "PISTI_AD_UNIT_BANNER=\"${PISTI_AD_UNIT_BANNER}\""
    "PISTI_STORE_PAGE=\"${store_page}\""
    "PISTI_VERSION=\"${PROJECT_VERSION}\""
    "PISTI_LICENCE=\"${PISTI_LICENCE}\"")
endfunction()
pisti_settings(pisti_settings "${PISTI_STORE_PAGE_ADDRESS}")
pisti_settings(pisti_test_settings "https://pisti.example/app")
