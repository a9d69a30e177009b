#include "app/window/LookMoments.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Visual.h"
#include "game/cafe/CafeManager.h"
#include "game/core/FloatingText.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/RoomPart.h"
#include "game/player/Tags.h"
#include "render/CharacterPose.h"
#include "render/SceneBatcher.h"

namespace {

constexpr float kOnPlace = 0.3f; // metres: seated on a table's place

GameObject* PlayerOf(const Scene& scene) { return scene.FindWithTag(Tags::PLAYER); }

// A figure's pose as the renderer draws it this frame.
Pose PoseOf(const Visual& figure, double now) {
    constexpr float kOnBed = 0.3f; // metres from a bed's place: the renderer's "on the bed"
    const Transform& t = figure.GetTransform();
    const Transform* place = t.Parent();
    const bool onBed = place && place->GetGameObject().CompareTag(SceneBatcher::kLyingPlaceTag) &&
                       glm::length(t.LocalPosition()) < kOnBed;
    return CharacterPose::Choose(figure.GetComponent<Animator>(), now, onBed);
}

// A figure in `pose` in the middle of the screen.
bool FigureInPose(World& world, Pose pose, const Vector2& screen) {
    const double now = world.Time().time;
    for (const Visual* figure : world.GetScene().ObjectsOfType<Visual>())
        if (figure->shape == VisualShape::Person && figure->Enabled() && PoseOf(*figure, now) == pose &&
            LookMoments::InMiddle(world, figure->GetTransform().Position(), screen))
            return true;
    return false;
}

// The nurse carrying serum with the emergency room on screen.
bool SerumCarried(World& world, const Vector2& screen) {
    GameObject* player = PlayerOf(world.GetScene());
    if (!player) return false;
    const PlayerTakeStack* stack = player->GetComponentInChildren<PlayerTakeStack>();
    constexpr int kStack = 2; // serums: a stack reads as one, a single bag in the hands does not
    if (!stack || !stack->stackPoint || stack->stackPoint->GetTransform().ChildCount() < kStack) return false;
    if (!LookMoments::InMiddle(world, player->GetTransform().Position(), screen)) return false;
    for (const EmergencyRoom* room : world.GetScene().ObjectsOfType<EmergencyRoom>())
        if (LookMoments::InMiddle(world, room->GetTransform().Position(), screen)) return true;
    return false;
}

// A patient seated at a cafe table in the middle of the screen.
bool CafeBusy(World& world, const Vector2& screen) {
    int seated = 0;
    for (const CafeManager* cafe : world.GetScene().ObjectsOfType<CafeManager>())
        for (const CafeTable& table : cafe->cafeTables) {
            if (table.isEmpty || !table.customerPoint) continue;
            const Vector3 seat = table.customerPoint->Position();
            if (!LookMoments::InMiddle(world, seat, screen)) continue;
            for (const Customer* patient : world.GetScene().ObjectsOfType<Customer>()) {
                const Vector3 at = patient->GetTransform().Position();
                if (glm::length(Vector2(at.x - seat.x, at.z - seat.z)) < kOnPlace) {
                    ++seated;
                    break;
                }
            }
        }
    return seated >= 1;
}

// The nurse at a room's part while it is being cleaned, in the middle of the screen.
bool Cleaning(World& world, const Vector2& screen) {
    GameObject* player = PlayerOf(world.GetScene());
    if (!player) return false;
    const Vector3 nurse = player->GetTransform().Position();
    if (!LookMoments::InMiddle(world, nurse, screen)) return false;
    constexpr float kAtPart = 1.0f; // metres: standing on the part's rug
    for (const RoomPart* part : world.GetScene().ObjectsOfType<RoomPart>()) {
        const Vector3 at = part->GetTransform().Position();
        if (part->isCleaningCall && !part->isClean && glm::length(Vector2(at.x - nurse.x, at.z - nurse.z)) < kAtPart)
            return true;
    }
    return false;
}

// A payment's "-N" over a pad in the middle of the screen.
bool Paying(World& world, const Vector2& screen) {
    for (const FloatingText* text : world.GetScene().ObjectsOfType<FloatingText>())
        if (text->Paid() && LookMoments::InMiddle(world, text->GetTransform().Position(), screen)) return true;
    return false;
}

// The room furnishing offer on screen.
bool FurnishingOffer(World& world, const Vector2&) {
    return world.GetScene().Find("UpgradeRoomCanvasPanel") != nullptr;
}

} // namespace

const std::vector<LookMoments::Kind>& LookMoments::Kinds() {
    static const std::vector<Kind> kinds = {
        {"paying", "a payment's amount rising over a pad", 0.3f},
        {"patient-lying", "a patient lying on a bed", 1.0f},
        {"cleaning", "the nurse cleaning a room's part", 0.6f},
        {"mopping", "a cleaner mopping a room", 0.6f},
        {"serum-carried", "the nurse carrying serum, the emergency room beside her", 0.3f},
        {"cafe-busy", "a patient seated at a cafe table", 0.5f},
        {"furnishing-offer", "the room furnishing offer open", 1.0f},
    };
    return kinds;
}

const LookMoments::Kind* LookMoments::Find(const std::string& name) {
    for (const Kind& kind : Kinds())
        if (name == kind.name) return &kind;
    return nullptr;
}

bool LookMoments::Shows(World& world, const Kind& kind, const Vector2& screen) {
    const std::string name = kind.name;
    if (name == "paying") return Paying(world, screen);
    if (name == "patient-lying") return FigureInPose(world, Pose::Lie, screen);
    if (name == "cleaning") return Cleaning(world, screen);
    if (name == "mopping") return FigureInPose(world, Pose::Clean, screen);
    if (name == "serum-carried") return SerumCarried(world, screen);
    if (name == "cafe-busy") return CafeBusy(world, screen);
    if (name == "furnishing-offer") return FurnishingOffer(world, screen);
    return false;
}

bool LookMoments::InMiddle(World& world, const Vector3& point, const Vector2& screen) {
    const Camera* camera = Camera::Main(world.GetScene());
    if (!camera) return false;
    const Vector3 at = camera->WorldToScreenPoint(point, screen); // pixels, y up from the bottom, z the depth
    constexpr float kSide = 0.1f, kBottom = 0.15f, kTop = 0.75f;   // shares of the screen
    return at.z > 0.0f && at.x > kSide * screen.x && at.x < (1.0f - kSide) * screen.x && at.y > kBottom * screen.y &&
           at.y < kTop * screen.y;
}

bool MomentClock::Step(World& world, const Vector2& screen, float frameSeconds) {
    _held = LookMoments::Shows(world, _kind, screen) ? _held + frameSeconds : 0.0f;
    return _held >= _kind.holdSeconds;
}
