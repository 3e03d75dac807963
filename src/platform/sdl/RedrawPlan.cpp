// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/RedrawPlan.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

namespace pisti {

namespace {
Box Union(const Box& a, const Box& b) {
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

// Whether the rectangle lies within the union of the covers from `first` on: what the first
// cover it meets leaves of it must lie within the others.
bool Covered(const std::array<float, 4>& r, const std::vector<std::array<float, 4>>& covers,
             std::size_t first, int depth = 0) {
    if (r[0] >= r[2] || r[1] >= r[3]) return true;
    if (depth > 8) return false;
    for (std::size_t k = first; k < covers.size(); ++k) {
        const auto& c = covers[k];
        if (c[0] >= r[2] || c[2] <= r[0] || c[1] >= r[3] || c[3] <= r[1]) continue;
        // The parts of r outside c: above, below, left, right.
        const float top = std::max(r[1], c[1]), bottom = std::min(r[3], c[3]);
        return Covered({r[0], r[1], r[2], top}, covers, k + 1, depth + 1) &&
               Covered({r[0], bottom, r[2], r[3]}, covers, k + 1, depth + 1) &&
               Covered({r[0], top, std::max(r[0], c[0]), bottom}, covers, k + 1, depth + 1) &&
               Covered({std::min(r[2], c[2]), top, r[2], bottom}, covers, k + 1, depth + 1);
    }
    return false;
}

// Indices of a longest strictly increasing run within `seq` (entries < 0 take no part).
std::vector<bool> LongestRising(const std::vector<int>& seq) {
    std::vector<int> tails, tailAt, before(seq.size(), -1);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (seq[i] < 0) continue;
        const auto pos = std::lower_bound(tails.begin(), tails.end(), seq[i]) - tails.begin();
        if (pos > 0) before[i] = tailAt[static_cast<std::size_t>(pos - 1)];
        if (static_cast<std::size_t>(pos) == tails.size()) {
            tails.push_back(seq[i]);
            tailAt.push_back(static_cast<int>(i));
        } else {
            tails[static_cast<std::size_t>(pos)] = seq[i];
            tailAt[static_cast<std::size_t>(pos)] = static_cast<int>(i);
        }
    }
    std::vector<bool> in(seq.size(), false);
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0;
         i = before[static_cast<std::size_t>(i)])
        in[static_cast<std::size_t>(i)] = true;
    return in;
}

// Whether what blit `j` puts down within `area` lies wholly under the opaque insides of blits
// drawn after it. Then however it is cut there, none of it shows: a label scaled by SDL under
// a popup's panel needn't grow the areas round the popup's moving parts.
bool HiddenWithin(const std::vector<Blit>& blits, std::size_t j, const Box& area) {
    const Blit& b = blits[j];
    const std::array<float, 4> part{
        static_cast<float>(std::max(b.x0, area[0])), static_cast<float>(std::max(b.y0, area[1])),
        static_cast<float>(std::min(b.x1, area[2])), static_cast<float>(std::min(b.y1, area[3]))};
    if (part[0] >= part[2] || part[1] >= part[3]) return true;
    std::vector<std::array<float, 4>> covers;
    for (std::size_t k = j + 1; k < blits.size(); ++k) {
        const Blit& c = blits[k];
        if (c.coverX0 >= c.coverX1 || c.coverY0 >= c.coverY1) continue;
        if (c.coverX0 >= part[2] || c.coverX1 <= part[0] || c.coverY0 >= part[3] ||
            c.coverY1 <= part[1])
            continue;
        covers.push_back({static_cast<float>(c.coverX0), static_cast<float>(c.coverY0),
                          static_cast<float>(c.coverX1), static_cast<float>(c.coverY1)});
    }
    return !covers.empty() && Covered(part, covers, 0);
}
}  // namespace

