// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop input through the window back end's own event handling (fed SDL events, no window):
// a tap on release over the taker pressed, hover and pressed looks that touch no object, close
// requests a component may hold, and keyboard focus over what a finger could reach.

#include <SDL.h>

#include <sstream>

#include "EngineFixture.h"
#include "platform/DrawList.h"
#include "platform/KeyboardFocus.h"
#include "platform/Script.h"
#include "platform/sdl/SdlInput.h"

namespace pisti::testing {
namespace {

// Stands in for what a button does: the scenes name its operation as "Counter.Count", and the
// tests read how often it ran. The count can't say which button called it, so A and B carry a
// Counter each.
class Counter : public Component {
  public:
    int taps = 0;
    void Count() { ++taps; }
};

// Holds the window open while `hold` is set, as a screen with something at stake would.
class Holder : public Component {
  public:
    bool hold = false;
    // Raised on each request, held or not, so a test can tell that every way of closing reached
    // the component.
    int asked = 0;
    bool OnCloseRequest() override {
        ++asked;
        return hold;
    }
};

// 540 x 960 window and output: 96 pixels a world unit, world origin at (270, 480).
const WindowGeometry kGeometry{540, 960, 540, 960};
// World to window pixels, the reverse of what the input code must do. The cast drops the fraction:
// x -1.3 gives 270 - 124.8 = 145.2, so pixel 145.
int PixelX(float worldX) {
    return static_cast<int>(270 + worldX * 96);
}
// World y points up and window y down, hence the minus: y 2 lands at 480 - 192 = 288, above the
// middle row.
int PixelY(float worldY) {
    return static_cast<int>(480 - worldY * 96);
}

// A press or a release, depending on the type passed in. Coordinates are world units, so that
// cases read like the scene's positions.
SDL_Event Button(Uint32 type, float x, float y, bool touch = false,
                 Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    // SDL marks mouse events it makes out of touches with this id; it is what tells a finger from
    // a real mouse in these tests.
    e.button.which = touch ? SDL_TOUCH_MOUSEID : 0;
    e.button.x = PixelX(x);
    e.button.y = PixelY(y);
    return e;
}
// Motion carries no button state here, so whether a move is a drag or a hover follows from the
// presses fed before it.
SDL_Event Motion(float x, float y, bool touch = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = touch ? SDL_TOUCH_MOUSEID : 0;
    e.motion.x = PixelX(x);
    e.motion.y = PixelY(y);
    return e;
}
// Key-down without a matching key-up: the tests that use it look at what the press alone does.
SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// Feeds hand-made SDL events to an SdlInput over a small loaded screen and steps the app after
// each, so a test can see in which frame something happened.
class DesktopInput : public EngineFixture {
  protected:
    // Two buttons side by side (A left, B right) and a cover that can be put over them.
    void BuildButtons() {
        // The scene below names these classes and the operation Count, so they are registered
        // before it is loaded.
        MakeTestApp([](ComponentRegistry& r) {
            r.Register<Counter>("Counter").Op("Count", &Counter::Count);
            r.Register<Holder>("Holder");
        });
        // A spans x -1.5 to -0.5 and B 0.5 to 1.5, which leaves a gap round x 0: a point such as
        // (0, 2) meets neither.
        WritePicture("Images/Box", 200, 200);  // 1 x 1 world units
        // The cover is 20 units a side against a view of 5.625 by 10, so once active it lies over
        // both buttons wherever the pointer is. It takes taps but has no operation.
        WriteScene("S", R"({"objects": [
            {"name": "A", "picture": "Images/Box", "pos": [-1, 0], "button": "Counter.Count",
             "components": [{"class": "Counter"}]},
            {"name": "B", "picture": "Images/Box", "pos": [1, 0], "button": "Counter.Count",
             "components": [{"class": "Counter"}]},
            {"name": "Cover", "active": false, "picture": "Images/Box", "scale": 20, "taps": true},
            {"name": "Guard", "components": [{"class": "Holder"}]}
        ]})");
        ASSERT_TRUE(app().LoadScreenNow("S"));
        // Plain pointers into the loaded screen, good while that screen stays; no test of this
        // fixture loads another.
        a_ = app().Find("A")->GetComponent<Counter>();
        b_ = app().Find("B")->GetComponent<Counter>();
    }
    // Feeds one event and runs the frame that delivers it.
    SdlInput::Result Feed(const SDL_Event& e) {
        // The result comes straight from the handler, before the step; effects on the components
        // are to be read after Feed returns.
        const SdlInput::Result r = input_->Handle(e, kGeometry);
        app().Step(1.0 / 60);
        return r;
    }
    // The order matters: SdlInput is built on the app, which exists once BuildButtons has called
    // MakeTestApp.
    void SetUp() override {
        EngineFixture::SetUp();
        BuildButtons();
        input_ = std::make_unique<SdlInput>(app());
    }

