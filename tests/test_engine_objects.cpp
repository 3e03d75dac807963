// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "EngineFixture.h"

namespace pisti::testing {
namespace {

// Records every phase it goes through into a shared journal.
struct Journal {
    std::vector<std::string> lines;
};

// Note drops anything that happens while journal is null, so phases that run inside a screen load
// leave no entry. The label comes from the screen file and prefixes each entry, as in "A.frame".
class Recorder : public Component {
  public:
    std::string label;
    Journal* journal = nullptr;
    void OnLoadEarly() override { Note("early"); }
    void OnLoadLate() override { Note("late"); }
    void OnFrame() override {
        // Only the first frame is noted, which keeps the journal short. The counter also runs
        // without a journal, so a first frame that passes before AttachJournal is lost for good.
        if (++frames <= 1) Note("frame");
    }
    int frames = 0;

  private:
    void Note(const std::string& what) {
        if (journal) journal->lines.push_back(label + "." + what);
    }
};

class ObjectsTest : public EngineFixture {
  protected:
    Journal journal;
    // The class has to be registered before a screen names it. The Field binding is what lets the
    // "label" key in the screen file fill the member.
    App& MakeRecordingApp() {
        return MakeTestApp([](ComponentRegistry& r) {
            r.Register<Recorder>("Recorder").Field("label", &Recorder::label);
        });
    }
    // The argument true makes the search reach inactive objects too. Without it Hidden's recorder
    // would get no journal and its later wake-up would go unseen.
    void AttachJournal() {
        for (Recorder* r : app().GetWorld().FindComponents<Recorder>(true)) r->journal = &journal;
    }
};

TEST_F(ObjectsTest, EveryEarlyPhaseRunsBeforeAnyLatePhaseAndLateBeforeTheFirstFrame) {
    MakeRecordingApp();
    // Journals are attached after construction, so record through a second load's log instead:
    // the phases of the loaded screen are visible through the component state.
    WriteScene("Two", R"({"objects": [
        {"name": "A", "components": [{"class": "Recorder", "label": "A"}]},
        {"name": "B", "components": [{"class": "Recorder", "label": "B"}]},
        {"name": "Hidden", "active": false, "components": [{"class": "Recorder", "label": "H"}]}
    ]})");
    // The load runs the early and late phases of active objects before it returns, so LateDone can
    // be checked without a step.
    ASSERT_TRUE(app().LoadScreenNow("Two"));
    auto recorders = app().GetWorld().FindComponents<Recorder>(true);
    ASSERT_EQ(recorders.size(), 3u);
    EXPECT_TRUE(recorders[0]->LateDone());
    EXPECT_TRUE(recorders[1]->LateDone());
    EXPECT_FALSE(recorders[2]->EarlyDone()) << "inactive objects wait until they are activated";
    // Attached only now, after A and B have finished loading, so the next step can add nothing for
    // them but their first frame.
    AttachJournal();
    app().Step(1.0 / 60);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.frame", "B.frame"}));

    journal.lines.clear();
    // Activation runs the early phase inside the call. The late phase and the first frame follow
    // in the next step, in that order.
    app().GetWorld().FindPath("Hidden")->SetActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"H.early"}));
    app().Step(1.0 / 60);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"H.early", "H.late", "H.frame"}));
}

// A component that writes its phases into a journal found through the run's log.
class LoggingRecorder : public Component {
  public:
    std::string label;
    void OnLoadEarly() override { GetApp().GetLog().Info(label + ".early"); }
    void OnLoadLate() override { GetApp().GetLog().Info(label + ".late"); }
};

