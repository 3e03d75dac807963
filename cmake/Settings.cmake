# Build-time settings of the app shell: advertisement units and the store page address.
set(PISTI_AD_UNIT_REWARDED "pisti-rewarded-test" CACHE STRING "Unit identifier of the rewarded advertisement")
set(PISTI_AD_UNIT_INTERSTITIAL "pisti-interstitial-test" CACHE STRING "Unit identifier of the interstitial advertisement")
set(PISTI_AD_UNIT_BANNER "pisti-banner-test" CACHE STRING "Unit identifier of the banner advertisement")
set(PISTI_STORE_PAGE "https://pisti.example/app" CACHE STRING "Address of the app's store page")

# Only the one file that reads them is rebuilt when they change.
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/shell/ShellSettings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "PISTI_AD_UNIT_REWARDED=\"${PISTI_AD_UNIT_REWARDED}\""
  "PISTI_AD_UNIT_INTERSTITIAL=\"${PISTI_AD_UNIT_INTERSTITIAL}\""
  "PISTI_AD_UNIT_BANNER=\"${PISTI_AD_UNIT_BANNER}\""
  "PISTI_STORE_PAGE=\"${PISTI_STORE_PAGE}\"")