// A turned picture is held by a circle: it is hidden when each band of the circle is.
bool Hidden(const float box[4], float radius, const std::vector<std::array<float, 4>>& covers) {
    if (radius <= 0)
        return Covered({box[0] - kEdgePixels, box[1] - kEdgePixels, box[2] + kEdgePixels,
                        box[3] + kEdgePixels},
                       covers, 0);
    constexpr int kBands = 8;
    const float cx = 0.5f * (box[0] + box[2]), cy = 0.5f * (box[1] + box[3]);
    const float r = radius + kEdgePixels;
    for (int k = 0; k < kBands; ++k) {
        const float y0 = -r + 2 * r * static_cast<float>(k) / kBands, y1 = y0 + 2 * r / kBands;
        const float nearest = y0 <= 0 && y1 >= 0 ? 0 : std::min(std::fabs(y0), std::fabs(y1));
        const float half = std::sqrt(std::max(0.0f, r * r - nearest * nearest));
        if (!Covered({cx - half, cy + y0, cx + half, cy + y1}, covers, 0)) return false;
    }
    return true;
}

std::vector<Box> ChangedAreas(const std::vector<Blit>& now, const std::vector<Blit>& shown,
                              const Box& view) {
    // Pair this frame's blits with the last one's by what they draw; a pixel no unpaired or
    // changed blit touches is put down by the same blits in the same order as last time.
    struct KeyHash {
        std::size_t operator()(const std::pair<const void*, int>& k) const {
            return std::hash<const void*>()(k.first) * 31 + static_cast<std::size_t>(k.second);
        }
    };
    std::unordered_map<std::pair<const void*, int>, int, KeyHash> before;
    before.reserve(shown.size() * 2);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto [it, fresh] = before.emplace(std::pair{shown[i].owner, shown[i].part}, int(i));
        if (!fresh) it->second = -1;  // the same key twice: pairs with nothing
    }
    std::vector<int> paired(now.size(), -1);
    for (std::size_t j = 0; j < now.size(); ++j) {
        auto it = before.find({now[j].owner, now[j].part});
        if (it == before.end() || it->second < 0) continue;
        paired[j] = it->second;
        it->second = -1;  // a repeated key in this frame pairs once
    }
    const std::vector<bool> steady = LongestRising(paired);
    std::vector<bool> oldKept(shown.size(), false);
    std::vector<Box> dirty;
    for (std::size_t j = 0; j < now.size(); ++j) {
        const Blit& blit = now[j];
        const int i = paired[j];
        if (i >= 0 && steady[j] && blit.Alike(shown[static_cast<std::size_t>(i)])) {
            oldKept[static_cast<std::size_t>(i)] = true;
            continue;
        }
        dirty.push_back({blit.x0, blit.y0, blit.x1, blit.y1});
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!oldKept[i]) dirty.push_back({shown[i].x0, shown[i].y0, shown[i].x1, shown[i].y1});

    const auto clipped = [&](Box b) {
        b = {std::max(b[0], view[0]), std::max(b[1], view[1]), std::min(b[2], view[2]),
             std::min(b[3], view[3])};
        return b;
    };
    std::vector<Box> boxes;
    for (const Box& d : dirty) {
        const Box b = clipped(d);
        if (b[0] < b[2] && b[1] < b[3]) boxes.push_back(b);
    }
    // A sized blit is drawn whole or not at all: grow the areas over every one they cut.
    const auto merge = [&] {
        for (bool again = true; again;) {
            again = false;
            for (std::size_t a = 0; a < boxes.size() && !again; ++a)
                for (std::size_t b = a + 1; b < boxes.size() && !again; ++b) {
                    const Box u = Union(boxes[a], boxes[b]);
                    // Overlapping, or so near that one rectangle costs little more.
                    if (Meets(boxes[a], boxes[b]) ||
                        Area(u) <= Area(boxes[a]) + Area(boxes[b]) + 64 * 64) {
                        boxes[a] = u;
                        boxes.erase(boxes.begin() + static_cast<long>(b));
                        again = true;
                    }
                }
        }
    };
    for (bool grown = true; grown;) {
        merge();
        grown = false;
        for (Box& box : boxes)
            for (std::size_t j = 0; j < now.size(); ++j) {
                const Blit& blit = now[j];
                if (blit.mode != Blit::Mode::Sized) continue;
                const Box b = clipped({blit.x0, blit.y0, blit.x1, blit.y1});
                if (!Meets(box, b) ||
                    (b[0] >= box[0] && b[1] >= box[1] && b[2] <= box[2] && b[3] <= box[3]) ||
                    HiddenWithin(now, j, box))
                    continue;
                box = Union(box, b);
                grown = true;
            }
    }
    return boxes;
}

