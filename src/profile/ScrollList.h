// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/App.h"

namespace pisti {

// A column of text lines inside a fixed window of a popup: the lines move under the window's
// opaque header and footer, scrolled by the wheel, a drag, the arrow and page keys. Only
// reacts while its popup is open (its object active).
class ScrollList : public Component {
  public:
    float top = 3.7f;      // local y of the first line's centre when scrolled to the top
    float bottom = -3.9f;  // local y below which no line is seen
    float step = 0.5f;     // one arrow key or wheel notch
    ObjRef bar;            // optional scroll position marker, moved along the window's edge

    struct Style {
        std::string font = "Fonts/Regular";
        float size = 0.24f;
        Color color = Color::Bytes(255, 255, 255, 255);
        float gapAfter = 0.06f;
        float fitWidth = 0;  // one line no wider than this (0: any width)
    };

    bool OnKey(std::string_view key) override;
    // It lives on a page that alone hears keys while it is up.
    bool Modal() const override { return true; }
    void OnDrag(Vec2 worldDelta) override;

    void Clear();
    // One line: text at x (left-aligned) and, when given, a value right-aligned at valueX.
    void AddLine(const std::string& text, const Style& style, float x = -2.3f,
                 const std::string& value = {}, float valueX = 2.3f);
    // One line of a table: text at x, then each value right-aligned at its own x.
    struct Cell {
        std::string text;
        float x;
    };
    void AddRow(const std::string& text, const std::vector<Cell>& values, const Style& style,
                float x = -2.3f);
    // A centred line.
    void AddCentred(const std::string& text, const Style& style, float x = 0);
    void AddSpace(float height);
    // A picture row (cards, with captions) of that height; each item stands at `at` from the
    // row's left-centre... from the row's centre, x across the list.
    struct FigureItem {
        std::string picture;  // or, when empty, a caption:
        std::string text;
        Style style;
        Vec2 at;
        float scale = 1;
        float rotation = 0;  // degrees, anticlockwise
    };
    void AddFigure(float height, const std::vector<FigureItem>& items);

    void ScrollBy(float amount);
    void ScrollToTop();
    float Offset() const { return offset_; }
    float MaxOffset() const;
    int LineCount() const { return lines_ ? lines_->ChildCount() : 0; }

  private:
    ObjRef Lines();
    ObjRef Label(const std::string& text, const Style& style, float x, TextAlign align);
    void Place();

    ObjRef lines_;
    struct Figure {
        ObjRef row;
        float half;
    };
    std::vector<Figure> figures_;
    float next_ = 0;  // y of the next line, relative to the first
    float offset_ = 0;
};

}  // namespace pisti