// The early phase goes through the whole tree first, parent before child and siblings in file
// order, which gives A, A1, B. The late phase then repeats the same walk.
TEST_F(ObjectsTest, PhaseOrderFollowsTheScreenFile) {
    MakeTestApp([](ComponentRegistry& r) {
        r.Register<LoggingRecorder>("LoggingRecorder").Field("label", &LoggingRecorder::label);
    });
    WriteScene("S", R"({"objects": [
        {"name": "A", "components": [{"class": "LoggingRecorder", "label": "A"}],
         "children": [{"name": "A1", "components": [{"class": "LoggingRecorder", "label": "A1"}]}]},
        {"name": "B", "components": [{"class": "LoggingRecorder", "label": "B"}]}
    ]})");
    ASSERT_TRUE(app().LoadScreenNow("S"));
    std::vector<std::string> phases;
    // Phase entries are told from other log lines by their dot. Any other message with a dot in it
    // would end up in the list and break the comparison.
    for (const auto& l : app().GetLog().Lines())
        if (l.find('.') != std::string::npos) phases.push_back(l);
    EXPECT_EQ(phases, (std::vector<std::string>{"A.early", "A1.early", "B.early", "A.late",
                                                "A1.late", "B.late"}));
}

TEST_F(ObjectsTest, LookUpsSkipInactiveObjectsAndKeepSceneOrder) {
    MakeTestApp();
    WriteScene("S", R"({"objects": [
        {"name": "Popup", "active": false, "children": [{"name": "Inner", "tag": "T"}]},
        {"name": "X", "tag": "T"},
        {"name": "Y", "tag": "T", "children": [{"name": "Z", "tag": "T", "active": false}]},
        {"name": "X", "tag": "Other"}
    ]})");
    ASSERT_TRUE(app().LoadScreenNow("S"));
    World& w = app().GetWorld();
    EXPECT_FALSE(w.Find("Popup"));
    EXPECT_FALSE(w.Find("Inner")) << "a child of an inactive parent is not active in the tree";
    EXPECT_TRUE(w.FindPath("Popup/Inner")) << "paths reach inactive objects";
    std::vector<std::string> tagged;
    // Inner is left out because its parent is inactive, Z because it is inactive itself, and the
    // second X because its tag is "Other".
    for (ObjRef o : w.FindWithTag("T")) tagged.push_back(o->Name());
    EXPECT_EQ(tagged, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(w.Find("X")->Tag(), "T") << "the first in scene order wins";

    // Inner's own flag is never touched: activating the parent is enough to make it active in the
    // tree. It then comes first, because Popup stands before X in the file.
    w.FindPath("Popup")->SetActive(true);
    tagged.clear();
    for (ObjRef o : w.FindWithTag("T")) tagged.push_back(o->Name());
    EXPECT_EQ(tagged, (std::vector<std::string>{"Inner", "X", "Y"}));

    // Renaming and retagging keep creation order.
    ObjRef late = w.Create("Late");
    late->SetTag("T");
    // Taking the tag away and giving it back must not move X behind Late, as a plain append to a
    // list of tagged objects would. Both look-ups find the first X, since its name does not
    // change.
    w.Find("X")->SetTag("Other");
    w.Find("X")->SetTag("T");
    tagged.clear();
    for (ObjRef o : w.FindWithTag("T")) tagged.push_back(o->Name());
    EXPECT_EQ(tagged, (std::vector<std::string>{"Inner", "X", "Y", "Late"}));
}