    Counter* a_ = nullptr;
    Counter* b_ = nullptr;
    std::unique_ptr<SdlInput> input_;
};

// Runs each event list on the same app and input, checking which button counted a tap and during
// which event's frame. A tap needs both ends, press and release, on the same button.
TEST_F(DesktopInput, ATapIsAReleaseOverTheTakerThePressWentDownOn) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        int tapsOnA, tapsOnB;
        int tapFrame;  // index of the event whose frame ran the operation; -1 none
    };
    // Nothing resets the input between cases, so each list ends with its button released; a press
    // left open would leak into the next case.
    const std::vector<Case> cases = {
        {"press and release on A",
         {Button(SDL_MOUSEBUTTONDOWN, -1, 0), Button(SDL_MOUSEBUTTONUP, -1, 0)},
         1,
         0,
         1},
        {"press on A, held while the mouse wanders over it",
         {Button(SDL_MOUSEBUTTONDOWN, -1, 0), Motion(-1.3f, 0.2f), Motion(-0.8f, -0.3f),
          Button(SDL_MOUSEBUTTONUP, -0.8f, -0.3f)},
         1,
         0,
         3},
        {"press on A, dragged off, released on nothing",
         {Button(SDL_MOUSEBUTTONDOWN, -1, 0), Motion(0, 2), Button(SDL_MOUSEBUTTONUP, 0, 2)},
         0,
         0,
         -1},
        {"press on A, released on B",
         {Button(SDL_MOUSEBUTTONDOWN, -1, 0), Motion(1, 0), Button(SDL_MOUSEBUTTONUP, 1, 0)},
         0,
         0,
         -1},
        {"press on A, dragged off and back, released on A",
         {Button(SDL_MOUSEBUTTONDOWN, -1, 0), Motion(0, 2), Motion(-1, 0),
          Button(SDL_MOUSEBUTTONUP, -1, 0)},
         1,
         0,
         3},
        {"a touch on B",
         {Button(SDL_MOUSEBUTTONDOWN, 1, 0, true), Button(SDL_MOUSEBUTTONUP, 1, 0, true)},
         0,
         1,
         1},
        {"a finger slid from B to A",
         {Button(SDL_MOUSEBUTTONDOWN, 1, 0, true), Motion(-1, 0, true),
          Button(SDL_MOUSEBUTTONUP, -1, 0, true)},
         0,
         0,
         -1},
        {"the right button",
         {Button(SDL_MOUSEBUTTONDOWN, -1, 0, false, SDL_BUTTON_RIGHT),
          Button(SDL_MOUSEBUTTONUP, -1, 0, false, SDL_BUTTON_RIGHT)},
         0,
         0,
         -1},
        {"a release with no press (pressed outside the window)",
         {Button(SDL_MOUSEBUTTONUP, -1, 0)},
         0,
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counters belong to the screen and live through the whole loop, so each case starts them
        // from zero.
        a_->taps = b_->taps = 0;
        int tapFrame = -1;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            Feed(c.events[i]);
            // Keeps the first event after which a count rose. In the wandering case the counts
            // stay 0 through events 0 to 2 and rise at 3, the release.
            if (tapFrame < 0 && a_->taps + b_->taps > 0) tapFrame = static_cast<int>(i);
        }
        EXPECT_EQ(a_->taps, c.tapsOnA);
        EXPECT_EQ(b_->taps, c.tapsOnB);
        // Catches a tap that runs on the press: the totals would still be right, but the index
        // would be 0 instead of the release's.
        EXPECT_EQ(tapFrame, c.tapFrame);
    }
}

