// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/ScrollList.h"

#include <algorithm>

namespace pisti {

// Builds a scrolling column under one parent object, which is created on first use. The Add
// methods place children downwards from a running depth, next_, and scrolling moves only the
// parent, so a child's own position stays fixed once set. Place then applies the offset, switches
// off what lies outside the window and moves the marker.
ObjRef ScrollList::Lines() {
    if (!lines_) lines_ = GetApp().GetWorld().Create("Lines", Self());
    return lines_;
}

// Reads next_ but does not advance it, so that several labels can share one line; the caller moves
// on afterwards. With size 0.24 and gap 0.06 the first centre is at -0.12 and the second at -0.42.
ObjRef ScrollList::Label(const std::string& text, const Style& style, float x, TextAlign align) {
    ObjRef label = GetApp().GetWorld().Create("Line", Lines());
    label->localPosition = {x, -next_ - style.size / 2, 0};
    TextLabel t;
    t.text = text;
    t.font = style.font;
    t.size = style.size;
    t.color = style.color;
    t.align = align;
    t.fitWidth = style.fitWidth;
    label->text = t;
    return label;
}

// Destroying the parent drops the rows too, so figures_ must be emptied with it.
void ScrollList::Clear() {
    if (lines_) GetApp().Destroy(lines_);
    lines_ = {};
    figures_.clear();
    next_ = 0;
    offset_ = 0;
    Place();
}

void ScrollList::AddLine(const std::string& text, const Style& style, float x,
                         const std::string& value, float valueX) {
    if (!text.empty()) Label(text, style, x, TextAlign::Left);
    if (!value.empty()) Label(value, style, valueX, TextAlign::Right);
    next_ += style.size + style.gapAfter;
    Place();
}

void ScrollList::AddRow(const std::string& text, const std::vector<Cell>& values,
                        const Style& style, float x) {
    if (!text.empty()) Label(text, style, x, TextAlign::Left);
    for (const Cell& cell : values)
        if (!cell.text.empty()) Label(cell.text, style, cell.x, TextAlign::Right);
    next_ += style.size + style.gapAfter;
    Place();
}

void ScrollList::AddCentred(const std::string& text, const Style& style, float x) {
    Label(text, style, x, TextAlign::Center);
    next_ += style.size + style.gapAfter;
    Place();
}

// Moves only the depth; the next line, figure or scroll does the placing.
void ScrollList::AddSpace(float height) {
    next_ += height;
}

void ScrollList::AddFigure(float height, const std::vector<FigureItem>& items) {
    World& world = GetApp().GetWorld();
    ObjRef row = world.Create("Figure", Lines());
    row->localPosition = {0, -next_ - height / 2, 0};
    for (const FigureItem& item : items) {
        ObjRef o = world.Create(item.picture.empty() ? "Caption" : "Picture", row);
        o->localPosition = {item.at.x, item.at.y, 0};
        o->localScale = {item.scale, item.scale, 1};
        o->localRotation = {0, 0, item.rotation};
        if (!item.picture.empty()) {
            Picture picture;
            picture.path = item.picture;
            o->picture = picture;
        } else {
            TextLabel t;
            t.text = item.text;
            t.font = item.style.font;
            t.size = item.style.size;
            t.color = item.style.color;
            t.fitWidth = item.style.fitWidth;
            o->text = t;
        }
    }
    // The row carries no text to measure, so half its height is kept for the visibility test in
    // Place.
    figures_.push_back({row, height / 2});
    next_ += height;
    Place();
}

float ScrollList::MaxOffset() const {
    // With the default window of 7.6, thirty lines of 0.30 make 9.0 and leave 1.4 to scroll.
    // Shorter content gives 0, which also keeps the bounds of the clamp in ScrollBy in order.
    return std::max(0.0f, next_ - (top - bottom));
}

void ScrollList::ScrollBy(float amount) {
    offset_ = std::clamp(offset_ + amount, 0.0f, MaxOffset());
    Place();
}

void ScrollList::ScrollToTop() {
    offset_ = 0;
    Place();
}

// Lines wholly outside the window are switched off; the popup's header and footer cover the
// ones that cross its edges.
void ScrollList::Place() {
    if (!lines_) return;
    lines_->localPosition = {0, top + offset_, 0};
    for (int i = 0; i < lines_->ChildCount(); ++i) {
        ObjRef line = lines_->Child(i);
        // Figure rows are children as well but have no text; the loop below handles them.
        if (!line || !line->text) continue;
        const float y = top + offset_ + line->localPosition.y;
        const float half = line->text->size / 2;
        line->SetActive(y - half < top + 0.4f && y + half > bottom - 0.4f);
    }
    for (const Figure& figure : figures_) {
        if (!figure.row) continue;
        const float y = top + offset_ + figure.row->localPosition.y;
        figure.row->SetActive(y - figure.half < top + 0.4f && y + figure.half > bottom - 0.4f);
    }
    if (bar) {
        const float max = MaxOffset();
        bar->SetActive(max > 0);
        const float share = max > 0 ? offset_ / max : 0;
        const float margin = 0.3f;  // half the marker, so it stays inside the window
        // With the default window the marker runs from 3.4 at the top to -3.6 at the end.
        bar->localPosition.y = top - margin - share * (top - bottom - 2 * margin);
    }
}

bool ScrollList::OnKey(std::string_view key) {
    // A page keeps one step of overlap: 7.6 - 0.5 = 7.1. The lower limit matters for a very small
    // window, where the difference could fall below a step or turn negative and scroll the wrong
    // way.
    const float page = std::max(step, top - bottom - step);
    if (key == "Down" || key == "WheelDown")
        ScrollBy(step);
    else if (key == "Up" || key == "WheelUp")
        ScrollBy(-step);
    else if (key == "PageDown")
        ScrollBy(page);
    else if (key == "PageUp")
        ScrollBy(-page);
    else
        return false;
    return true;
}

// Content follows the finger: dragging up shows what lies below.
void ScrollList::OnDrag(Vec2 worldDelta) {
    ScrollBy(worldDelta.y);
}

}  // namespace pisti
