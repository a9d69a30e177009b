/*
 * Draws a Dear ImGui window over the running game and acts on its buttons while the window is
 * being built. Nothing is shown or forwarded until Open has succeeded, because that is when
 * _window is set. DrawOverlay then either builds a new ImGui frame through Build or draws the last
 * one again. Build hands the scene and the services it finds to one section each. The save section
 * keeps its state between frames: changes to existing keys wait in the SaveManager's list, while a
 * key entered in the bottom row goes to the store directly through ApplyEdit.
 */
#include "app/window/DevPanel.h"

#include <cstdio>

#include "GlApi.h"
#include "app/window/ImGuiApi.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/core/GameSystem.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/save/SaveManager.h"
#include "platform/ISaveStore.h"
#include "platform/SoundBoard.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/IAdMediation.h"

namespace {
// Uses the value as an index, so the names must stand in the enum's order, starting at 0. A value
// past the table gives "?": with three names, 2 gives the last and 3 gives "?". A negative value
// becomes a huge size_t and ends there too.
template <class E> const char* NameOf(E value) {
    const auto index = static_cast<size_t>(value);
    return index < std::size(EnumNames<E>::names) ? EnumNames<E>::names[index] : "?";
}
constexpr float kPanelWidth = 0.9f;  // of the screen width: the portrait window leaves little room
constexpr float kPanelHeight = 0.6f; // of the screen height, so the game stays visible below
const ImVec4 kErrorColor{1.0f, 0.45f, 0.4f, 1.0f};
} // namespace

// Defined here and not in the header, where SaveManager is only declared: the unique_ptr member
// needs the complete type.
DevPanel::DevPanel() = default;

