#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void Canvas::Describe(FieldList<Canvas>& f) {
    f.Field("renderMode", &Canvas::renderMode)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Awake() {
    const std::string who = "Canvas on '" + GetGameObject().Name() + "'";
    if (!(scaleFactor > 0.0f)) {
        Debug::LogError("{}: scaleFactor must be above 0, found {:.6f}; using 1", who, scaleFactor);
        scaleFactor = 1.0f;
    }
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize &&
        !(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
        Debug::LogError("{}: referenceResolution must be above 0 on both axes; using scaleFactor {:.6f}", who,
                        scaleFactor);
        scaleMode = CanvasScaleMode::ConstantPixelSize;
    }
    if (matchWidthOrHeight < 0.0f || matchWidthOrHeight > 1.0f) {
        Debug::LogError("{}: matchWidthOrHeight runs 0..1, found {:.6f}", who, matchWidthOrHeight);
        matchWidthOrHeight = Math::Clamp01(matchWidthOrHeight);
    }
    PlaceOnScreen();
}

void Canvas::OnEnable() { PlaceOnScreen(); }

float Canvas::ScaleForScreen(const Vector2& screen, const Vector2& reference, float match) {
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Math::Lerp(logWidth, logHeight, match));
}

bool Canvas::IsRootCanvas() const {
    const std::uint64_t tree = GetScene().TreeGeneration();
    if (tree != _rootCheckedAt) {
        const Transform* parent = GetTransform().Parent();
        _isRoot = !parent || !parent->GetGameObject().GetComponentInParent<Canvas>(true);
        _rootCheckedAt = tree;
    }
    return _isRoot;
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
    return *root;
}

Vector2 Canvas::ScreenSize() const {
    const UiSystem* ui = GetWorld().GetSystem<UiSystem>();
    return ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
}

float Canvas::ScaleFactor() const {
    if (!IsRootCanvas()) return RootCanvas().ScaleFactor();
    if (!IsScreenSpace() || scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
    return ScaleFactorOn(ScreenSize());
}

float Canvas::ScaleFactorOn(const Vector2& screen) const {
    if (!IsScreenSpace() || scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
    // Asked several times a frame per canvas (placing, every hit test, the joystick) for a
    // screen that rarely changes: two logarithms and a power are worked out once per screen.
    if (!_scaled || _scaled->screen != screen || _scaled->reference != referenceResolution ||
        _scaled->match != matchWidthOrHeight)
        _scaled = Scaled{screen, referenceResolution, matchWidthOrHeight,
                         ScaleForScreen(screen, referenceResolution, matchWidthOrHeight)};
    return _scaled->scale;
}

Vector2 Canvas::Size() const {
    if (IsRootCanvas() && IsScreenSpace()) {
        const Vector2 screen = ScreenSize();
        return screen / ScaleFactorOn(screen); // ScaleFactor of a root screen canvas
    }
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->Size() : Vector2(0.0f);
}

void Canvas::PlaceOnScreen() {
    if (!IsScreenSpace() || !IsRootCanvas()) return;
    PlaceOn(ScreenSize());
}

void Canvas::PlaceOn(const Vector2& screen) {
    Transform& t = GetTransform();
    const float s = ScaleFactorOn(screen);
    // A transform that has been read counts every later change of its own placement or of
    // one above it (re-parenting included): an equal count means nobody moved it since.
    if (_placed && _placed->screen == screen && _placed->scale == s && t.ChangeCount() == _placed->changes) return;
    _placed.reset();
    t.SetPosition(Vector3(screen * 0.5f, 0.0f));
    t.SetRotation(Math::Identity());
    // A canvas parked under a scaled object still needs s pixels per unit on screen.
    const Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3(1.0f);
    if (parentScale.x == 0.0f || parentScale.y == 0.0f) return;
    t.SetLocalScale(Vector3(s / parentScale.x, s / parentScale.y, 1.0f));
    (void)t.Position(); // read, so that a move from above counts on it too
    _placed = Placement{screen, s, t.ChangeCount()};
}
