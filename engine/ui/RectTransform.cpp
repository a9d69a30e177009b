/*
 * Works out a UI rectangle's size and place from its anchors, its pivot and the rect or canvas on
 * its parent object. Sizes and anchor references start from Linked, which keeps the component
 * look-ups until the scene's tree generation changes, and a parent's rect is worked out the same
 * way, level by level upwards. An anchored position is kept only between loading and Awake;
 * otherwise it is converted to and from the Transform's local position.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

void RectTransform::Describe(FieldList<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Custom("anchoredPosition", [](RectTransform& r, const nlohmann::json& j, LoadContext& ctx) {
            Vector2 position{0.0f};
            FieldReader<Vector2>::Read(j, ctx, position);
            r._fileAnchoredPosition = position;
        });
}

void RectTransform::Awake() {
    if (_fileAnchoredPosition) {
        SetAnchoredPosition(*_fileAnchoredPosition);
        _fileAnchoredPosition.reset();
        return;
    }
    // Nothing placed it: like a fresh rect it sits at its anchors (anchored position 0),
    // not at its parent's pivot, so a stretched child fills its parent.
    if (GetTransform().LocalPosition() == Vector3(0.0f)) SetAnchoredPosition(Vector2(0.0f));
}

const RectTransform::Links& RectTransform::Linked() const {
    const std::uint64_t tree = GetScene().TreeGeneration();
    // A fresh Links holds UINT64_MAX as its generation, so the first call looks everything up.
    if (_links.tree != tree) {
        _links = {};
        const auto* canvas = GetComponent<Canvas>();
        // A canvas that is not a root does not drive its own rect, which is then laid out in its
        // parent like any other.
        _links.driving = canvas && canvas->IsRootCanvas() ? canvas : nullptr;
        if (const Transform* parent = GetTransform().Parent()) {
            const GameObject& p = parent->GetGameObject();
            _links.parentRect = p.GetComponent<RectTransform>();
            _links.parentCanvas = p.GetComponent<Canvas>();
        }
        _links.tree = tree;
    }
    return _links;
}

UiRect RectTransform::ParentRectOf(const Links& links) {
    // The rect wins when the parent carries a canvas too; its LocalRect already takes a root
    // canvas into account.
    if (const RectTransform* rect = links.parentRect) return rect->LocalRect();
    if (const Canvas* canvas = links.parentCanvas) {
        // The canvas frame has its origin at the centre: a size of 1080 x 1920 runs from (-540,
        // -960) to (540, 960).
        const Vector2 half = canvas->Size() * 0.5f;
        return {-half, half};
    }
    return {};
}

Vector2 RectTransform::SizeOf(const Links& links) const {
    if (const Canvas* canvas = links.driving) {
        // A world-space panel is as big as the designer made it.
        return canvas->IsScreenSpace() ? canvas->Size() : sizeDelta;
    }
    // With anchors at 0 and 1, a parent 400 wide and a sizeDelta of -20, the width is 380.
    return SizeInParent(ParentRectOf(links).Size());
}

Vector2 RectTransform::Size() const { return SizeOf(Linked()); }

UiRect RectTransform::LocalRect() const {
    // Read up the parents at every call (the joystick and the bot ask each frame), so the
    // links are looked at once per level.
    const Links& links = Linked();
    const Canvas* canvas = links.driving;
    return RectOfSize(SizeOf(links), canvas && canvas->IsScreenSpace() ? Vector2(0.5f) : pivot);
}

Vector2 RectTransform::AnchorReference() const {
    const Links& links = Linked();
    if (links.driving) return Vector2(0.0f);
    const UiRect parent = ParentRectOf(links);
    // For a parent running -50..50, anchors at 0 and 1 and a pivot of 0.25, low is -50, high is 50
    // and the reference is -25.
    const Vector2 low = parent.min + anchorMin * parent.Size();
    const Vector2 high = parent.min + anchorMax * parent.Size();
    return low + (high - low) * pivot;
}

Vector2 RectTransform::AnchoredPosition() const { return Vector2(GetTransform().LocalPosition()) - AnchorReference(); }

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    Transform& t = GetTransform();
    t.SetLocalPosition(Vector3(AnchorReference() + position, t.LocalPosition().z));
}

UiRect RectTransform::ScreenRect() const { return ScreenRectOf(LocalRect()); }

UiRect RectTransform::ScreenRectOf(const UiRect& local) const {
    const Transform& t = GetTransform();
    UiRect out;
    bool first = true;
    for (const Vector2& corner :
         {local.min, Vector2(local.max.x, local.min.y), local.max, Vector2(local.min.x, local.max.y)}) {
        const Vector2 p(t.TransformPoint(Vector3(corner, 0.0f)));
        // The first corner seeds the bounds; growing them from the zero rect would always take in
        // the origin.
        out.min = first ? p : glm::min(out.min, p);
        out.max = first ? p : glm::max(out.max, p);
        first = false;
    }
    return out;
}

Vector2 RectTransform::ScreenToLocalPoint(const Vector2& screenPoint) const {
    // Flat and unrotated, like the hit test; a depth scale of 0 must not make it singular.
    const Vector2 scale(GetTransform().LossyScale());
    if (scale.x == 0.0f || scale.y == 0.0f) return Vector2(0.0f);
    // A point at 300 with the pivot at 200 and a scale of 2 gives 50.
    return (screenPoint - Vector2(GetTransform().Position())) / scale;
}

Canvas* RectTransform::GetCanvas() const { return GetComponentInParent<Canvas>(true); }