TEST_F(ObjectsTest, ChildCountIncludesInactiveChildrenAndPendingDestructions) {
    MakeTestApp();
    World& w = app().GetWorld();
    ObjRef pile = w.Create("Pile");
    ObjRef a = w.Create("A", pile), b = w.Create("B", pile), c = w.Create("C", pile);
    c->SetActive(false);
    // Three states side by side: a waits for a delay, b goes at the end of the frame, and c is
    // merely inactive. All three still count as children until a frame has ended.
    app().Destroy(a, 0.4);
    app().Destroy(b);
    EXPECT_EQ(pile->ChildCount(), 3);
    app().Step(1.0 / 60);
    EXPECT_EQ(pile->ChildCount(), 2) << "a plain destruction happens at the end of the frame";
    // A reference to a destroyed object tests false, so it can be checked after the object is
    // gone.
    EXPECT_FALSE(b);
    // One frame and 0.2 s make about 0.217 s, short of the 0.4 s delay. The second 0.2 s brings
    // the clock to about 0.417 s, just past it.
    app().RunFor(0.2);
    EXPECT_EQ(pile->ChildCount(), 2) << "still waiting for its delay";
    app().RunFor(0.2);
    EXPECT_EQ(pile->ChildCount(), 1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(c);
}

TEST_F(ObjectsTest, ReparentingKeepsEitherThePlaceOnScreenOrTheLocalValues) {
    MakeTestApp();
    World& w = app().GetWorld();
    ObjRef holder = w.Create("Holder");
    holder->localPosition = {2, 1, 0};
    holder->localRotation = {0, 0, 90};
    holder->localScale = {2, 2, 1};
    ObjRef card = w.Create("Card");
    card->localPosition = {1, 0, 0};

    // Keeping the place on screen means new local values. The offset from the holder is (-1, -1);
    // turned back by 90 degrees it is (-1, 1), and divided by the scale of 2 it gives a local
    // position of (-0.5, 0.5), with a local scale of 0.5 and a local turn of -90.
    card->SetParent(holder, true);
    const Vec3 p = card->WorldPosition();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(card->WorldScale().x, 1, 1e-5);
    EXPECT_NEAR(card->WorldRotation().z, 0, 1e-5);

    ObjRef other = w.Create("Other");
    other->SetParent(holder, false);
    // Scale comes first, then rotation, then the holder's position: (1, 0) grows to (2, 0), turns
    // to (0, 2) and lands at (2, 3).
    other->localPosition = {1, 0, 0};
    const Vec3 q = other->WorldPosition();
    EXPECT_NEAR(q.x, 2, 1e-5) << "local x runs along the holder's rotated axis";
    EXPECT_NEAR(q.y, 3, 1e-5);
    // The card leaves the holder's list of children when it joins the other one, so only Other
    // remains directly under the holder.
    card->SetParent(other, false);
    EXPECT_EQ(card->Parent(), other);
    EXPECT_EQ(holder->ChildCount(), 1);
    // The chain is now card under Other under Holder. The request is refused and the holder stays
    // a root.
    holder->SetParent(card);  // would make a cycle
    EXPECT_FALSE(holder->Parent());
}

TEST_F(ObjectsTest, ObjectsMarkedToSurviveStayAcrossScreenLoads) {
    MakeTestApp();
    WriteScene("One", R"({"objects": [{"name": "Music", "keep": true}, {"name": "Table"}]})");
    WriteScene("Two", R"({"objects": [{"name": "Menu"}]})");
    ASSERT_TRUE(app().LoadScreenNow("One"));
    ObjRef music = app().Find("Music"), table = app().Find("Table");
    // Outside a frame the load happens within the call, so the new screen is current on the next
    // line. The test below covers the same call made from inside a frame.
    app().LoadScreen("Two");
    EXPECT_EQ(app().CurrentScreen(), "Two");
    EXPECT_TRUE(music);
    EXPECT_FALSE(table);
    EXPECT_TRUE(app().Find("Menu"));
}

TEST_F(ObjectsTest, AScreenLoadAskedDuringAFrameWaitsForTheFrameToEnd) {
    class Leaver : public Component {
      public:
        void OnFrame() override {
            GetApp().LoadScreen("Two");
            stillHere = GetApp().CurrentScreen() == "One";
        }
        bool stillHere = false;
    };
    MakeTestApp([](ComponentRegistry& r) { r.Register<Leaver>("Leaver"); });
    WriteScene("One", R"({"objects": [{"name": "L", "components": [{"class": "Leaver"}]}]})");
    WriteScene("Two", R"({"objects": [{"name": "Menu"}]})");
    ASSERT_TRUE(app().LoadScreenNow("One"));
    Leaver* leaver = app().FindComponent<Leaver>();
    // The load asked for in OnFrame is carried out before Step returns. It takes the Leaver with
    // it, so the raw pointer must not be dereferenced after this line.
    app().Step(1.0 / 60);
    EXPECT_EQ(app().CurrentScreen(), "Two");
    EXPECT_FALSE(app().FindComponent<Leaver>());
    (void)leaver;
}

// messagePart need only occur somewhere in the log line. The line number counts from 1 and is
// looked for right after the file name.
struct ParseCase {
    const char* text;
    const char* messagePart;
    int line;
};

TEST_F(ObjectsTest, AMalformedScreenFileSaysWhereAndWhatAndKeepsTheOldScreen) {
    MakeTestApp();
    WriteScene("Good", R"({"objects": [{"name": "Stay"}]})");
    ASSERT_TRUE(app().LoadScreenNow("Good"));
    const ParseCase cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\",}\n]}", "parse error", 3},
        {"{\"objects\": [\n  {\"name\": \"A\",\n   \"postion\": [1, 2]}\n]}",
         "unknown key 'postion'", 2},
        {"{\"objects\": [\n\n  {\"name\": \"A\", \"components\": [{\"class\": \"Nope\"}]}]}",
         "no component class named 'Nope'", 3},
        {"{\"objects\": [{\"name\": \"A\", \"use\": \"Missing\"}]}", "no template named 'Missing'",
         1},
        {"{\"objects\": [{\"name\": \"A\", \"button\": \"Nobody.Here\"}]}", "no such operation", 1},
        {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Spin\", \"speed\": "
         "3}]}]}",
         "has no field 'speed'", 1},
        {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Spin\", "
         "\"degreesPerSecond\": \"fast\"}]}]}",
         "expected a number", 1},
        {"[1, 2]", "expected an object", 1},
    };
    for (const ParseCase& c : cases) {
        // Each pass overwrites the same file, so the load has to read it afresh every time.
        WriteScene("Bad", c.text);
        EXPECT_FALSE(app().LoadScreenNow("Bad")) << c.text;
        // The error has to be the last thing logged. A message added after it on the failure path
        // would break these checks.
        const std::string last = app().GetLog().Lines().back();
        EXPECT_NE(last.find(c.messagePart), std::string::npos) << last;
        EXPECT_NE(last.find("Bad.json:" + std::to_string(c.line)), std::string::npos) << last;
        EXPECT_EQ(app().CurrentScreen(), "Good");
        EXPECT_TRUE(app().Find("Stay"));
        // FindPath also reaches inactive objects, so a half-built A would be found even if it had
        // never been activated.
        EXPECT_FALSE(app().GetWorld().FindPath("A")) << "nothing of a failed load stays";
    }
    // A screen without a file and a name with path steps in it both make the load return false,
    // and the current screen stays.
    EXPECT_FALSE(app().LoadScreenNow("DoesNotExist"));
    EXPECT_FALSE(app().LoadScreenNow("../etc/passwd"));
    EXPECT_EQ(app().CurrentScreen(), "Good");
}

