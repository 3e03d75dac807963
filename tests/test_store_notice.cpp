// SPDX-License-Identifier: GPL-3.0-or-later
// The landing page's notice strip follows what the store has to say, in the profile's
// language, and shows up as soon as a write fails during the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/Game.h"
#include "platform/MemoryStore.h"
#include "platform/headless/Headless.h"
#include "profile/StoreNoticeStrip.h"
#include "profile/UserPrefsContoller.h"

namespace pisti::testing {
namespace {

// A profile whose notice the test sets, as a failing file would.
class NoticeStore : public MemoryStore {
  public:
    // The app holds this store through its services, so overriding the virtual lets a test change
    // the public field mid-run and have the next call return the new value.
    StoreNotice Notice() const override { return notice; }
    StoreNotice notice;
};

class NoticeStrip : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side out of each other's folder;
        // the removal below clears anything left under the same name.
        dir_ = std::filesystem::temp_directory_path() /
               ("pisti-notice-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const char* file : {"LandingPage.json", "LandingSettings.json"})
            std::filesystem::copy_file(std::string(PISTI_SOURCE_DIR "/assets/scenes/") + file,
                                       dir_ / file);
        // These screens get empty object lists, so the two files copied above are the only ones
        // here with their full content.
        for (const char* screen : {"LandingShell", "MatchMakingPage", "TournamentPage"})
            std::ofstream(dir_ / (std::string(screen) + ".json")) << R"({"objects": []})";
        std::ofstream(dir_ / "LandingDaily.json")
            << R"({"objects": [{"name": "CalendarCover", "active": false},
                               {"name": "DailyPopup", "active": false}]})";
        GameOptions options;
        options.scenesDir = dir_.string();
        options.assetsDir = PISTI_TEST_ASSETS;
        options.today = Date{2026, 12, 22};
        AppServices services = MakeHeadlessServices(options, nullptr);
        // The raw pointer is taken before the move, because `store` is null afterwards. The app
        // ends up owning the store, so `store_` may be used only while `app_` lives.
        auto store = std::make_unique<NoticeStore>();
        store_ = store.get();
        services.store = std::move(store);
        app_ = MakeApp(options, std::move(services));
        ASSERT_TRUE(app_->LoadScreenNow("LandingPage"));
        // One frame runs before the test body, so its first check sees the strip after an update
        // and not just as loaded.
        app_->Step(1.0 / 60.0);
    }
    void TearDown() override {
        // The app goes first, while its scenes folder still exists; `store_` dangles from here on.
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    bool StripShown() {
        // A search of active objects alone could not tell a hidden strip from a missing one. Both
        // count as not shown here, and so does a strip under an inactive parent.
        ObjRef strip = app_->GetWorld().FindIncludingInactive("StoreNoticeStrip");
        return strip && strip->ActiveInTree();
    }
    std::string StripText() {
        ObjRef label = app_->GetWorld().FindIncludingInactive("StoreNoticeText");
        // A missing label yields this marker instead of a null dereference, so the failed text
        // check prints the reason.
        return label && label->text ? label->text->text : "<no label>";
    }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    NoticeStore* store_ = nullptr;
};

TEST_F(NoticeStrip, AppearsWhenAWriteFailsDuringPlayAndSpeaksThePlayersLanguage) {
    EXPECT_FALSE(StripShown());
    store_->notice = {StoreNotice::Kind::Unwritable, "", true};
    app_->Step(1.0 / 60.0);
    ASSERT_TRUE(StripShown());
    EXPECT_NE(StripText().find("cannot be written"), std::string::npos) << StripText();
    EXPECT_NE(StripText().find("from memory"), std::string::npos) << StripText();

    // The notice stays the same, so the new wording can only come from the language being read
    // again on the next step.
    UserPrefsContoller::SetGameLanguage(*store_, "TR");
    app_->Step(1.0 / 60.0);
    EXPECT_NE(StripText().find("yazılamıyor"), std::string::npos) << StripText();
    EXPECT_NE(StripText().find("bellekten"), std::string::npos) << StripText();
}

TEST(NoticeTexts, NameWhatHappenedWhereTheOldFileIsAndWhetherPlayGoesOnFromMemory) {
    using Kind = StoreNotice::Kind;
    const std::string kept = "/home/ayse/.local/share/pisti/profile.db.damaged-20261223-101500";
    struct Case {
        StoreNotice notice;
        const char* eng;
        const char* tr;
    };
    const Case cases[] = {
        {{Kind::Damaged, kept, false}, "damaged", "bozuk"},
        {{Kind::NewerVersion, kept, false}, "newer version", "daha yeni bir sürüm"},
        {{Kind::BadValues, kept, false}, "could not be read", "okunamadı"},
        {{Kind::ForeignJournal, kept + "-wal.foreign", false},
         "another database",
         "başka bir veritabanına"},
        {{Kind::Unwritable, "", true}, "cannot be written", "yazılamıyor"},
        {{Kind::Damaged, "", true}, "damaged", "bozuk"},
    };
    for (const Case& c : cases) {
        const std::string eng = StoreNoticeStrip::TextFor(c.notice, "ENG");
        const std::string tr = StoreNoticeStrip::TextFor(c.notice, "TR");
        EXPECT_NE(eng.find(c.eng), std::string::npos) << eng;
        EXPECT_NE(tr.find(c.tr), std::string::npos) << tr;
        for (const std::string& text : {eng, tr}) {
            const std::string name = std::filesystem::path(c.notice.keptAs).filename().string();
            // Searching for an empty string succeeds at position 0, so without the `!name.empty()`
            // test a notice with no kept file would count as naming one. For the foreign journal,
            // the text must contain the file name ending in "-wal.foreign"; the folder is not
            // checked.
            EXPECT_EQ(!name.empty() && text.find(name) != std::string::npos,
                      !c.notice.keptAs.empty())
                << text;
        }
        // Comparing for equality checks both directions: the phrase must appear when `fromMemory`
        // is set and must be absent when it is not.
        EXPECT_EQ(eng.find("from memory") != std::string::npos, c.notice.fromMemory) << eng;
        EXPECT_EQ(tr.find("bellekten") != std::string::npos, c.notice.fromMemory) << tr;
    }
    // A default notice has nothing to report and must give no text at all.
    EXPECT_EQ(StoreNoticeStrip::TextFor({}, "ENG"), "");
}

}  // namespace
}  // namespace pisti::testing