// Compares the size A is drawn at with its size at rest while the pointer hovers, presses, leaves,
// meets a cover and becomes a finger. The object's own scale is checked at the end, since the
// looks belong to the drawing.
TEST_F(DesktopInput, HoverAndPressShowAsDrawnAndTouchNoObject) {
    ObjRef a = app().Find("A");
    // Builds a new draw list at each call and takes the length of the item's first axis, which is
    // its drawn scale even if the picture is turned. An A that is not drawn gives 0.
    auto drawnScale = [&] {
        DrawList list;
        list.Build(app().GetWorld(), app().Pictures());
        for (const DrawItem& item : list.Items())
            if (item.object == a.get()) return std::hypot(item.world.a, item.world.b);
        return 0.0f;
    };
    // Taken before any event, so the later checks compare with a button nobody points at.
    const float rest = drawnScale();

    Feed(Motion(-1, 0));
    EXPECT_EQ(app().Look().hovered, a.Id());
    EXPECT_TRUE(app().Look().handCursor);
    EXPECT_GT(drawnScale(), rest) << "a hovered button lifts";

    Feed(Button(SDL_MOUSEBUTTONDOWN, -1, 0));
    EXPECT_EQ(app().Look().pressed, a.Id());
    EXPECT_LT(drawnScale(), rest) << "a held button sinks";

    // The button is still held down here; moving to the gap alone must end the pressed look and
    // the hand cursor.
    Feed(Motion(0, 2));
    EXPECT_FALSE(app().Look().pressed) << "dragged off, it no longer looks pressed";
    EXPECT_FALSE(app().Look().handCursor);
    Feed(Button(SDL_MOUSEBUTTONUP, 0, 2));

    // The cover goes on after the pointer has left A, so the next motion has to find the hover
    // afresh and meets the cover first.
    app().GetWorld().FindPath("Cover")->SetActive(true);
    Feed(Motion(-1, 0));
    EXPECT_FALSE(app().Look().hovered) << "a cover answers no tap: no highlight through it";
    EXPECT_FALSE(app().Look().handCursor);
    app().GetWorld().FindPath("Cover")->SetActive(false);

    // A full touch tap on A, with the cover gone again. Afterwards no hover may remain, as no
    // finger rests there.
    Feed(Button(SDL_MOUSEBUTTONDOWN, -1, 0, true));
    Feed(Button(SDL_MOUSEBUTTONUP, -1, 0, true));
    EXPECT_FALSE(app().Look().hovered) << "a finger hovers nothing";
    EXPECT_FALSE(app().Look().handCursor);

    EXPECT_FLOAT_EQ(a->localScale.x, 1.0f) << "the object itself never changes";
    EXPECT_FLOAT_EQ(drawnScale(), rest);
}

// Three ways to ask for closing go through the same question to the components: SDL's quit event,
// the window's close event and Alt+F4. While one component holds, the app must not be asked to
// quit.
TEST_F(DesktopInput, CloseRequestsQuitUnlessAComponentHoldsThem) {
    auto* holder = app().Find("Guard")->GetComponent<Holder>();
    holder->hold = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Feed(quit), SdlInput::Result::CloseHeld);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(Feed(close), SdlInput::Result::CloseHeld);
    EXPECT_EQ(Feed(Key(SDLK_F4, KMOD_LALT)), SdlInput::Result::CloseHeld) << "Alt+F4";
    // One question per request: a route that skipped the component would leave this below 3, and
    // one that asked twice would push it above.
    EXPECT_EQ(holder->asked, 3);
    EXPECT_FALSE(app().QuitRequested());

    // The same close event that was held before now goes through, so the holder's answer is asked
    // for anew and not remembered.
    holder->hold = false;
    EXPECT_EQ(Feed(close), SdlInput::Result::None);
    EXPECT_TRUE(app().QuitRequested());
}

