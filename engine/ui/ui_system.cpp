/*
 * Turns the scene's canvas trees into screen rectangles and a back-to-front list of graphics, then
 * uses that list to route the pointer. Layout sorts the canvases and walks each tree through
 * LayoutNode, which hands position, scale and group flags down from parent to child and stores the
 * results on the components. HitTest reads the list from its end, HandlerOf climbs from the
 * graphic found to a control, and ProcessPointer keeps that control as the pressed one from press
 * to release. Pointer handling relies on the list and screen height left by the last layout.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// Rebuilds the draw list from nothing. Canvases with a lower _sortingOrder are walked first, so
// those with a higher one are drawn later and hit first; equal ones keep the order of
// enabledCanvases.
void UiSystem::Layout(Vector2 screen) {
    drawOrder_.clear();
    nodes_ = 0;
    canvases_.clear();
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->isActiveAndEnabled()) canvases_.push_back(c);
    // Insertion sort: stable like std::stable_sort, without its scratch buffer (a heap allocation
    // every frame); canvases are few.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->_sortingOrder > canvases_[j]->_sortingOrder;
             --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    screenHeight_ = screen.y;
    elements::ElementSystem::Layout(screen);
    for (Canvas* c : canvases_) {
        // A canvas nested in another canvas's tree is laid out as part of that tree.
        SceneObject* parent = c->sceneObject()->parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        c->scale_ = c->ScaleFor(screen);
        // The root is in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540, and the
        // scale passed down turns it back into pixels.
        const Rect root{0, 0, screen.x / c->scale_, screen.y / c->scale_};
        LayoutNode(c->sceneObject(), root, Vector2(0), Vector2(c->scale_), Group{1, true, true},
                   true);
    }
}

void UiSystem::LayoutNode(SceneObject* o, const Rect& parentLocal, Vector2 offset, Vector2 scale,
                          Group g, bool isRoot, const Rect* cell) {
    ++nodes_;
    // What the node's components are, found in one pass (each the first of its kind, as
    // GetComponent finds it); every node is laid out twice a frame.
    CanvasGroup* cg = nullptr;
    RectTransform* rt = nullptr;
    const GridLayoutGroup* grid = nullptr;
    enum Kind : uint32_t { kRect = 1, kGroup = 2, kGrid = 4, kGraphic = 8, kSelectable = 16 };
    for (const auto& c : o->components()) {
        if (c->destroyRequested()) continue;
        Component* k = c.get();
        const uint32_t kind =
            ComponentKinds<RectTransform, CanvasGroup, GridLayoutGroup, Graphic, Selectable>(k);
        if ((kind & kRect) && !rt) rt = static_cast<RectTransform*>(k);
        if ((kind & kGroup) && !cg) cg = static_cast<CanvasGroup*>(k);
        if ((kind & kGrid) && !grid) grid = static_cast<GridLayoutGroup*>(k);
    }
    if (cg && cg->enabled()) {
        // Only what was inherited is dropped; the group's own values still apply below. With 0.5
        // from above and its own 0.8, alpha becomes 0.8 instead of 0.4.
        if (cg->_ignoreParentGroups) g = Group{1, true, true};
        g.alpha *= cg->_alpha;
        g.interactable = g.interactable && cg->_interactable;
        g.blocks = g.blocks && cg->_blocksRaycasts;
    }
    // `offset + scale * p` maps this node's units to screen pixels.
    Rect local = parentLocal;
    if (rt && !isRoot) {
        local = cell ? *cell
                     : RectTransform::Place(parentLocal, rt->_anchorMin, rt->_anchorMax, rt->_pivot,
                                            rt->_anchoredPosition, rt->_sizeDelta);
        const Vector3 s3 = o->transform()->localScale();
        const Vector2 s(s3.x, s3.y);
        if (s != Vector2(1)) {
            // Scale about the pivot.
            const Vector2 pivotAt(local.x + local.width * rt->_pivot.x,
                                  local.y + local.height * rt->_pivot.y);
            // Keeps the pivot at the same pixel. With offset 0, scale 2, pivot at 10 and s 0.5,
            // offset becomes 2 * (10 - 5) = 10 and scale 1, so the pivot stays at 20. The offset
            // needs the old scale, so it is updated first.
            offset = offset + scale * (pivotAt - s * pivotAt);
            scale = scale * s;
        }
    }
    if (rt) {
        rt->parentRect_ = parentLocal;
        // Relative to the pivot: a width of 200 with pivot 0.25 runs from -50 to 150.
        rt->localRect_ = {-local.width * rt->_pivot.x, -local.height * rt->_pivot.y, local.width,
                          local.height};
        const Vector2 a = offset + scale * Vector2(local.x, local.y);
        const Vector2 size = scale * Vector2(local.width, local.height);
        // A negative scale mirrors the node and makes the size negative; a corner at 50 with size
        // -20 is stored as 30 with width 20.
        rt->screenRect_ = {std::min(a.x, a.x + size.x), std::min(a.y, a.y + size.y),
                           std::abs(size.x), std::abs(size.y)};
    }
    // A second pass, because a group may stand after the graphics it governs in the component
    // list. It runs before the children, so a parent's graphics lie behind theirs.
    for (const auto& c : o->components()) {
        if (c->destroyRequested()) continue;
        const uint32_t kind =
            ComponentKinds<RectTransform, CanvasGroup, GridLayoutGroup, Graphic, Selectable>(
                c.get());
        if (kind & kGraphic) {
            auto* gr = static_cast<Graphic*>(c.get());
            gr->groupAlpha_ = g.alpha;
            gr->groupsBlock_ = g.blocks;
            if (gr->enabled()) drawOrder_.push_back(gr);
        } else if (kind & kSelectable) {
            auto* sel = static_cast<Selectable*>(c.get());
            const bool before = sel->IsInteractable();
            sel->groupsAllow_ = g.interactable;
            if (before != sel->IsInteractable()) {
                // A control switched off by its group in mid-press loses its pressed state.
                if (!sel->IsInteractable()) sel->pressed_ = false;
            }
            sel->UpdateTint();
        }
    }
    if (grid && !grid->enabled()) grid = nullptr;
    int laidOut = 0, columns = 1;
    if (grid) {
        // The same conditions as in the loop below, so the cell indices run from 0 to count - 1.
        // The column count must be known before the first cell is placed.
        int count = 0;
        for (const auto& child : o->children())
            if (child->activeInHierarchy() && !child->destroyRequested() &&
                child->GetComponent<RectTransform>())
                ++count;
        columns = grid->ColumnsFor(count, {local.width, local.height});
    }
    for (const auto& child : o->children()) {
        if (!child->activeInHierarchy() || child->destroyRequested()) continue;
        if (grid && child->GetComponent<RectTransform>()) {
            const Rect c = grid->CellRect(local, laidOut++, columns);
            LayoutNode(child.get(), local, offset, scale, g, false, &c);
        } else {
            LayoutNode(child.get(), local, offset, scale, g, false);
        }
    }
}

Graphic* UiSystem::HitTest(Vector2 p) const {
    for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
        Graphic* g = *it;
        if (!g->_raycastTarget || !g->groupsBlock_ || !g->isActiveAndEnabled()) continue;
        // What cannot be seen cannot be pressed: a faded-out screen or a transparent image left
        // over the game would otherwise swallow every touch meant for what lies below.
        if (g->drawColor().a <= 0) continue;
        const RectTransform* rt = g->GetComponent<RectTransform>();
        if (!rt) continue;
        if (rt->screenRect().Contains(p)) return g;
    }
    return nullptr;
}

// A control that is enabled but not interactable is still returned, so it absorbs the press
// instead of passing it to a control above it.
Selectable* UiSystem::HandlerOf(const Graphic* g) {
    if (!g) return nullptr;
    for (SceneObject* o = g->sceneObject(); o; o = o->parent()) {
        if (!o->activeInHierarchy()) return nullptr;
        for (const auto& c : o->components())
            if (auto* s = ComponentAs<Selectable>(c.get());
                s && s->enabled() && !s->destroyRequested())
                return s;
    }
    return nullptr;
}

void UiSystem::ProcessPointer() {
    // The pressed control may have been destroyed since the press.
    if (pressed_) {
        // The old pointer is only compared until the id resolves to the same object; only then is
        // it read.
        Object* o = Object::Resolve(ObjectId{pressedId_, pressedGen_});
        if (o != pressed_ || pressed_->destroyRequested()) pressed_ = nullptr;
    }
    const Vector2 p = Input::mousePosition();
    // The element documents lie above the canvases: a press they take is not the canvases'.
    const bool down = Input::GetMouseButtonDown(0);
    // Runs each frame, not just on a press, so the documents also follow drags and releases. Their
    // y counts from the top: at height 1000, a pointer at 900 becomes 100.
    if (elements::ElementInput::Process({p.x, screenHeight_ - p.y}, down, Input::GetMouseButton(0),
                                        Input::GetMouseButtonUp(0), Time::unscaledDeltaTime()) &&
        down) {
        Input::SetPointerOverInterface(true);
        return;
    }
    if (down) {
        Graphic* hit = HitTest(p);
        // A graphic without a control also counts as interface here.
        Input::SetPointerOverInterface(hit != nullptr);
        Selectable* s = HandlerOf(hit);
        pressed_ = s && s->IsInteractable() ? s : nullptr;
        if (pressed_) {
            pressedId_ = pressed_->id().index;
            pressedGen_ = pressed_->id().generation;
            pressed_->OnPointerDown(p);
        }
    }
    // The control keeps receiving drags after the pointer has left its rectangle.
    if (pressed_ && Input::GetMouseButton(0)) pressed_->OnDrag(p);
    if (Input::GetMouseButtonUp(0)) {
        if (pressed_) {
            Selectable* target = pressed_;
            // Cleared before the handler runs, so no press is left over whatever the handler does.
            pressed_ = nullptr;
            // Compares controls rather than graphics, so releasing over another graphic of the
            // same control still counts as over it.
            const bool over = HandlerOf(HitTest(p)) == target;
            target->OnPointerUp(p, over);
        }
    }
}

}  // namespace engine
