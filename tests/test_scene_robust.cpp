// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace pisti::testing {
namespace {

using SceneRobustTest = EngineFixture;

// Feeds the screen loader malformed JSON and checks that each load is refused with a message
// naming the file, the line and the problem, while the screen loaded before stays current. Both
// tests load a good screen first, then rewrite the Bad scene for each case and read the newest log
// line, so the refusal has to be the last thing logged. In the first test a WrongKind object is
// one entry inside a larger screen; in the second it is the whole file.
struct WrongKind {
    const char* object;   // the second object of the screen, on line 3
    const char* message;  // part of what the loader says
};

// A value of the wrong kind is refused with the file, the line and what was expected, and
// nothing of the screen stays; no exception gets out of the loader.
TEST_F(SceneRobustTest, WrongKindsOfValuesAreRefusedWithFileAndLine) {
    MakeTestApp();
    WriteScene("Good", R"({"objects": [{"name": "Stay"}]})");
    ASSERT_TRUE(app().LoadScreenNow("Good"));
    // The huge numbers fail at different stages: 1e999 does not fit a double and is reported as an
    // overflow, while 1e300 is a valid double but far beyond the range of a float (about 3.4e38),
    // so it is reported under its own key.
    const WrongKind cases[] = {
        {R"({"name": "A", "keep": "yes"})", "\"keep\" must be true or false"},
        {R"({"name": "A", "taps": 1})", "\"taps\" must be true or false"},
        {R"({"name": "A", "picture": {"path": 5}})", "\"picture\" must be a resource path"},
        {R"({"name": "A", "button": {"call": "X.Y", "target": 5}})",
         "button \"target\" must be an object path"},
        {R"({"name": "A", "input": {"limit": "x"}})", "input key 'limit'"},
        {R"({"name": "A", "input": {"limit": -3}})", "input key 'limit'"},
        {R"({"name": "A", "input": 7})", "\"input\" must be"},
        {R"({"name": "A", "pos": [1e999, 0]})", "number overflow"},
        {R"({"name": "A", "pos": [1e300, 0]})", "\"pos\" must be"},
        {R"({"name": "A", "scale": 1e300})", "\"scale\" must be"},
        {R"({"name": "A", "rot": 1e300})", "\"rot\" must be"},
        {R"({"name": "A", "color": [1e300, 0, 0]})", "\"color\" must be"},
        {R"({"name": "A", "text": {"size": 1e300}})", "text key 'size'"},
        {R"({"name": 5})", "\"name\" must be a text"},
        {R"({"name": "A", "use": "T"})", "unknown key"},  // a template with a bad key
        {R"({"name": "A", "components": [{"class": "Spin", "degreesPerSecond": 1e300}]})",
         "expected a number"},
    };
    for (const WrongKind& c : cases) {
        const std::string text =
            std::string("{\"templates\": {\"T\": {\"name\": \"T\", \"x\": 1}},\n") +
            "\"objects\": [{\"name\": \"First\"},\n" + c.object + "\n]}";
        WriteScene("Bad", text);
        EXPECT_FALSE(app().LoadScreenNow("Bad")) << c.object;
        const std::string last = app().GetLog().Lines().back();
        EXPECT_NE(last.find(c.message), std::string::npos) << c.object << "\n" << last;
        EXPECT_NE(last.find("Bad.json:3"), std::string::npos) << c.object << "\n" << last;
        // The failed load must leave the earlier screen current, which also gives the next case
        // the same starting point.
        EXPECT_EQ(app().CurrentScreen(), "Good");
        EXPECT_FALSE(app().GetWorld().FindPath("First")) << "nothing of a failed load stays";
    }
}

TEST_F(SceneRobustTest, ABadIncludeListOrTemplateTableIsRefused) {
    MakeTestApp();
    WriteScene("Good", R"({"objects": [{"name": "Stay"}]})");
    WriteScene("Part", R"({"objects": [{"name": "Part"}]})");
    ASSERT_TRUE(app().LoadScreenNow("Good"));
    const WrongKind cases[] = {
        {R"({"include": [1], "objects": []})", "\"include\" must be a list of screen file names"},
        {R"({"include": {"a": 1}, "objects": []})", "\"include\" must be a list"},
        {R"({"include": "Part.json", "objects": []})", "\"include\" must be a list"},
        {R"({"include": ["Part.json", null], "objects": []})", "\"include\" must be a list"},
        {R"({"templates": {"T": 5}, "objects": []})", "template 'T' must be an object"},
        {R"({"templates": {"T": {"name": "T", "children": 3}}, "objects": [{"name": "A", "use": "T"}]})",
         "\"children\" must be a list"},
    };
    for (const WrongKind& c : cases) {
        WriteScene("Bad", c.object);
        EXPECT_FALSE(app().LoadScreenNow("Bad")) << c.object;
        const std::string last = app().GetLog().Lines().back();
        EXPECT_NE(last.find(c.message), std::string::npos) << c.object << "\n" << last;
        EXPECT_NE(last.find("Bad.json:1: "), std::string::npos) << last;
        EXPECT_EQ(app().CurrentScreen(), "Good");
        EXPECT_FALSE(app().GetWorld().FindPath("Part"));
    }
    // A broken included file is named, and so is the screen that includes it.
    WriteScene("Broken", R"({"objects": [{"name": "X", "keep": 1}]  ,,})");
    for (const char* include : {"Missing.json", "Broken.json"}) {
        WriteScene("Bad", std::string("{\"objects\": [],\n\"include\": [\"") + include + "\"]}");
        EXPECT_FALSE(app().LoadScreenNow("Bad"));
        const std::string last = app().GetLog().Lines().back();
        EXPECT_NE(last.find(include), std::string::npos) << last;
        EXPECT_NE(last.find("included from "), std::string::npos) << last;
        EXPECT_NE(last.find("Bad.json:2)"), std::string::npos) << last;
    }
    // The same include written well still loads.
    WriteScene("Fine", R"({"include": ["Part.json"], "objects": []})");
    // Part.json loads when the list is well formed, so the refusals above came from the list and
    // not from the included screen.
    EXPECT_TRUE(app().LoadScreenNow("Fine"));
    EXPECT_TRUE(app().Find("Part"));
}

}  // namespace
}  // namespace pisti::testing
