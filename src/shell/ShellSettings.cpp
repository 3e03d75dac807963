// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time settings of the shell (cmake/Settings.cmake passes them to this file only).
#include "shell/AdsManager.h"
#include "shell/SupportUsManager.h"

#ifndef PISTI_AD_UNIT_REWARDED
// Gives the advertising and support components their build-time values through static functions.
// Each macro has a fallback for a build that does not set it, and callers see only the functions.
#define PISTI_AD_UNIT_REWARDED "pisti-rewarded-test"
#endif
#ifndef PISTI_AD_UNIT_INTERSTITIAL
#define PISTI_AD_UNIT_INTERSTITIAL "pisti-interstitial-test"
#endif
#ifndef PISTI_AD_UNIT_BANNER
#define PISTI_AD_UNIT_BANNER "pisti-banner-test"
#endif
#ifndef PISTI_STORE_PAGE
#define PISTI_STORE_PAGE ""
#endif
#ifndef PISTI_VERSION
#define PISTI_VERSION "0"
#endif

namespace pisti {

std::string AdsManager::RewardedUnitId() {
    return PISTI_AD_UNIT_REWARDED;
}
std::string AdsManager::InterstitialUnitId() {
    return PISTI_AD_UNIT_INTERSTITIAL;
}
std::string AdsManager::BannerUnitId() {
    return PISTI_AD_UNIT_BANNER;
}
std::string SupportUsManager::StorePageAddress() {
    return PISTI_STORE_PAGE;
}
// ShowAbout puts this after the game's name, so the fallback reads "PİŞTİ 0".
std::string SupportUsManager::GameVersion() {
    return PISTI_VERSION;
}
// Used in the English About text; the Turkish one words the licence itself.
std::string SupportUsManager::Licence() {
    return "GNU General Public License, version 3 or later";
}

}  // namespace pisti