void PlanArea(const std::vector<Blit>& blits, const Box& area, const Box& view, std::size_t floor,
              bool fill, std::vector<AreaStep>& steps) {
    const auto inside = [](const Box& b, const Box& in) {
        return b[0] >= in[0] && b[1] >= in[1] && b[2] <= in[2] && b[3] <= in[3];
    };
    // The topmost cover over part of the area whose cut no sized blit straddles (SDL samples
    // a clipped sized blit differently).
    for (std::size_t k = blits.size(); k-- > floor;) {
        const Blit& cover = blits[k];
        Box c{std::max(cover.coverX0, area[0]), std::max(cover.coverY0, area[1]),
              std::min(cover.coverX1, area[2]), std::min(cover.coverY1, area[3])};
        if (c[0] >= c[2] || c[1] >= c[3]) continue;
        if (inside(area, c)) {  // wholly under it: nothing below shows
            if (k > floor) {
                PlanArea(blits, area, view, k, false, steps);
                return;
            }
            break;
        }
        // A sized blit must lie wholly in one part: shrink the covered part until each does.
        Box in = c;
        const auto parts = [&](const Box& i) {
            return std::array<Box, 5>{
                i, Box{area[0], area[1], area[2], i[1]}, Box{area[0], i[3], area[2], area[3]},
                Box{area[0], i[1], i[0], i[3]}, Box{i[2], i[1], area[2], i[3]}};
        };
        for (bool shrunk = true; shrunk && in[0] < in[2] && in[1] < in[3];) {
            shrunk = false;
            const std::array<Box, 5> now = parts(in);
            for (std::size_t j = floor; j < blits.size() && !shrunk; ++j) {
                const Blit& b = blits[j];
                if (b.mode != Blit::Mode::Sized) continue;
                // Beyond the view nothing is drawn anyway.
                const Box bb{std::max(b.x0, view[0]), std::max(b.y0, view[1]),
                             std::min(b.x1, view[2]), std::min(b.y1, view[3])};
                if (!Meets(bb, area) ||
                    std::any_of(now.begin(), now.end(),
                                [&](const Box& p) {
                                    return p[0] < p[2] && p[1] < p[3] && inside(bb, p);
                                }) ||
                    HiddenWithin(blits, j, area))
                    continue;
                // Into the part above, below, left or right: whichever keeps the most.
                const std::array<Box, 4> options{Box{in[0], std::max(in[1], bb[3]), in[2], in[3]},
                                                 Box{in[0], in[1], in[2], std::min(in[3], bb[1])},
                                                 Box{std::max(in[0], bb[2]), in[1], in[2], in[3]},
                                                 Box{in[0], in[1], std::min(in[2], bb[0]), in[3]}};
                Box best{0, 0, 0, 0};
                for (const Box& o : options)
                    if (o[0] < o[2] && o[1] < o[3] && Area(o) > Area(best)) best = o;
                if (best == in) best = {0, 0, 0, 0};  // no way round it
                in = best;
                shrunk = true;
            }
        }
        if (in[0] >= in[2] || in[1] >= in[3]) continue;
        const std::array<Box, 5> pieces = parts(in);
        c = in;
        PlanArea(blits, c, view, k, false, steps);
        for (std::size_t p = 1; p < pieces.size(); ++p)
            if (pieces[p][0] < pieces[p][2] && pieces[p][1] < pieces[p][3])
                PlanArea(blits, pieces[p], view, floor, fill, steps);
        return;
    }
    steps.push_back({area, floor, fill});
}

}  // namespace pisti
