#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"

namespace pisti {

Affine LocalMatrix(const GameObject& o) {
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    const float sx = o.localScale.x * std::cos(o.localRotation.y * kRadians);
    const float sy = o.localScale.y * std::cos(o.localRotation.x * kRadians);
    return Affine::Compose(o.localPosition, o.localRotation.z, sx, sy);
}

void DrawList::Build(const World& world, PictureService& pictures) {
    items_.clear();
    hidden_.clear();
    const Affine identity;
    for (ObjRef root : world.Roots())
        if (const GameObject* o = root.get()) Visit(world, pictures, *o, identity);
}

void DrawList::Visit(const World& world, PictureService& pictures, const GameObject& o,
                     const Affine& parent) {
    if (!o.ActiveSelf() || o.PendingDestroy()) return;
    if (o.localScale.x == 0 || o.localScale.y == 0) return;  // nothing below shows either
    if (!hidden_.empty() && std::find(hidden_.begin(), hidden_.end(), o.Id()) != hidden_.end())
        return;
    if (o.input && o.text && !o.text->text.empty() && !o.input->placeholderPath.empty()) {
        ObjRef placeholder = o.FindPath(o.input->placeholderPath);
        if (!placeholder) placeholder = world.FindPath(o.input->placeholderPath);
        if (placeholder) hidden_.push_back(placeholder->Id());
    }
    const Affine m = parent * LocalMatrix(o);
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
}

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

Vec2 WorldToOutput(const ViewRect& view, Vec2 world) {
    const float ppu = view.PixelsPerUnit();
    return {view.x + (world.x + kWorldWidth / 2) * ppu,
            view.y + (kWorldHeight / 2 - world.y) * ppu};
}

Vec2 OutputToWorld(const ViewRect& view, Vec2 output) {
    const float ppu = view.PixelsPerUnit();
    if (ppu <= 0) return {};
    return {(output.x - view.x) / ppu - kWorldWidth / 2,
            kWorldHeight / 2 - (output.y - view.y) / ppu};
}

Vec2 WindowToWorld(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                   Vec2 windowPoint) {
    const float sx = windowWidth > 0 ? static_cast<float>(outputWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(outputHeight) / windowHeight : 1.0f;
    return OutputToWorld(FitView(outputWidth, outputHeight),
                         {windowPoint.x * sx, windowPoint.y * sy});
}

}  // namespace pisti
