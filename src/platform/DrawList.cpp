// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "platform/World.h"

namespace pisti {

// Flattens the object tree into a list of draw items, and converts points between world units and
// the output. Build starts Visit at each root; Visit multiplies the parent's matrix by the
// object's own and appends its picture, its text, its children's items and lastly its focus ring.
// Turns about x and y survive only as a cosine squeeze of the scale, so 60 degrees about y halves
// the width. Items point into the objects they came from and must not outlive them. Keep thins the
// finished list, and Fingerprint condenses it to one number for spotting changes.
Affine LocalMatrix(const GameObject& o) {
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    const float sx = o.localScale.x * std::cos(o.localRotation.y * kRadians);
    const float sy = o.localScale.y * std::cos(o.localRotation.x * kRadians);
    return Affine::Compose(o.localPosition, o.localRotation.z, sx, sy);
}

void DrawList::Build(const World& world, PictureService& pictures) {
    items_.clear();
    hidden_.clear();
    // Must be set before the walk, because Visit and Decorate read it without a check.
    look_ = &world.GetApp().Look();
    const Affine identity;
    for (ObjRef root : world.Roots())
        if (const GameObject* o = root.get()) Visit(world, pictures, *o, identity);
}

void DrawList::Visit(const World& world, PictureService& pictures, const GameObject& o,
                     const Affine& parent) {
    if (!o.ActiveSelf() || o.PendingDestroy()) return;
    if (o.localScale.x == 0 || o.localScale.y == 0) return;  // nothing below shows either
    // An id gets on this list only when its field is visited, so it hides a placeholder that comes
    // later in the walk, such as a child of the field.
    if (!hidden_.empty() && std::find(hidden_.begin(), hidden_.end(), o.Id()) != hidden_.end())
        return;
    // The placeholder goes once the field holds text, or has the caret (which would run
    // through it).
    if (o.input && o.text && (!o.text->text.empty() || o.input->focused) &&
        !o.input->placeholderPath.empty()) {
        ObjRef placeholder = o.FindPath(o.input->placeholderPath);
        if (!placeholder) placeholder = world.FindPath(o.input->placeholderPath);
        if (placeholder) hidden_.push_back(placeholder->Id());
    }
    // Children inherit the decorated matrix, so a shaken or pressed button carries its whole
    // subtree along.
    const Affine m = Decorate(o, parent * LocalMatrix(o));
    // Full transparency drops only this object's own picture; its children are still visited.
    if (o.picture && !o.picture->path.empty() && o.picture->color.a > 0) {
        if (auto px = pictures.PictureSize(o.picture->path)) {
            DrawItem item;
            item.kind = DrawItem::Kind::Picture;
            item.object = &o;
            item.world = m;
            item.size = {px->x / kPixelsPerUnit, px->y / kPixelsPerUnit};
            item.color = o.picture->color;
            item.picture = &*o.picture;
            items_.push_back(item);
        }
    }
    // A focused field is listed even when its text is empty, so that the caret has an item to be
    // drawn with.
    const bool caret = o.input && o.input->focused && o.text;
    if (o.text && (!o.text->text.empty() || caret) && o.text->color.a > 0 && o.text->size > 0) {
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.object = &o;
        item.world = m;
        item.color = o.text->color;
        item.label = &*o.text;
        item.caret = caret;
        items_.push_back(item);
    }
    for (ObjectId id : o.ChildIds())
        if (const GameObject* child = world.Get(id)) Visit(world, pictures, *child, m);
    if (look_->focused == o.Id()) AddRing(pictures, o, m);
}

Affine DrawList::Decorate(const GameObject& o, Affine m) const {
    const InputLook& look = *look_;
    const ObjectId id = o.Id();
    if (!look.shakes.empty())
        for (const InputLook::Shake& s : look.shakes)
            if (s.object == id) m.tx += s.offsetX;
    // Scaled about the object's own centre, which is where pictures are centred.
    float grow = 1;
    // Pressed is tested first, so an object both pressed and hovered shrinks.
    if (look.pressed == id)
        grow = 0.94f;
    else if (look.hovered == id)
        grow = 1.05f;
    // The translation is left alone, which keeps the centre in place: a scale of 2 becomes 1.88
    // while pressed.
    if (grow != 1) {
        m.a *= grow;
        m.b *= grow;
        m.c *= grow;
        m.d *= grow;
    }
    return m;
}

void DrawList::AddRing(PictureService& pictures, const GameObject& o, const Affine& m) {
    Vec2 size;
    // The tap area takes precedence over the picture's size; an object with neither gets no ring.
    if (o.hitSize) {
        size = *o.hitSize;
    } else if (o.picture && !o.picture->path.empty()) {
        auto px = pictures.PictureSize(o.picture->path);
        if (!px) return;
        size = {px->x / kPixelsPerUnit, px->y / kPixelsPerUnit};
    } else {
        return;
    }
    // Upright in world units, so the ring keeps its own thickness on any button.
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx <= 0 || sy <= 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Ring;
    item.object = &o;
    // Dividing by the axis lengths leaves the rotation in the matrix and moves the scale into the
    // size: a width of 2 at scale 1.5 becomes a width of 3 at scale 1.
    item.world = {m.a / sx, m.b / sx, m.c / sy, m.d / sy, m.tx, m.ty};
    item.size = {size.x * sx, size.y * sy};
    item.color = Color::Bytes(255, 214, 64, 255);
    // Buttons are round or pill-shaped, avatars round; anything else has softened corners.
    const std::string& path = o.picture ? o.picture->path : std::string();
    const bool round = path.find("Button") != std::string::npos ||
                       path.find("Round") != std::string::npos ||
                       path.find("Avatars/") != std::string::npos;
    const float least = std::min(item.size.x, item.size.y);
    // Half the shorter side rounds the ends fully: a 3 by 1 ring gets radius 0.5, against 0.14 for
    // softened corners.
    item.radius = round ? least / 2 : least * 0.14f;
    items_.push_back(item);
}

namespace {
// FNV-1a, 64 bits.
struct Hasher {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void Float(float v) {
        if (v == 0) v = 0;  // -0 and 0 draw alike
        Bytes(&v, sizeof v);
    }
    void Text(const std::string& s) {
        const std::uint64_t n = s.size();
        Bytes(&n, sizeof n);  // so "ab"+"c" and "a"+"bc" differ
        Bytes(s.data(), s.size());
    }
    // In the 8-bit steps a colour is drawn with: a fade creeping towards zero, long invisible,
    // must not count as a change.
    void Colour(const Color& c) {
        for (float v : {c.r, c.g, c.b, c.a}) {
            // An alpha of 0.001 gives 0.255 and rounds to 0, the same byte as full transparency.
            // Clamping first keeps the result within a byte.
            const auto byte =
                static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            Bytes(&byte, 1);
        }
    }
};
}  // namespace

// Compacts in place and preserves order. Flags go by item index, and items beyond the end of a
// shorter flag list are dropped.
void DrawList::Keep(const std::vector<bool>& keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (i < keep.size() && keep[i]) items_[kept++] = items_[i];
    items_.resize(kept);
}

// Hashes values and never pointers, so rebuilding an unchanged scene gives the same number. A new
// item or label property that affects drawing must be added here, or a change in it goes
// unnoticed.
std::uint64_t DrawList::Fingerprint() const {
    Hasher hash;
    const std::uint64_t count = items_.size();
    hash.Bytes(&count, sizeof count);
    for (const DrawItem& item : items_) {
        const unsigned char kind = item.kind == DrawItem::Kind::Picture ? 1
                                   : item.kind == DrawItem::Kind::Text  ? 2
                                                                        : 3;
        hash.Bytes(&kind, 1);
        for (float v : {item.world.a, item.world.b, item.world.c, item.world.d, item.world.tx,
                        item.world.ty, item.size.x, item.size.y, item.radius})
            hash.Float(v);
        hash.Colour(item.color);
        if (item.picture) hash.Text(item.picture->path);
        if (item.label) {
            const TextLabel& label = *item.label;
            hash.Text(label.text);
            hash.Text(label.font);
            hash.Float(label.size);
            hash.Float(label.wrapWidth);
            const auto align = static_cast<unsigned char>(label.align);
            hash.Bytes(&align, 1);
        }
        const unsigned char caret = item.caret ? 1 : 0;
        hash.Bytes(&caret, 1);
    }
    return hash.h;
}

// Finds the largest centred rectangle of the world's shape. An output of 1920 by 1080 gives height
// 1080, width 607.5 and a left bar of 656.25.
ViewRect FitView(int outputWidth, int outputHeight) {
    ViewRect v;
    const float ow = static_cast<float>(outputWidth), oh = static_cast<float>(outputHeight);
    if (ow <= 0 || oh <= 0) return v;
    const float aspect = kWorldWidth / kWorldHeight;
    if (ow / oh > aspect) {  // wider than 9:16: bars left and right
        v.h = oh;
        v.w = oh * aspect;
    } else {  // taller: bars above and below
        v.w = ow;
        v.h = ow / aspect;
    }
    v.x = (ow - v.w) / 2;
    v.y = (oh - v.h) / 2;
    return v;
}

// The world's origin is its centre with y up, while output starts at the top left with y down,
// hence the half-size shifts and the flipped y.
Vec2 WorldToOutput(const ViewRect& view, Vec2 world) {
    const float ppu = view.PixelsPerUnit();
    return {view.x + (world.x + kWorldWidth / 2) * ppu,
            view.y + (kWorldHeight / 2 - world.y) * ppu};
}

Vec2 OutputToWorld(const ViewRect& view, Vec2 output) {
    const float ppu = view.PixelsPerUnit();
    // An empty view has no scale to divide by, so a default point is returned.
    if (ppu <= 0) return {};
    return {(output.x - view.x) / ppu - kWorldWidth / 2,
            kWorldHeight / 2 - (output.y - view.y) / ppu};
}

Vec2 WindowToWorld(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                   Vec2 windowPoint) {
    // Window and output sizes can differ on dense displays: a 400 wide window with 800 output
    // pixels turns x = 100 into 200. A window size of zero falls back to a factor of 1.
    const float sx = windowWidth > 0 ? static_cast<float>(outputWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(outputHeight) / windowHeight : 1.0f;
    return OutputToWorld(FitView(outputWidth, outputHeight),
                         {windowPoint.x * sx, windowPoint.y * sy});
}

}  // namespace pisti
