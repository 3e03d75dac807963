// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SupportUsManager.h"

#include "game/PopupBounce.h"
#include "game/PopupQueue.h"
#include "game/RunState.h"
#include "profile/BalanceCountUp.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

namespace {

// Runs two popups: a token gift, paid once after enough games, and the About page. The gift waits
// its turn in the popup queue, and the stored support flag keeps it from coming back. The support
// buttons open the store page if its address passes a check, and otherwise show About. Both popups
// close through routines, each with its own flag against a second close.
void SetLabel(const ObjRef& label, const std::string& text) {
    if (label && label->text) label->text->text = text;
}

}  // namespace

// After the day's gifts, when the page has them.
void SupportUsManager::OnLoadLate() {
    // The callback may run much later, so it holds a reference to the object and looks the
    // component up again instead of keeping this. If either is gone by then, nothing is shown or
    // paid.
    PopupQueue::ShowInTurn(GetApp(), supportUsPopup, kQueueRank, [ref = Self()] {
        if (auto* manager = ref ? ref->GetComponent<SupportUsManager>() : nullptr)
            manager->ShowSupportUs();
    });
}

// Paid when shown, so that closing the popup without supporting still keeps the gift.
void SupportUsManager::ShowSupportUs() {
    KeyValueStore& store = Store();
    // A flag other than "0" means the gift was already given. With too few games the flag is left
    // alone, so a later load can try again.
    if (UserPrefsContoller::GetSupportUs(store) != "0" ||
        UserPrefsContoller::GetGameCount(store) < kMinGameCount)
        return;
    StoreGroup gift(store);  // shown once and paid once, together
    UserPrefsContoller::SetSupportUs(store, "1");
    if (supportUsBlack) supportUsBlack->SetActive(true);
    // The gift is paid even when the popup is missing; only the bounce is skipped, with a warning.
    if (supportUsPopup) {
        supportUsPopup->SetActive(true);
        PlayPopupBounce(GetApp(), supportUsPopup);
    } else {
        GetApp().GetLog().WarnOnce("SupportUsManager.supportUsPopup",
                                   "SupportUsManager: no supportUsPopup");
    }
    // The label and the log line below spell the amount out, apart from kGiftTokens, so all three
    // have to change together.
    SetLabel(coinsAmount, "50.000");
    UserPrefsContoller::SetEarnCoins(store, kGiftTokens);
    // The popup stands in when there is no amount label.
    BalanceCountUp::Paid(GetApp(), kGiftTokens, coinsAmount ? coinsAmount : supportUsPopup);
    store.Flush();
    GetApp().GetLog().Info("SupportUsManager: gift of 50000 tokens paid");

    const bool tr = UserPrefsContoller::GetGameLanguage(store) == "TR";
    SetLabel(popupTitle, tr ? "HEDİYE JETON" : "TOKEN GIFT");
    SetLabel(upperText, tr ? "Hediye Jetonların Hesabına Çoktan Yüklendi!"
                           : "Your Tokens are already in your Wallet!");
    SetLabel(lowerText, tr ? "Sen de Bizi Desteklemek İster misin?"
                           : "We need you! Would You Like To Support Us?");
    SetLabel(buttonText, tr ? "DESTEKLE" : "SUPPORT US");
}

void SupportUsManager::HideSupportUs() {
    // A second tap while closing would only replay the closing tweens.
    if (closing_) return;
    closing_ = true;
    StartRoutine(HideSupportUsIE());
}

