// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DealSummary.h"

#include <array>

#include "platform/KeyValueStore.h"
#include "profile/UserPrefsContoller.h"
#include "table/PlayerInput.h"
#include "table/TableLookup.h"

namespace pisti {

namespace {

// The panel's grid, in its own units: labels on the left, one column per side on the right.
constexpr float kLabelX = -1.86f;
constexpr float kValuesRight = 1.96f;
constexpr float kHeadY = 0.86f;
// The first four rows are 0.31 apart. The step to the fifth is 0.35, which makes room for the rule
// that parts the single scores from the sums.
constexpr std::array<float, 6> kRowY{0.48f, 0.17f, -0.14f, -0.45f, -0.8f, -1.11f};
constexpr float kRuleY = -0.63f;
// Name parts from which Build makes the row objects and Show finds them again, as in
// DealSummaryCards0 for the first side. Their order must match kRowY, RowLabel and Value.
constexpr const char* kItems[6] = {"Cards", "Pisti", "Most", "Last", "Deal", "Total"};

const Color kInk = Color::Bytes(38, 50, 72, 255);
const Color kNothing = Color::Bytes(150, 158, 172, 255);  // a zero steps back
const Color kTotalInk = Color::Bytes(120, 78, 0, 255);    // dark gold, 6:1 on the paper

// The row indexes the arrays unchecked, so it must be 0 to 5.
const char* RowLabel(int row, bool turkish) {
    static constexpr const char* tr[6] = {"Kart puanı",  "Pişti", "En çok kart",
                                          "Son kartlar", "Bu el", "Toplam"};
    static constexpr const char* eng[6] = {"Card points", "Pişti",     "Most cards",
                                           "Last pile",   "This deal", "Total"};
    return turkish ? tr[row] : eng[row];
}

// Rows 0 to 3 are the parts of the deal and row 4 their DealTotal; anything else gives the side's
// running total.
int Value(const DealFigures::Side& side, int row) {
    switch (row) {
        case 0:
            return side.cardPoints;
        case 1:
            return side.pistiPoints;
        case 2:
            return side.mostCards;
        case 3:
            return side.lastPile;
        case 4:
            return side.DealTotal();
        default:
            return side.total;
    }
}

// Two columns leave the labels just their room; more take a little of it.
float ValuesLeft(std::size_t sides) {
    // Measured from kLabelX, the labels have 1.41 units beside one or two columns and 1.64 beside
    // more.
    return sides <= 2 ? -0.45f : -0.22f;
}
float ColumnWidth(std::size_t sides) {
    // Two sides give (1.96 + 0.45) / 2 = 1.205 and four give 2.18 / 4 = 0.545. Zero sides divide
    // by 1 instead of 0.
    return (kValuesRight - ValuesLeft(sides)) / static_cast<float>(sides ? sides : 1);
}
float ColumnCentre(std::size_t sides, std::size_t i) {
    // The half puts the point in the middle of the column: with two sides the centres are about
    // 0.15 and 1.36.
    return ValuesLeft(sides) + ColumnWidth(sides) * (static_cast<float>(i) + 0.5f);
}

// Creates the text object without its words, which Show fills in. The smallest size is 85 percent
// of the given one, so 0.24 has a floor of 0.204.
ObjRef Label(App& app, ObjRef parent, const std::string& name, Vec3 at, const char* font,
             float size, Color color, TextAlign align, float fit = 0) {
    ObjRef o = app.GetWorld().Create(name, parent);
    o->localPosition = at;
    o->text.emplace();
    o->text->font = font;
    o->text->size = size;
    o->text->color = color;
    o->text->align = align;
    o->text->fitWidth = fit;
    o->text->minSize = size * 0.85f;
    return o;
}

// The size is in the parent's units and becomes a scale: the rule of 3.9 by 0.02 gets 97.5 by 0.5.
ObjRef Tint(App& app, ObjRef parent, const std::string& name, Vec3 at, Vec2 size, Color color) {
    ObjRef o = app.GetWorld().Create(name, parent);
    o->localPosition = at;
    // Images/UI/White is 8 pixels, 0.04 units, a side.
    o->localScale = {size.x / 0.04f, size.y / 0.04f, 1};
    o->picture.emplace();
    o->picture->path = "Images/UI/White";
    o->picture->color = color;
    return o;
}

// An empty parent gives an empty result, so a lookup inside a missing grid finds nothing.
ObjRef Find(ObjRef panel, const std::string& path) {
    return panel ? panel->FindPath(path) : ObjRef{};
}

}  // namespace

// A profile without the key counts as on, so the panel shows until the player switches it off.
bool DealSummary::Enabled(KeyValueStore& store) {
    // Only the switch's own 0 turns it off; a value of another kind reads as 0 but is not it.
    const bool off = store.HasKey(kDealSummary) && store.GetInt(kDealSummary) == 0 &&
                     store.GetString(kDealSummary).empty() && store.GetFloat(kDealSummary) == 0;
    return !off;
}

// Writes an integer for both states, the kind of value Enabled accepts as its off switch.
void DealSummary::SetEnabled(KeyValueStore& store, bool on) {
    store.SetInt(kDealSummary, on ? 1 : 0);
}

void DealSummary::OnLoadEarly() {
    // While the panel is hidden its object must not catch taps meant for the table; Show turns
    // this on and Hide turns it off again.
    Object().takesTaps = false;
    if (panel) panel->SetActive(false);
}

bool DealSummary::Shown() const {
    return panel && panel->ActiveSelf();
}

// Counts objects by the tag that Cards::ThrowCard gives a card when it joins the pile, so the
// number goes up at the throw and not when the card lands.
int DealSummary::CardsInTheMiddle() const {
    return static_cast<int>(GetApp().FindWithTag("MiddleBoard").size());
}

// Does nothing without a panel, without sides or with the setting off; a panel already showing
// then stays as it is.
void DealSummary::Show(const DealFigures& figures) {
    if (!panel || figures.sides.empty() || !Enabled(Store())) return;
    figures_ = figures;
    const bool turkish = UserPrefsContoller::GetGameLanguage(Store()) == "TR";
    // Has to run before the grid is looked up, because it may replace the grid and everything in
    // it.
    Build(figures);
    SetLabel(Find(panel, "DealSummaryTitle"),
             turkish ? std::to_string(figures.deal) + ". EL BİTTİ"
                     : "DEAL " + std::to_string(figures.deal) + " OVER");
    SetLabel(Find(panel, "DealSummaryHint"),
             turkish ? "Kapatmak için dokun ya da kartını at" : "Tap to close, or throw a card");
    ObjRef grid = Find(panel, "DealSummaryGrid");
    for (int row = 0; row < 6; ++row) {
        SetLabel(Find(grid, std::string("DealSummaryLabel") + kItems[row]), RowLabel(row, turkish));
        for (std::size_t i = 0; i < figures.sides.size(); ++i) {
            ObjRef value = Find(grid, std::string("DealSummary") + kItems[row] + std::to_string(i));
            const int n = Value(figures.sides[i], row);
            SetLabel(value, std::to_string(n));
            // The grid is reused between deals, so the colour is set both ways each time; a figure
            // that was zero last deal would otherwise stay grey. The total row keeps its gold even
            // at zero.
            if (value && value->text && row < 5) value->text->color = n ? kInk : kNothing;
        }
    }
    for (std::size_t i = 0; i < figures.sides.size(); ++i) {
        const DealFigures::Side& side = figures.sides[i];
        SetLabel(Find(grid, "DealSummaryName" + std::to_string(i)), side.name);
        for (std::size_t a = 0; a < 2; ++a) {
            ObjRef avatar =
                Find(grid, "DealSummaryAvatar" + std::to_string(i) + "_" + std::to_string(a));
            if (!avatar) continue;
            // A side with fewer avatars than places, or with an empty path, has the spare face
            // hidden, so no picture from an earlier deal remains.
            const bool has = a < side.avatars.size() && !side.avatars[a].empty();
            avatar->SetActive(has);
            if (has && avatar->picture) avatar->picture->path = side.avatars[a];
        }
    }
    // The starting point for OnFrame: with 4 cards in the middle now, the panel stays until there
    // are 5.
    middleAtShow_ = CardsInTheMiddle();
    panel->SetActive(true);
    Object().takesTaps = true;
    // Starts slightly small so that the tween has something to grow from; a second Show would
    // otherwise begin at full size.
    panel->localScale = {0.92f, 0.92f, 1};
    GetApp().Tweens().Play(ScaleTo(panel, 1.0f, 0.18f));
}

void DealSummary::Build(const DealFigures& figures) {
    const std::size_t sides = figures.sides.size();
    // The layout depends on the number of sides and on partnerships, so deals at the same table
    // keep the grid and only get new texts.
    if (builtFor_ == sides && builtTeams_ == figures.teams) return;
    App& app = GetApp();
    if (ObjRef old = Find(panel, "DealSummaryGrid")) {
        // The old grid gives up its name first, so a lookup of DealSummaryGrid reaches the new one
        // even if the old one is still there.
        old->SetName("DealSummaryGridOld");
        app.GetWorld().Destroy(old);
    }
    builtFor_ = sides;
    builtTeams_ = figures.teams;
    ObjRef grid = app.GetWorld().Create("DealSummaryGrid", panel);
    const float width = ColumnWidth(sides);
    // Two names fit over their columns; three or four sides, and partnerships, are told apart
    // by their avatars, as on the plates around the table.
    const bool names = sides <= 2 && !figures.teams;
    for (std::size_t i = 0; i < sides; ++i) {
        const float x = ColumnCentre(sides, i);
        const std::string n = std::to_string(i);
        // The band marks the human's column. It is 0.06 narrower than the column and runs from y
        // 1.06 down to -1.31, behind the head and all six rows.
        if (figures.sides[i].human)
            Tint(app, grid, "DealSummaryBand" + n, {x, -0.125f, 0}, {width - 0.06f, 2.37f},
                 Color::Bytes(255, 214, 90, 70));
        if (names) {
            Label(app, grid, "DealSummaryName" + n, {x, kHeadY, 0}, "Fonts/Condensed", 0.25f, kInk,
                  TextAlign::Center, width - 0.1f);
            // A column headed by a name gets no avatar objects, so Show's search for them comes
            // back empty.
            continue;
        }
        const int faces = figures.teams ? 2 : 1;
        for (int a = 0; a < faces; ++a) {
            ObjRef face =
                app.GetWorld().Create("DealSummaryAvatar" + n + "_" + std::to_string(a), grid);
            // Partners stand 0.2 to either side of the column's centre; a single face stands on
            // it.
            const float dx = faces == 2 ? (a == 0 ? -0.2f : 0.2f) : 0.0f;
            face->localPosition = {x + dx, kHeadY, 0};
            face->localScale = {0.3f, 0.3f, 1};
            face->picture.emplace();
            face->picture->color = Color::Bytes(255, 255, 255, 255);
        }
    }
    for (int row = 0; row < 6; ++row) {
        const bool total = row == 5;
        Label(app, grid, std::string("DealSummaryLabel") + kItems[row], {kLabelX, kRowY[row], 0},
              total ? "Fonts/Title" : (row == 4 ? "Fonts/Bold" : "Fonts/Regular"),
              total ? 0.34f : 0.24f, total ? kTotalInk : kInk, TextAlign::Left,
              ValuesLeft(sides) - kLabelX - 0.05f);
        for (std::size_t i = 0; i < sides; ++i) {
            // Right-aligned a little past the column's middle, so the digits line up and
            // still sit under the column's head.
            const float right = ColumnCentre(sides, i) + std::min(0.3f, width * 0.28f);
            // With two sides the shift is capped at 0.3, putting the right edge near 0.45 in the
            // first column; with four it is about 0.15, so the digits stay inside the narrower
            // column.
            Label(app, grid, std::string("DealSummary") + kItems[row] + std::to_string(i),
                  {right, kRowY[row], 0}, total ? "Fonts/Title" : "Fonts/Bold",
                  total ? 0.36f : 0.25f, total ? kTotalInk : kInk, TextAlign::Right);
        }
    }
    Tint(app, grid, "DealSummaryRule", {0, kRuleY, 0}, {3.9f, 0.02f},
         Color::Bytes(214, 170, 60, 255));
}

// The grid is kept for the next Show. Calling this when the panel is already hidden changes
// nothing.
void DealSummary::Hide() {
    Object().takesTaps = false;
    if (panel && panel->ActiveSelf()) panel->SetActive(false);
}

void DealSummary::OnFrame() {
    // The first card thrown onto the middle, by anyone, takes the panel away.
    if (Shown() && CardsInTheMiddle() > middleAtShow_) Hide();
}

// The tap that closes the panel is used up here; with the panel hidden it is reported as not
// handled.
bool DealSummary::OnTap() {
    if (!Shown()) return false;
    Hide();
    return true;
}

bool DealSummary::Modal() const {
    if (!Shown()) return false;
    // A popup opened over it (the in-game settings, the close question) keeps its own keys.
    const Vec3 p = Object().WorldPosition();
    // Asks what a tap at this object's own position would reach. If a popup lies over that point
    // the answer is the popup, and OnKey then leaves the key alone.
    return GetApp().HitTest({p.x, p.y}) == Self();
}

bool DealSummary::OnKey(std::string_view key) {
    if (!Modal()) return false;
    if (key == "Escape" || key == "Return" || key == "Enter") {
        Hide();
        return true;
    }
    // While it alone hears keys, a throw by key still throws (and so closes it).
    if (auto* input = GetApp().FindComponent<PlayerInput>()) return input->OnKey(key);
    return false;
}

// Hides at the first movement, so the rest of the drag happens with the table in view.
void DealSummary::OnDrag(Vec2 /*worldDelta*/) {
    // A card dragged towards the middle would pass beneath the panel.
    if (Shown()) Hide();
}

}  // namespace pisti