// Shift becomes part of the name for Tab, and the keypad's Enter and digits share the names of the
// main keys, so the code behind needs one name for both.
TEST(KeyNames, TheKeysTheGameKnows) {
    const std::vector<std::tuple<SDL_Keycode, Uint16, std::string>> cases = {
        {SDLK_TAB, KMOD_NONE, "Tab"},
        {SDLK_TAB, KMOD_LSHIFT, "Shift+Tab"},
        {SDLK_SPACE, KMOD_NONE, "Space"},
        {SDLK_RETURN, KMOD_NONE, "Return"},
        {SDLK_KP_ENTER, KMOD_NONE, "Return"},
        {SDLK_UP, KMOD_NONE, "Up"},
        {SDLK_LEFT, KMOD_NONE, "Left"},
        {SDLK_ESCAPE, KMOD_NONE, "Escape"},
        {SDLK_3, KMOD_NONE, "3"},
        {SDLK_KP_4, KMOD_NONE, "4"},
        {SDLK_F5, KMOD_NONE, ""},
    };
    for (const auto& [key, mod, name] : cases) EXPECT_EQ(KeyName(key, mod), name) << name;
}

// Each script is parsed and not run, so a wrong argument count is reported with its file and line
// before any command has had an effect.
TEST(ScriptPointer, PressReleaseAndCloseAreCheckedBeforeTheScriptRuns) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"press\n", "s.txt:1: 'press' takes 1 argument, got 0"},
        {"release A B\n", "s.txt:1: 'release' takes at most 1 argument, got 2"},
        {"close now\n", "s.txt:1: 'close' takes 0 arguments, got 1"},
        {"expect focus\n", "s.txt:1: 'expect focus' takes 1 argument, got 0"},
        {"press A\nrelease\nrelease B\nclose\nprint focus\nexpect focus A\n", ""},
    };
    for (const auto& [text, message] : cases) {
        std::istringstream in(text);
        std::string error;
        const bool ok = ParseScript(in, "s.txt", error).has_value();
        // Parsing must succeed exactly when the case lists no message.
        EXPECT_EQ(ok, message.empty()) << text;
        // Compares the start of the error up to the length expected, so a longer text after it is
        // allowed.
        EXPECT_EQ(error.substr(0, message.size()), message) << text;
    }
}

// A screen of buttons in a grid with a main one, and a popup over a cover with its own main
// and back buttons.
class FocusTest : public EngineFixture {
  protected:
    // Children call the Counter on their parent, so "Buttons" and "Popup" each keep one total for
    // all their buttons. The popup is listed after the cover and so lies above it.
    void SetUp() override {
        EngineFixture::SetUp();
        MakeTestApp([](ComponentRegistry& r) {
            r.Register<Counter>("Counter").Op("Count", &Counter::Count);
        });
        WritePicture("Images/Box", 200, 200);
        WriteScene("S", R"({"objects": [
            {"name": "Buttons", "components": [{"class": "Counter"}], "children": [
              {"name": "TopLeft", "picture": "Images/Box", "pos": [-1.5, 2], "button": "Counter.Count"},
              {"name": "TopRight", "picture": "Images/Box", "pos": [1.5, 2.1], "button": "Counter.Count"},
              {"name": "MidLeft", "picture": "Images/Box", "pos": [-1.5, 0], "button": "Counter.Count"},
              {"name": "MidRight", "picture": "Images/Box", "pos": [1.5, 0], "button": "Counter.Count"},
              {"name": "Play", "picture": "Images/Box", "pos": [0, -2], "role": "main", "button": "Counter.Count"},
              {"name": "Hidden", "picture": "Images/Box", "pos": [0, -3.5], "role": "skip", "button": "Counter.Count"},
              {"name": "Off", "picture": "Images/Box", "pos": [0, -4.5], "active": false, "button": "Counter.Count"}
            ]},
            {"name": "Cover", "active": false, "picture": "Images/Box", "scale": 20, "taps": true},
            {"name": "Popup", "active": false, "components": [{"class": "Counter"}], "children": [
              {"name": "Later", "picture": "Images/Box", "pos": [-1, 0], "role": "back", "button": {"call": "Counter.Count", "target": "Popup"}},
              {"name": "Claim", "picture": "Images/Box", "pos": [1, 0], "role": "main", "button": {"call": "Counter.Count", "target": "Popup"}}
            ]}
        ]})");
        ASSERT_TRUE(app().LoadScreenNow("S"));
    }
    // Sends one key by name, runs the frame that handles it and tells where the focus ended up.
    // Inside the tests of this fixture it hides the free Key function that makes SDL events.
    std::string Key(const std::string& key) {
        app().QueueKey(key);
        app().Step(1.0 / 60);
        ObjRef f = app().Focus().Current();
        return f ? f->Name() : "(none)";
    }
    // The total of the holder's shared counter; which button was pressed has to follow from the
    // focus.
    int Taps(const std::string& holder) {
        return app().GetWorld().FindPath(holder)->GetComponent<Counter>()->taps;
    }
};

