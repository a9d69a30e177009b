#include "app/web/WebTestHook.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/GameHost.h"
#include "app/web/WebAudio.h"
#include "app/web/WebGraphics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/core/GameState.h"
#include "game/core/GameSystem.h"
#include "game/player/JoystickSystem.h"
#include "game/player/PlayerSteering.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMoney.h"
#include "platform/ISaveStore.h"
#include "platform/SaveHealth.h"
#include "platform/audio/MusicPlayer.h"
#include "render/RenderSystem.h"

namespace {
constexpr const char* kMainScene = "MainScene";

struct HookState {
    GameHost* host = nullptr;
    const WebGraphics* graphics = nullptr;
    long frames = 0;          // frames ticked since the page started
    long mainSceneFrames = 0; // of them, in the main scene
    std::string lastAnswer;   // kept alive for the page between calls
};

HookState& State() {
    static HookState state; // one game per page
    return state;
}

const char* Answer(const nlohmann::json& j) {
    State().lastAnswer = j.dump();
    return State().lastAnswer.c_str();
}

nlohmann::json Point(const Vector3& p) { return {{"x", p.x}, {"y", p.y}, {"z", p.z}}; }

// The zones whose pad is on show with a price still to pay, as a player sees them.
nlohmann::json PadsOnShow(Scene& scene) {
    nlohmann::json pads = nlohmann::json::array();
    for (OpenScript* zone : scene.FindObjectsOfType<OpenScript>()) {
        if (zone->priceValue <= 0 || !zone->PadActive()) continue;
        const Vector3 pad = zone->GetTransform().GetChild(0)->Position();
        pads.push_back({{"save_id", zone->saveId}, {"price", zone->priceValue}, {"at", Point(pad)}});
    }
    return pads;
}

// clang-format off
EM_JS(void, ClinicMainSceneFirstFrame, (), {
    if (Module.onClinicMainSceneFrame) Module.onClinicMainSceneFrame();
});

EM_JS(void, ClinicExposeHook, (), {
    Module.clinicState = () => JSON.parse(UTF8ToString(Module._clinic_test_state()));
    Module.clinicPath = (x, z) => JSON.parse(UTF8ToString(Module._clinic_test_path(x, z)));
});
// clang-format on
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* clinic_test_state() {
    HookState& state = State();
    nlohmann::json j;
    j["frames"] = state.frames;
    j["main_scene_frames"] = state.mainSceneFrames;
    if (!state.host) return Answer(j);
    World& world = state.host->GetWorld();
    Scene& scene = world.GetScene();
    j["scene"] = scene.Name();
    j["game_time"] = world.Time().time;     // seconds the scene has ticked
    j["real_time"] = world.Time().realTime; // seconds on the page clock, which stops while hidden
    if (ISaveStore* store = world.Service<ISaveStore>()) {
        j["money"] = RDataMoney(*store).GetMoneyValue();
        j["save_trouble"] = std::string(SaveTroubleName(store->Health().trouble));
    }
    if (auto* system = scene.FindObjectOfType<GameSystem>(true))
        j["game_state"] = GameStateName(system->CurrentState());
    if (GameObject* player = scene.FindWithTag("Player")) j["player"] = Point(player->GetTransform().Position());
    // The joystick turns by the main camera's heading, so whoever steers from outside needs
    // it. The camera blends switch that object off while a state camera shows, but it
    // stays on the rig and turns with it, and the mover keeps steering by it.
    for (const auto& object : scene.Objects())
        if (object->CompareTag("MainCamera")) {
            j["camera_heading"] = CameraHeading(object->GetTransform().Forward());
            break;
        }
    if (auto* joystick = scene.FindObjectOfType<JoystickSystem>())
        j["joystick"] = {{"x", joystick->input.x}, {"y", joystick->input.y}};
    j["pads"] = PadsOnShow(scene);
    j["audio"] = PageAudioState();
    // The sound effects: whether they have voices in the page's audio, and what has played.
    nlohmann::json played = nlohmann::json::object();
    const SoundBoard& board = state.host->Sounds();
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        played[std::string(SoundEffectName(effect))] = board.Played(effect);
    }
    const auto* music = world.GetSystem<MusicPlayer>();
    j["sounds"] = {{"voices", music && music->Effects() && music->Effects()->IsOpen()}, {"played", played}};
    if (state.graphics) {
        auto* render = world.GetSystem<RenderSystem>();
        j["graphics"] = {{"context_lost", state.graphics->ContextLost()},
                         {"context_restores", state.graphics->ContextRestores()},
                         {"draw_calls", render ? render->Renderer().DrawCallCount() : 0},
                         {"world_scale", state.graphics->WorldScale()}};
    }
    return Answer(j);
}

// The corners of the walk from the player to (x, z) on the floor, as the navigation sees it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* clinic_test_path(float x, float z) {
    nlohmann::json corners = nlohmann::json::array();
    HookState& state = State();
    if (!state.host) return Answer(corners);
    World& world = state.host->GetWorld();
    auto* navigation = world.GetSystem<NavigationSystem>();
    GameObject* player = world.GetScene().FindWithTag("Player");
    if (!navigation || !player) return Answer(corners);
    const Vector3 from = player->GetTransform().Position();
    for (const Vector3& corner : navigation->Nav().FindPath(from, Vector3(x, from.y, z)))
        corners.push_back(Point(corner));
    return Answer(corners);
}

void InstallWebTestHook(GameHost& host, const WebGraphics* graphics) {
    State().host = &host;
    State().graphics = graphics;
    ClinicExposeHook();
}

void WebTestHookFrame() {
    HookState& state = State();
    ++state.frames;
    if (!state.host || state.host->GetWorld().GetScene().Name() != kMainScene) return;
    if (++state.mainSceneFrames == 1) ClinicMainSceneFirstFrame();
}
