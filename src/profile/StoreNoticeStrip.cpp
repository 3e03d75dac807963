// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/StoreNoticeStrip.h"

#include <cstdlib>
#include <filesystem>

#include "platform/App.h"
#include "profile/UserPrefsContoller.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {

// "profile.db.damaged-20261223-101500 (~/.local/share/pisti)": the name first, since the
// folder is the profile's own.
std::string KeptWhere(const std::string& path) {
    const std::filesystem::path file(path);
    std::string folder = file.parent_path().string();
    const char* home = std::getenv("HOME");
    // Matching from position 0 tests for a prefix only.
    if (home && home[0] != '\0' && folder.rfind(home, 0) == 0) {
        const std::string rest = folder.substr(std::string(home).size());
        // The home folder must end at a path separator. With HOME "/home/u", the folder
        // "/home/u/x" becomes "~/x", but "/home/user2/x" leaves "ser2/x" and stays as it is.
        if (rest.empty() || rest[0] == '/') folder = "~" + rest;
    }
    // A bare file name has no folder, and then the brackets are left out too.
    return file.filename().string() + (folder.empty() ? "" : " (" + folder + ")");
}

}  // namespace

// Builds the message from up to three parts, one per line: what happened, where the old file was
// kept, and whether play goes on from memory. Any language other than "TR" gets English.
std::string StoreNoticeStrip::TextFor(const StoreNotice& notice, const std::string& language) {
    using Kind = StoreNotice::Kind;
    const bool tr = language == "TR";
    std::string text;
    // There is no default case: a kind added without its own text would show only the two trailing
    // parts, if they apply.
    switch (notice.kind) {
        case Kind::None:
            // Returns before the trailing parts are added, so the result is empty, which Show
            // takes as the sign to hide the strip.
            return {};
        case Kind::Damaged:
            // The counts are given only when something was rescued. With 12 kept, 3 lost and
            // moreLost set, the English text ends "12 values that could be read, 3 were lost
            // (perhaps more)."
            if (notice.kept > 0) {
                const std::string kept = std::to_string(notice.kept);
                const std::string lost = std::to_string(notice.lost);
                text = tr ? "Kayıtlı profil dosyası bozuktu; yeni bir profille başlandı. " + kept +
                                " değer kurtarıldı, " + lost + " değer kayboldu" +
                                (notice.moreLost ? " (belki daha fazlası)." : ".")
                          : "The saved profile was damaged; a new one was started with the " +
                                kept + " values that could be read, " + lost + " were lost" +
                                (notice.moreLost ? " (perhaps more)." : ".");
            } else {
                text = tr ? "Kayıtlı profil dosyası bozuk, okunamadı; yeni bir profille başlandı."
                          : "The saved profile was damaged and could not be read; a new one "
                            "was started.";
            }
            break;
        case Kind::NewerVersion:
            text = tr ? "Kayıtlı profil oyunun daha yeni bir sürümüyle yapılmış; yeni bir "
                        "profille başlandı."
                      : "The saved profile was made by a newer version of the game; a new "
                        "profile was started.";
            break;
        case Kind::BadValues:
            text = tr ? "Profildeki bazı değerler okunamadı, ilk değerlerine döndü; gerisi "
                        "korundu."
                      : "Some saved values could not be read and start again; the rest is "
                        "kept.";
            break;
        case Kind::ForeignJournal:
            text = tr ? "Profilin yanında başka bir veritabanına ait bir günlük dosyası vardı; "
                        "kullanılmadı."
                      : "A leftover log file of another database lay beside the profile; it "
                        "was not used.";
            break;
        case Kind::Unreadable:
            text = tr ? "Profil dosyası okunamadı (bir disk hatası); dosyaya dokunulmadı."
                      : "The profile file could not be read (a disk error); it was left as it "
                        "is.";
            break;
        case Kind::PathTooLong:
            text = tr ? "Profil dosyasının yolu çok uzun; kaydedilemiyor. Daha kısa bir yol "
                        "seçin."
                      : "The profile's path is too long to be saved; choose a shorter one.";
            break;
        // The braces are required: the case declares a string, and the jump to the next case may
        // not skip its initialisation.
        case Kind::JournalDamaged: {
            const std::string saves = std::to_string(notice.savesLost);
            text = tr ? "Profilin günlük dosyası bozuktu; profil son " + saves +
                            " kaydın öncesine döndü."
                      : "The profile's journal was damaged; the profile went back by its last " +
                            saves + (notice.savesLost == 1 ? " save." : " saves.");
            break;
        }
        case Kind::Unwritable:
            text = tr ? "Profil dosyası şu an yazılamıyor (disk dolu, dosya salt okunur ya "
                        "da yerinde başka bir şey var)."
                      : "The profile file cannot be written right now (a full disk, a "
                        "read-only file, or something else in its place).";
            break;
    }
    if (!notice.keptAs.empty()) {
        // In these two cases the message is about the journal file, so the wording must not speak
        // of the old profile.
        if (notice.kind == Kind::ForeignJournal || notice.kind == Kind::JournalDamaged)
            text += tr ? "\nSaklandığı ad: " : "\nIt is kept as ";
        else
            text += tr ? "\nEski dosya saklandı: " : "\nThe old file is kept as ";
        text += KeptWhere(notice.keptAs);
    }
    if (notice.fromMemory) {
        text += tr ? "\nOyun bellekten sürüyor; bu oturumdaki ilerleme kaydedilmeyebilir."
                   : "\nPlay goes on from memory; progress of this session may not be saved.";
    }
    return text;
}

void StoreNoticeStrip::OnLoadLate() {
    Show();
}

// A write can fail in the middle of a session: the strip follows the store.
void StoreNoticeStrip::OnFrame() {
    Show();
}

// Runs at load and again on each frame. The text is rebuilt every time, which lets it follow both
// a new notice and a change of language, but the objects are touched only when it differs from the
// last one.
void StoreNoticeStrip::Show() {
    const std::string text =
        TextFor(Store().Notice(), UserPrefsContoller::GetGameLanguage(Store()));
    // The flag lets the first call through whatever shown_ holds, so an empty notice still gets as
    // far as switching the strip off.
    if (shownOnce_ && text == shown_) return;
    shownOnce_ = true;
    shown_ = text;
    ObjRef strip = Object().FindChild("StoreNoticeStrip");
    if (!strip) return;
    // An empty text hides the whole strip, not just its label.
    strip->SetActive(!text.empty());
    if (ObjRef label = strip->FindChild("StoreNoticeText")) SetLabel(label, text);
}

}  // namespace pisti
