// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Game.h"
#include "game/PopupQueue.h"
#include "shell/AdsManager.h"
#include "shell/DeletePrefs.h"
#include "shell/HouseAdsView.h"
#include "shell/RewardedAdOffer.h"
#include "shell/SceneManagement.h"
#include "shell/SplashScreenManager.h"
#include "shell/SupportUsManager.h"
#include "shell/Tooltips.h"

namespace pisti {

// Enters the shell's component types in the registry, each under a string name, with its bound
// members as Fields and its callable methods as Ops. Controls and other components use these
// strings, as in "DeletePrefs.DeleteAll" or the offer's call to "AdsManager" and "ShowRewardedAd".
// The compiler checks the member pointers but not the strings, so a renamed string has to be
// changed at its users too. Methods that are not listed here are called from C++ alone.
void RegisterShellComponents(ComponentRegistry& registry) {
    // OnLoadLate starts the splash by itself, so SplashSequence is not listed. The two Ops are
    // steps of that same sequence.
    registry.Register<SplashScreenManager>("SplashScreenManager")
        .Field("gameLogo", &SplashScreenManager::gameLogo)
        .Field("logoCrack", &SplashScreenManager::logoCrack)
        .Field("logoShine", &SplashScreenManager::logoShine)
        .Op("LogoAnimation", &SplashScreenManager::LogoAnimation)
        .Op("ShowCrack", &SplashScreenManager::ShowCrack);
    // ChangeTheScene takes the screen's name as its argument, while RestartTheGame takes none and
    // passes a fixed name on to it.
    registry.Register<SceneManagement>("SceneManagement")
        .Op("ChangeTheScene", &SceneManagement::ChangeTheScene)
        .Op("RestartTheGame", &SceneManagement::RestartTheGame);
    // Wipe needs a store passed in, so the name leads to DeleteAll, which uses the component's
    // own.
    registry.Register<DeletePrefs>("DeletePrefs").Op("DeleteAll", &DeletePrefs::DeleteAll);
    // Ops only, no Fields. RewardedAdOffer::WatchAd reaches ShowRewardedAd through these two
    // strings rather than through a C++ call.
    registry.Register<AdsManager>("AdsManager")
        .Op("RewardedRequest", &AdsManager::RewardedRequest)
        .Op("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .Op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .Op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Op("RequestBanner", &AdsManager::RequestBanner)
        .Op("DestroyBanner", &AdsManager::DestroyBanner);
    registry.Register<Tooltips>("Tooltips")
        .Field("tip", &Tooltips::tip)
        .Field("plate", &Tooltips::plate)
        .Field("rim", &Tooltips::rim)
        .Field("endLeft", &Tooltips::endLeft)
        .Field("endRight", &Tooltips::endRight)
        .Field("notchRim", &Tooltips::notchRim)
        .Field("notchFill", &Tooltips::notchFill)
        .Field("label", &Tooltips::label)
        .Field("delay", &Tooltips::delay);
    // No Op is bound; SupportUsManager queues its popup through the static ShowInTurn.
    registry.Register<PopupQueue>("PopupQueue")
        .Field("holdWhileShown", &PopupQueue::holdWhileShown);
    // CloseAd belongs to the close button, and the other two Ops answer the question it may raise.
    // Leaving askRoot unbound drops the question, so an unpaid advertisement closes at once. The
    // throw hint is not a Field, because the view finds it by name when it loads.
    registry.Register<HouseAdsView>("HouseAdsView")
        .Field("adRoot", &HouseAdsView::adRoot)
        .Field("adRibbon", &HouseAdsView::adRibbon)
        .Field("adTitle", &HouseAdsView::adTitle)
        .Field("adText", &HouseAdsView::adText)
        .Field("adPicture", &HouseAdsView::adPicture)
        .Field("adCountdown", &HouseAdsView::adCountdown)
        .Field("adProgressFill", &HouseAdsView::adProgressFill)
        .Field("adCloseButton", &HouseAdsView::adCloseButton)
        .Field("bannerRoot", &HouseAdsView::bannerRoot)
        .Field("bannerTitle", &HouseAdsView::bannerTitle)
        .Field("bannerText", &HouseAdsView::bannerText)
        .Field("bannerPicture", &HouseAdsView::bannerPicture)
        .Field("askRoot", &HouseAdsView::askRoot)
        .Field("askText", &HouseAdsView::askText)
        .Field("askCloseText", &HouseAdsView::askCloseText)
        .Field("askStayText", &HouseAdsView::askStayText)
        .Op("CloseAd", &HouseAdsView::CloseAd)
        .Op("CloseAndLoseReward", &HouseAdsView::CloseAndLoseReward)
        .Op("KeepWatching", &HouseAdsView::KeepWatching);
    // ShowOffer cannot work without offerPopup and only logs when it is unbound; the other objects
    // are optional. laterButton is moved only when watchButton is bound as well, since its place
    // is taken from that button.
    registry.Register<RewardedAdOffer>("RewardedAdOffer")
        .Field("offerButton", &RewardedAdOffer::offerButton)
        .Field("offerPopup", &RewardedAdOffer::offerPopup)
        .Field("offerBlack", &RewardedAdOffer::offerBlack)
        .Field("offerTitle", &RewardedAdOffer::offerTitle)
        .Field("offerText", &RewardedAdOffer::offerText)
        .Field("watchButton", &RewardedAdOffer::watchButton)
        .Field("watchButtonText", &RewardedAdOffer::watchButtonText)
        .Field("closeButtonText", &RewardedAdOffer::closeButtonText)
        .Field("laterButton", &RewardedAdOffer::laterButton)
        .Op("ShowOffer", &RewardedAdOffer::ShowOffer)
        .Op("HideOffer", &RewardedAdOffer::HideOffer)
        .Op("WatchAd", &RewardedAdOffer::WatchAd);
    // Two popups share this component: the gift, in the supportUs Fields and the labels after
    // them, and the About page. SupportUsButton and OpenStorePage lead to the same page, but the
    // first also closes the gift. With no usable store address both fall back to About, so
    // aboutPopup matters to them too.
    registry.Register<SupportUsManager>("SupportUsManager")
        .Field("supportUsPopup", &SupportUsManager::supportUsPopup)
        .Field("supportUsBlack", &SupportUsManager::supportUsBlack)
        .Field("popupTitle", &SupportUsManager::popupTitle)
        .Field("upperText", &SupportUsManager::upperText)
        .Field("lowerText", &SupportUsManager::lowerText)
        .Field("buttonText", &SupportUsManager::buttonText)
        .Field("coinsAmount", &SupportUsManager::coinsAmount)
        .Field("aboutPopup", &SupportUsManager::aboutPopup)
        .Field("aboutBlack", &SupportUsManager::aboutBlack)
        .Field("aboutTitle", &SupportUsManager::aboutTitle)
        .Field("aboutName", &SupportUsManager::aboutName)
        .Field("aboutText", &SupportUsManager::aboutText)
        .Field("aboutSupport", &SupportUsManager::aboutSupport)
        .Op("ShowAbout", &SupportUsManager::ShowAbout)
        .Op("HideAbout", &SupportUsManager::HideAbout)
        .Op("ShowSupportUs", &SupportUsManager::ShowSupportUs)
        .Op("HideSupportUs", &SupportUsManager::HideSupportUs)
        .Op("SupportUsButton", &SupportUsManager::SupportUsButton)
        .Op("OpenStorePage", &SupportUsManager::OpenStorePage);
}

}  // namespace pisti