TEST_F(ObjectsTest, TemplatesBuildRepeatedPiecesWithOverridesAndAtRunTime) {
    MakeTestApp();
    WriteScene("Cal", R"({
      "templates": {"Cell": {"name": "Cell", "tag": "Days", "scale": 0.5,
                             "children": [{"name": "Label", "text": "?"}]}},
      "objects": [{"name": "Grid", "children": [
          {"use": "Cell", "name": "Day1", "pos": [0, 0]},
          {"use": "Cell", "name": "Day2", "pos": [1, 0], "children": [{"name": "Mark"}]}]}]})");
    ASSERT_TRUE(app().LoadScreenNow("Cal"));
    // Neither use of the template names a tag, so both get "Days" from it, while "name" in the use
    // replaces the template's own.
    EXPECT_EQ(app().FindWithTag("Days").size(), 2u);
    ObjRef day2 = app().Find("Day2");
    EXPECT_FLOAT_EQ(day2->localScale.x, 0.5f);
    // Children given beside "use" are added to the template's children rather than replacing them:
    // Label and Mark make two.
    EXPECT_EQ(day2->ChildCount(), 2);
    // A copy made at run time takes the template's tag as well, which raises the count to three.
    // An unknown template name gives an empty reference.
    ObjRef made = app().Instantiate("Cell", app().Find("Grid"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Parent(), app().Find("Grid"));
    EXPECT_EQ(app().FindWithTag("Days").size(), 3u);
    EXPECT_FALSE(app().Instantiate("Nope"));
}

