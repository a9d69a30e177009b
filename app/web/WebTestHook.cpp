#include "app/web/WebTestHook.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/save/RDataMoney.h"
#include "platform/ISaveStore.h"

namespace {
constexpr const char* kMainScene = "MainScene";

struct HookState {
    GameHost* host = nullptr;
    long frames = 0;          // frames ticked since the page started
    long mainSceneFrames = 0; // of them, in the main scene
    std::string lastState;    // kept alive for the page between calls
};

HookState& State() {
    static HookState state; // one game per page
    return state;
}

// clang-format off
EM_JS(void, ClinicMainSceneFirstFrame, (), {
    if (Module.onClinicMainSceneFrame) Module.onClinicMainSceneFrame();
});

EM_JS(void, ClinicExposeState, (), {
    Module.clinicState = () => JSON.parse(UTF8ToString(Module._clinic_test_state()));
});
// clang-format on
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* clinic_test_state() {
    HookState& state = State();
    nlohmann::json j;
    j["frames"] = state.frames;
    j["main_scene_frames"] = state.mainSceneFrames;
    if (state.host) {
        World& world = state.host->GetWorld();
        j["scene"] = world.GetScene().Name();
        if (ISaveStore* store = world.Service<ISaveStore>()) j["money"] = RDataMoney(*store).GetMoneyValue();
        if (GameObject* player = world.GetScene().FindWithTag("Player")) {
            const Vector3 p = player->GetTransform().Position();
            j["player"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}};
        }
    }
    state.lastState = j.dump();
    return state.lastState.c_str();
}

void InstallWebTestHook(GameHost& host) {
    State().host = &host;
    ClinicExposeState();
}

void WebTestHookFrame() {
    HookState& state = State();
    ++state.frames;
    if (!state.host || state.host->GetWorld().GetScene().Name() != kMainScene) return;
    if (++state.mainSceneFrames == 1) ClinicMainSceneFirstFrame();
}
