// SPDX-License-Identifier: GPL-3.0-or-later
// The window skips a frame whose draw list fingerprint matches the one on screen: the
// fingerprint must change with anything that shows and stay put when nothing does.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/DrawList.h"

namespace pisti::testing {
namespace {

// Loads a small scene with a picture, a label and an input field, and compares fingerprints of
// draw lists built from it. The tests edit the objects in place and call Print, which rebuilds the
// list from the world as it stands, so an edit counts without another Step.
class DrawFingerprint : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WritePicture("Images/Card", 240, 336);
        WriteScene("S", R"({"objects": [
            {"name": "Card", "pos": [1, 2], "rot": 15, "picture": "Images/Card"},
            {"name": "Label", "pos": [0, -1],
             "text": {"text": "Pişti", "font": "Fonts/Bold", "size": 0.4}},
            {"name": "Field", "pos": [0, -2], "input": {"limit": 8},
             "text": {"text": "Ali", "font": "Fonts/Bold", "size": 0.4}}
        ]})");
        MakeTestApp();
        // A fatal failure here keeps the test body from running, so Get is not asked for objects
        // that never loaded.
        ASSERT_TRUE(app().LoadScreenNow("S"));
        app().Step(1.0 / 60);
    }
    std::uint64_t Print() {
        list_.Build(app().GetWorld(), app().Pictures());
        return list_.Fingerprint();
    }
    GameObject& Get(const char* name) { return *app().Find(name).get(); }
    DrawList list_;
};

TEST_F(DrawFingerprint, StaysWhileNothingChanges) {
    const std::uint64_t first = Print();
    // Time moves on by a frame but the objects stay as they were, so the passing of time alone
    // must not alter the fingerprint.
    app().Step(1.0 / 60);
    EXPECT_EQ(Print(), first);
    // Invisible changes: an alpha long below one 8-bit step, a colour equal once drawn.
    Get("Label").text->color.a = 1.0f - 1e-4f;
    // 0.9999 of 255 is 254.97, which rounds to 255, the same byte as full alpha.
    EXPECT_EQ(Print(), first);
}

TEST_F(DrawFingerprint, ChangesWithWhatShows) {
    std::uint64_t last = Print();
    // Compares with the step before, not with the first print, and edits pile up: "picture back"
    // must differ from "picture gone".
    const auto expectChange = [&](const char* what) {
        const std::uint64_t now = Print();
        EXPECT_NE(now, last) << what;
        last = now;
    };
    Get("Card").picture->color = Color::Bytes(255, 200, 200);
    expectChange("picture tint");
    Get("Card").picture->color.a = 0.5f;
    expectChange("picture alpha");
    Get("Card").picture->path = "Images/Missing";  // not drawn at all
    expectChange("picture gone");
    Get("Card").picture->path = "Images/Card";
    expectChange("picture back");
    Get("Card").localPosition.x += 0.001f;
    expectChange("a small move");
    Get("Card").localRotation.z = 16;
    expectChange("a turn");
    Get("Card").localScale.x = -1;
    expectChange("a mirror");
    Get("Label").text->text = "Pisti";
    expectChange("text");
    Get("Label").text->color = Color::Bytes(255, 0, 0);
    expectChange("text colour");
    Get("Label").text->font = "Fonts/Regular";
    expectChange("font");
    Get("Label").text->size = 0.5f;
    expectChange("text size");
    Get("Label").text->align = TextAlign::Left;
    expectChange("alignment");
    Get("Label").text->wrapWidth = 2;
    expectChange("wrap width");
    // The text stays "Ali", so the caret alone must make the difference.
    Get("Field").input->focused = true;
    expectChange("caret shown");
    Get("Field").input->focused = false;
    expectChange("caret gone");
    // Comes last because edits to a hidden label would no longer show.
    Get("Label").SetActive(false);
    expectChange("an object hidden");
}

}  // namespace
}  // namespace pisti::testing