// Undoes Open in reverse order, and does nothing if Open never succeeded. The OpenGL back-end
// frees its GL objects here, so the panel must go while the window and its GL context still exist.
DevPanel::~DevPanel() {
    if (!_window) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

bool DevPanel::Open(GLFWwindow* window) {
    if (!window) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // the panel's layout is not worth a file in the working folder
    ImGui::StyleColorsDark();
    // Our own callbacks stay installed and forward here, so we decide who gets each press.
    if (!ImGui_ImplGlfw_InitForOpenGL(window, false) || !ImGui_ImplOpenGL3_Init(kGlslVersionLine)) {
        Debug::LogError("Developer panel: Dear ImGui did not start on this window; F1 does nothing");
        ImGui::DestroyContext();
        return false;
    }
    // Set only once both back-ends run. SetVisible, OnKey and the destructor all take a non-null
    // _window to mean that ImGui is up.
    _window = window;
    return true;
}

// _visible is tested first because it can be true only after a successful Open; without a context
// GetIO must not be called.
bool DevPanel::WantsMouse() const { return _visible && ImGui::GetIO().WantCaptureMouse; }
bool DevPanel::WantsKeyboard() const { return _visible && ImGui::GetIO().WantCaptureKeyboard; }

void DevPanel::OnMouseButton(int button, int action, int mods) {
    if (_visible) ImGui_ImplGlfw_MouseButtonCallback(_window, button, action, mods);
}
void DevPanel::OnScroll(double x, double y) {
    if (_visible) ImGui_ImplGlfw_ScrollCallback(_window, x, y);
}
void DevPanel::OnKey(int key, int scancode, int action, int mods) {
    if (_window) ImGui_ImplGlfw_KeyCallback(_window, key, scancode, action, mods); // releases too, so no key sticks
}
void DevPanel::OnChar(unsigned int codepoint) {
    if (_visible) ImGui_ImplGlfw_CharCallback(_window, codepoint);
}

void DevPanel::DrawOverlay(World& world, const Vector2&, bool fresh) {
    if (!_visible) return;
    // When the frame is not fresh, the draw data of the last build is drawn again, so a click is
    // not handled twice. _built covers a panel first shown on such a frame, when there is no draw
    // data yet.
    if (fresh || !_built) {
        // The back-ends go first: they supply the display size and the input that ImGui::NewFrame
        // works from. Render closes the frame, and its draw data stays valid until the next
        // NewFrame.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        Build(world);
        ImGui::Render();
        _built = true;
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevPanel::Build(World& world) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Centred: on a display 540 wide the panel is 486 wide and starts at 27. ImGuiCond_Once
    // applies this the first time only, so a panel the developer has moved or resized stays that
    // way.
    ImGui::SetNextWindowPos({display.x * (1.0f - kPanelWidth) * 0.5f, 8.0f}, ImGuiCond_Once);
    ImGui::SetNextWindowSize({display.x * kPanelWidth, display.y * kPanelHeight}, ImGuiCond_Once);
    if (ImGui::Begin("Developer (F1)")) {
        GameSection(world.GetScene());
        if (IAdMediation* ads = world.Service<IAdMediation>()) AdSection(*ads);
        if (SoundBoard* sounds = world.Service<SoundBoard>()) SoundSection(*sounds, world.Time().realTime);
        if (ISaveStore* store = world.Service<ISaveStore>())
            SaveSection(*store);
        else
            ImGui::TextUnformatted("No save store in this world");
    }
    // End is due even when Begin returned false for a collapsed window. Tables differ: EndTable
    // may follow only a BeginTable that returned true.
    ImGui::End();
}

void DevPanel::GameSection(const Scene& scene) {
    ImGui::Text("Scene: %s", scene.Name().c_str());
    if (const GameSystem* game = scene.FindObjectOfType<GameSystem>())
        ImGui::Text("Game state: %s (before: %s)", NameOf(game->CurrentState()), NameOf(game->PrevState()));
    if (const MissionManager* missions = scene.FindObjectOfType<MissionManager>()) {
        // The index may lie outside the list, so it is checked before use. With 12 missions, index
        // 12 prints "Mission 13 of 12: (none)".
        const int index = missions->MissionProgressIndex();
        const bool inRange = index >= 0 && static_cast<size_t>(index) < missions->missions.size();
        ImGui::Text("Mission %d of %zu: %s", index + 1, missions->missions.size(),
                    inRange ? missions->missions[static_cast<size_t>(index)].missionText.c_str() : "(none)");
    }
    const std::vector<OpenScript*> zones = scene.FindObjectsOfType<OpenScript>(true);
    // Leaves the function when the header is closed, so anything to be shown regardless must come
    // before this line.
    if (!ImGui::CollapsingHeader(("Zones (" + std::to_string(zones.size()) + ")").c_str())) return;
    if (ImGui::BeginTable("zones", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("zone");
        ImGui::TableSetupColumn("opens");
        ImGui::TableSetupColumn("price left");
        ImGui::TableSetupColumn("state");
        ImGui::TableHeadersRow();
        for (const OpenScript* zone : zones) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(zone->GetGameObject().Name().c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(NameOf(zone->openObjectType));
            ImGui::TableNextColumn();
            ImGui::Text("%d", zone->priceValue);
            ImGui::TableNextColumn();
            // Hidden is tested first, so a zone whose object is inactive reads "hidden" even if it
            // is counting down.
            ImGui::TextUnformatted(!zone->GetGameObject().ActiveInHierarchy() ? "hidden"
                                   : zone->IsCountingDown()                   ? "paying"
                                                                              : "waiting");
        }
        ImGui::EndTable();
    }
}

void DevPanel::AdSection(IAdMediation& ads) {
    if (!ImGui::CollapsingHeader("Ads", ImGuiTreeNodeFlags_DefaultOpen)) return;
    const std::string interstitial(AdSettings::InterstitialAdUnitId), rewarded(AdSettings::RewardedAdUnitId);
    ImGui::Text("Interstitial: %s   Rewarded: %s", ads.IsInterstitialReady(interstitial) ? "ready" : "not loaded",
                ads.IsRewardedAdReady(rewarded) ? "ready" : "not loaded");
    for (const BannerView& banner : ads.GetBanners())
        ImGui::Text("Banner %s: %s, %s", banner.adUnit.c_str(), banner.visible ? "shown" : "hidden",
                    banner.filled ? "filled" : "empty");
    if (const std::optional<ShownAd> shown = ads.GetShownAd()) {
        ImGui::Text("On screen: %s from %s, %.1f s left, %s", std::string(ToString(shown->format)).c_str(),
                    shown->network.c_str(), shown->secondsLeft, shown->canClose ? "can close" : "cannot close yet");
        // Offered even while the text says the ad cannot close yet. The return below keeps the
        // show buttons away as long as an ad is on screen.
        if (ImGui::Button("Close ad")) ads.CloseShownAd();
        return;
    }
    // Shown outside the game's own schedule, to look at the overlays; the game's handlers
    // treat them like any other impression (a rewarded one rewards the last request).
    if (ads.IsInterstitialReady(interstitial)) {
        if (ImGui::Button("Show interstitial")) ads.ShowInterstitial(interstitial);
        ImGui::SameLine();
    }
    if (ads.IsRewardedAdReady(rewarded) && ImGui::Button("Show rewarded")) ads.ShowRewardedAd(rewarded);
    // Ends the line that SameLine left open when the interstitial button was drawn but no rewarded
    // ad is ready.
    ImGui::NewLine();
}

void DevPanel::SoundSection(SoundBoard& sounds, double now) {
    if (!ImGui::CollapsingHeader("Sounds")) return;
    ImGui::Text("Output: %s   Music: %s", sounds.Output() ? "playing" : "silent (no device)",
                sounds.MusicDucked() ? "ducked under an ad" : "full");
    if (!ImGui::BeginTable("sounds", 4, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) return;
    ImGui::TableSetupColumn("Effect", ImGuiTableColumnFlags_WidthStretch, 2.0f); // "mission_complete" fits
    ImGui::TableSetupColumn("Asked");
    ImGui::TableSetupColumn("Played");
    ImGui::TableSetupColumn("Busiest second");
    ImGui::TableHeadersRow();
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        // Relies on the effects being numbered from 0 without gaps up to kSoundEffectCount. The
        // name is also the button's ImGui id, so two effects must not share one.
        const auto effect = static_cast<SoundEffect>(i);
        const std::string name(SoundEffectName(effect));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Heard whatever the settings say: this is the developer's ear, not the player's.
        if (ImGui::SmallButton(name.c_str())) sounds.Play(effect, now, true);
        ImGui::TableNextColumn();
        ImGui::Text("%d", sounds.Asked(effect));
        ImGui::TableNextColumn();
        ImGui::Text("%d", sounds.Played(effect));
        ImGui::TableNextColumn();
        ImGui::Text("%d", sounds.MostInOneSecond(effect));
    }
    ImGui::EndTable();
}

void DevPanel::SaveSection(ISaveStore& store) {
    // A SaveManager is bound to one store, so a different store gets a new one and a first load.
    // This runs before the header is tested, so _saveManager is set for everything below.
    if (_store != &store) {
        _saveManager = std::make_unique<SaveManager>(store);
        _store = &store;
        _saveManager->LoadSaveData();
    }
    if (!ImGui::CollapsingHeader("Save store", ImGuiTreeNodeFlags_DefaultOpen)) return;
    if (ImGui::Button("Reload")) {
        _saveManager->LoadSaveData();
        // With the buffers gone, each row is filled again from the loaded value; text typed but
        // not yet set is dropped.
        _edits.clear();
    }
    ImGui::SameLine();
    if (ImGui::Button("Save selected")) {
        _saveManager->SaveDataList();
        _edits.clear();
    }
    // Deletion waits until the loop is over, so that saveDataList is not changed while it is being
    // walked.
    std::string deleteKey;
    for (SaveKeyValuePair& pair : _saveManager->saveDataList) {
        // The rows repeat the labels "Set", "Delete" and "##selected"; the key on the id stack
        // tells their widgets apart.
        ImGui::PushID(pair.key.c_str());
        ImGui::Checkbox("##selected", &pair.isSelected);
        ImGui::SameLine();
        // Inserts only when the key has no buffer yet, so text being typed survives from frame to
        // frame. A key without a value starts with an empty box.
        auto [edit, added] = _edits.try_emplace(pair.key, pair.value ? FormatSaveValue(*pair.value) : std::string());
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
        const bool entered = ImGui::InputText(pair.key.c_str(), &edit->second, ImGuiInputTextFlags_EnterReturnsTrue);
        ImGui::SameLine();
        if (entered || ImGui::SmallButton("Set")) {
            std::string problem;
            // An existing value passes its type to the parser, and a key without a value passes
            // none.
            const std::optional<SaveValueType> type = pair.value ? std::optional(TypeOf(*pair.value)) : std::nullopt;
            if (std::optional<SaveValue> value = ParseSaveValue(edit->second, type, problem)) {
                pair.value = std::move(value);
                pair.isSelected = true; // written by "Save selected", the SaveManager's way
                _errors.erase(pair.key);
            } else {
                // A refused text leaves pair.value as it was and stays in the box to be corrected.
                // The message remains until a later Set succeeds or the key is deleted.
                _errors[pair.key] = "'" + pair.key + "': " + problem;
            }
        }
        ImGui::SameLine();
        if (ImGui::SmallButton("Delete")) deleteKey = pair.key;
        if (auto error = _errors.find(pair.key); error != _errors.end())
            ImGui::TextColored(kErrorColor, "%s", error->second.c_str());
        ImGui::PopID();
    }
    if (!deleteKey.empty()) {
        _saveManager->DeleteData(deleteKey);
        // Without this, a key added later under the same name would show the old text and error
        // instead of its own value.
        _edits.erase(deleteKey);
        _errors.erase(deleteKey);
    }
    ImGui::Separator();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.3f);
    ImGui::InputText("key", &_newKey);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.4f);
    ImGui::InputText("value", &_newValue);
    ImGui::SameLine();
    if (ImGui::Button("Add")) {
        const std::string problem = ApplyEdit(store, _newKey, _newValue);
        if (problem.empty()) {
            // ApplyEdit wrote to the store and not to the list, so the list is loaded again to
            // give the new key its row.
            _saveManager->LoadSaveData();
            _newKey.clear();
            _newValue.clear();
            _errors.erase("");
        } else {
            // The empty key holds the error of the add row. ApplyEdit refuses an empty name, so no
            // key added here can claim that slot.
            _errors[""] = problem;
        }
    }
    if (auto error = _errors.find(""); error != _errors.end())
        ImGui::TextColored(kErrorColor, "%s", error->second.c_str());
    if (!_saveManager->saveDataList.empty() || store.SaveFileExists()) return;
    ImGui::TextUnformatted("No save file yet");
}

// Checks everything before writing: SetValue is reached only with a named key and a text that
// parsed, so a refusal leaves the store unchanged. The type stays unset when the store has no
// value for the key.
std::string DevPanel::ApplyEdit(ISaveStore& store, const std::string& key, const std::string& text) {
    if (key.empty()) return "a save key needs a name";
    std::optional<SaveValueType> type;
    if (std::optional<SaveValue> old = store.GetValue(key)) type = TypeOf(*old);
    std::string problem;
    std::optional<SaveValue> value = ParseSaveValue(text, type, problem);
    if (!value) return "'" + key + "': " + problem;
    store.SetValue(key, *value);
    return {};
}