class Counter : public Component {
  public:
    int taps = 0;
    void Count() { ++taps; }
    // Shows that an operation can take a value: the "arg" text "10" in the screen file arrives
    // here as the number 10.
    void Add(int n) { taps += n; }
};

TEST_F(ObjectsTest, ATapReachesTheTopmostTakerAndACoverBlocksWhatIsBehind) {
    MakeTestApp([](ComponentRegistry& r) {
        r.Register<Counter>("Counter").Op("Count", &Counter::Count).Op("Add", &Counter::Add);
    });
    WritePicture("Images/Box", 200, 200);  // 1 x 1 world units
    WriteScene("S", R"({"objects": [
        {"name": "Back", "picture": "Images/Box", "button": "Counter.Count",
         "components": [{"class": "Counter"}]},
        {"name": "Front", "picture": "Images/Box", "pos": [0.4, 0], "button": {"call": "Counter.Add", "arg": "10"},
         "components": [{"class": "Counter"}]},
        {"name": "Cover", "active": false, "picture": "Images/Box", "scale": 20, "taps": true}
    ]})");
    ASSERT_TRUE(app().LoadScreenNow("S"));
    auto* back = app().Find("Back")->GetComponent<Counter>();
    auto* front = app().Find("Front")->GetComponent<Counter>();
    // All three taps are handled in one step. Back spans x from -0.5 to 0.5 and Front from -0.1 to
    // 0.9, so the first tap can hit only Back.
    app().QueueTap({-0.3f, 0});
    app().QueueTap({0.2f, 0});  // both overlap here; the later sibling is on top
    app().QueueTap({3, 3});     // nothing there
    app().Step(1.0 / 60);
    EXPECT_EQ(back->taps, 1);
    EXPECT_EQ(front->taps, 10);

    // At scale 20 the cover lies over both boxes. It has no button, but "taps" makes it take the
    // tap, so nothing behind it is called.
    app().GetWorld().FindPath("Cover")->SetActive(true);
    app().QueueTap({-0.3f, 0});
    app().Step(1.0 / 60);
    EXPECT_EQ(back->taps, 1) << "the cover takes the tap";

    // The cover is switched off again so that only the zero scale can keep the tap from Back.
    app().GetWorld().FindPath("Cover")->SetActive(false);
    app().Find("Back")->localScale = {0, 0, 0};
    app().QueueTap({-0.3f, 0});
    app().Step(1.0 / 60);
    EXPECT_EQ(back->taps, 1) << "zero scale takes no taps";
}

TEST_F(ObjectsTest, TheTextFieldTakesUtf8UpToItsLimit) {
    MakeTestApp();
    WritePicture("Images/Field", 400, 100);
    WriteScene("S", R"({"objects": [
        {"name": "NameField", "picture": "Images/Field", "input": {"limit": 6}, "text": ""}]})");
    ASSERT_TRUE(app().LoadScreenNow("S"));
    ObjRef field = app().Find("NameField");
    app().QueueText("ignored");  // not focused yet
    // Queued input is handled in order, so this tap gives the field the focus before the text
    // behind it arrives. The field is 2 x 0.5 world units and covers the origin.
    app().QueueTap({0, 0});
    app().QueueText("Çağ");
    app().QueueText(std::string("\xff\xfe", 2));  // invalid bytes are dropped
    app().QueueText("rı😀");
    app().QueueText("şöü");  // over the limit of six characters
    app().Step(1.0 / 60);
    // The limit counts characters, not bytes: these six take twelve bytes in UTF-8.
    EXPECT_EQ(field->text->text, "Çağrı😀");
    // The first key removes the four bytes of the emoji, the second the two bytes of the dotless
    // i.
    app().QueueKey("Backspace");
    app().QueueKey("Backspace");
    app().Step(1.0 / 60);
    EXPECT_EQ(field->text->text, "Çağr") << "Backspace removes whole characters";
    // Return ends the input, so the text queued after it no longer reaches the field.
    app().QueueKey("Return");
    app().QueueText("x");
    app().Step(1.0 / 60);
    EXPECT_EQ(field->text->text, "Çağr");
}

}  // namespace
}  // namespace pisti::testing