Routine SupportUsManager::HideSupportUsIE() {
    // Stored and flushed before the first wait, so the answer does not depend on the closing
    // running to its end.
    UserPrefsContoller::SetSupportUs(Store(), "1");
    Store().Flush();
    co_await Wait(0.1);
    if (supportUsPopup) {
        Sequence close;
        close.Append(ScaleTo(supportUsPopup, 1.8f, 0.2f))
            .Append(ScaleTo(supportUsPopup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    // Both tweens take 0.2 s, and hiding the popup sooner would cut them off. closing_ is cleared
    // last, once the popup can be shown afresh.
    co_await Wait(0.4);
    if (supportUsBlack) supportUsBlack->SetActive(false);
    if (supportUsPopup) supportUsPopup->SetActive(false);
    closing_ = false;
}

void SupportUsManager::SupportUsButton() {
    // Read before HideSupportUs, which sets closing_ itself; read afterwards it would be true
    // every time, and the page would never open.
    const bool wasClosing = closing_;
    HideSupportUs();
    if (!wasClosing) OpenSupportPage();
    UserPrefsContoller::SetSupportUs(Store(), "1");
    Store().Flush();
}

void SupportUsManager::OpenStorePage() {
    OpenSupportPage();
}

bool SupportUsManager::IsOpenableAddress(const std::string& address) {
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    if (!web || address.size() > 2048) return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses spaces, control characters, quotes, backslashes and every byte outside ASCII.
        // The cast puts the bytes of a letter such as "ş" at 0x80 and above, so such an address
        // has to arrive percent-encoded.
        if (u <= 0x20 || u >= 0x7F || c == '"' || c == '\\' || c == '\'' || c == '`') return false;
    }
    return true;
}

void SupportUsManager::OpenSupportPage() {
    const std::string& address = Run(*this).shell.storePage;
    if (IsOpenableAddress(address)) {
        GetApp().System().OpenAddress(address);
        return;
    }
    // An empty address is an ordinary setting and goes to About without a word; only a filled-in
    // but unusable one is logged.
    if (!address.empty())
        GetApp().GetLog().WarnOnce("store-page", "SupportUsManager: not an address to open: '" +
                                                     address + "'; showing About instead");
    ShowAbout();
}

std::string SupportUsManager::AboutText(bool tr, const std::string& profilePath) {
    // A long path keeps its end, which names the file; the label breaks lines at spaces only.
    constexpr std::size_t kLongestPath = 44;
    // Counted and cut in code points, not bytes, so a letter such as "ş" counts once and is never
    // split. A path of 60 points is shown as "…" and its last 44.
    const std::u32string points = DecodeUtf8(profilePath);
    const std::string shownPath =
        points.size() <= kLongestPath
            ? profilePath
            : "…" + EncodeUtf8(std::u32string_view(points).substr(points.size() - kLongestPath));
    const std::string where = profilePath.empty()
                                  ? (tr ? "Bu açılışta ilerlemen yalnızca bellekte tutuluyor."
                                        : "This run keeps your progress in memory only.")
                                  : (tr ? "İlerlemen bu bilgisayarda saklanır:\n"
                                        : "Your progress is kept on this computer:\n") +
                                        shownPath;
    if (tr)
        return "Bilgisayara karşı pişti, Türklerin sevdiği kâğıt oyunu.\nLisans: GNU Genel Kamu "
               "Lisansı, sürüm 3 ya da sonrası. Özgür yazılımdır, hiçbir garantisi yoktur.\n\n"
               "Yazı tipleri: Roboto ve Roboto Condensed (Apache 2.0), Bebas Neue (SIL Open "
               "Font License 1.1), DejaVu Sans (Bitstream Vera lisansı).\nKitaplıklar: SDL2, "
               "SDL2_ttf, SDL2_mixer (zlib), libpng (libpng lisansı), SQLite (kamu malı), "
               "nlohmann/json (MIT).\n\n" +
               where;
    return "Pişti against the computer, the card game loved in Turkey.\nLicence: " + Licence() +
           ". Free software, with no warranty.\n\nFonts: Roboto and Roboto Condensed (Apache "
           "2.0), Bebas Neue (SIL Open Font License 1.1), DejaVu Sans (Bitstream Vera "
           "licence).\nLibraries: SDL2, SDL2_ttf, SDL2_mixer (zlib), libpng (libpng licence), "
           "SQLite (public domain), nlohmann/json (MIT).\n\n" +
           where;
}

void SupportUsManager::ShowAbout() {
    // Without the popup there is nowhere to put the texts, so this stops before the cover is
    // turned on.
    if (!aboutPopup) {
        GetApp().GetLog().WarnOnce("SupportUsManager.aboutPopup",
                                   "SupportUsManager: no aboutPopup");
        return;
    }
    const bool tr = UserPrefsContoller::GetGameLanguage(Store()) == "TR";
    SetLabel(aboutTitle, tr ? "HAKKINDA" : "ABOUT");
    SetLabel(aboutName, "PİŞTİ " + GameVersion());
    SetLabel(aboutText, AboutText(tr, Run(*this).shell.profilePath));
    SetLabel(aboutSupport, tr ? "Bizi desteklemek için oyunu arkadaşlarına anlat ve bulduğun "
                                "yerde puan ver. Teşekkürler!"
                              : "To support us, tell your friends about the game and rate it "
                                "where you found it. Thank you!");
    if (aboutBlack) aboutBlack->SetActive(true);
    aboutPopup->SetActive(true);
    aboutPopup->localScale = {0, 0, 0};
    PlayPopupBounce(GetApp(), aboutPopup);
}

void SupportUsManager::HideAbout() {
    // The popup stays active while it closes, so the active test alone would let a second tap
    // start another routine.
    if (aboutClosing_ || !aboutPopup || !aboutPopup->ActiveSelf()) return;
    aboutClosing_ = true;
    StartRoutine(HideAboutIE());
}

Routine SupportUsManager::HideAboutIE() {
    co_await Wait(0.1);
    if (aboutPopup) {
        Sequence close;
        close.Append(ScaleTo(aboutPopup, 1.2f, 0.2f)).Append(ScaleTo(aboutPopup, 0.0f, 0.2f));
        GetApp().Tweens().Play(std::move(close));
    }
    // Waits out the two 0.2 s tweens before hiding the popup and its cover.
    co_await Wait(0.4);
    if (aboutBlack) aboutBlack->SetActive(false);
    if (aboutPopup) aboutPopup->SetActive(false);
    aboutClosing_ = false;
}

bool SupportUsManager::OnKey(std::string_view key) {
    // Only the About page answers Escape here. While it is closing the key is still claimed,
    // though HideAbout then does nothing.
    if (key != "Escape" || !aboutPopup || !aboutPopup->ActiveSelf()) return false;
    HideAbout();
    return true;
}

}  // namespace pisti