// Walks the grid in rows from the top: TopLeft, TopRight, MidLeft, MidRight, Play. Play is last,
// so Tab from it wraps round to TopLeft.
TEST_F(FocusTest, TabWalksReadingOrderArrowsMoveOnTheGridAndReturnPresses) {
    EXPECT_FALSE(app().Focus().RingVisible()) << "no ring until the keyboard is used";
    EXPECT_EQ(Key("Tab"), "Play") << "the first key shows the ring on the main button";
    EXPECT_TRUE(app().Focus().RingVisible());
    EXPECT_EQ(Key("Tab"), "TopLeft") << "skipped and inactive buttons are passed over";
    // TopRight is at y 2.1 and TopLeft at 2. Sorted by height alone TopRight would come first; as
    // one row, they go left to right.
    EXPECT_EQ(Key("Tab"), "TopRight") << "a slightly higher neighbour still shares the row";
    EXPECT_EQ(Key("Tab"), "MidLeft");
    EXPECT_EQ(Key("Shift+Tab"), "TopRight");
    EXPECT_EQ(Key("Down"), "MidRight");
    EXPECT_EQ(Key("Left"), "MidLeft");
    EXPECT_EQ(Key("Left"), "MidLeft") << "nothing further that way";
    // Play lies below and to the side, at (0, -2) seen from (-1.5, 0); an arrow need not find a
    // button straight ahead.
    EXPECT_EQ(Key("Down"), "Play");
    EXPECT_EQ(Key("Return"), "Play");
    EXPECT_EQ(Taps("Buttons"), 1);
    EXPECT_EQ(app().Look().pressed, app().Find("Play").Id()) << "a key press shows too";
    EXPECT_EQ(Key("Space"), "Play");
    EXPECT_EQ(Taps("Buttons"), 2);

    // A point beyond every button (TopRight ends at x 2, y 2.6): the pointer's use alone hides the
    // ring, without a button being hit.
    app().QueueTap({5, 5});
    app().Step(1.0 / 60);
    EXPECT_FALSE(app().Focus().RingVisible()) << "the pointer hides the ring";
}

TEST_F(FocusTest, APopupOverACoverKeepsFocusAndEscapeUntilItCloses) {
    // Two Tabs reach Play and TopLeft, so the third puts the focus on TopRight, a place other than
    // the main button, which the last check relies on.
    Key("Tab");
    Key("Tab");
    EXPECT_EQ(Key("Tab"), "TopRight");
    app().GetWorld().FindPath("Cover")->SetActive(true);
    app().GetWorld().FindPath("Popup")->SetActive(true);
    // A frame in which the focus can notice the popup before the next key arrives.
    app().Step(1.0 / 60);
    // From Claim, last in reading order, Tab wraps to Later. Had the focus stayed behind the
    // cover, it would have gone on to MidLeft.
    EXPECT_EQ(Key("Tab"), "Later") << "focus starts on the popup's main button, then moves";
    EXPECT_EQ(Key("Tab"), "Claim") << "and stays inside the popup";
    EXPECT_EQ(Key("Tab"), "Later");

    Key("Escape");
    EXPECT_EQ(Taps("Popup"), 1) << "Escape presses the popup's back button";
    EXPECT_EQ(Taps("Buttons"), 0) << "nothing behind the cover";

    app().GetWorld().FindPath("Cover")->SetActive(false);
    app().GetWorld().FindPath("Popup")->SetActive(false);
    app().Step(1.0 / 60);
    // Right has nowhere to go from TopRight, so the name shows where the focus was restored. From
    // the main button Play it would have read otherwise.
    EXPECT_EQ(Key("Right"), "TopRight") << "focus comes back to where it was (then nothing right)";
}

}  // namespace
}  // namespace pisti::testing
