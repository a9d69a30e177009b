#pragma once
#include <map>
#include <memory>
#include <string>

#include "render/IScreenOverlay.h"

struct GLFWwindow;
class IAdMediation;
class ISaveStore;
class SaveManager;
class Scene;
class SoundBoard;

// The developer panel (Dear ImGui), toggled with F1 in the window: the save store's keys
// and values with edit, save-selected and delete (through SaveManager), the game state,
// the current mission, the zones and their remaining prices, and the ad network's state.
// The window forwards its mouse and keys here first and gives a press to the game only
// when the panel does not want it. Owns the ImGui context and the panel's edit buffers.
class DevPanel : public IScreenOverlay {
public:
    DevPanel();
    ~DevPanel() override;
    DevPanel(const DevPanel&) = delete;
    DevPanel& operator=(const DevPanel&) = delete;

    // Starts ImGui on the window, whose GL context must be current; false after a log line.
    bool Open(GLFWwindow* window);
    void SetVisible(bool visible) { _visible = visible && _window; }
    void Toggle() { SetVisible(!_visible); }
    [[nodiscard]] bool Visible() const { return _visible; }

    // Whether a mouse press or a key now belongs to the panel and not to the game.
    [[nodiscard]] bool WantsMouse() const;
    [[nodiscard]] bool WantsKeyboard() const;
    // GLFW events, forwarded by the window's own callbacks.
    void OnMouseButton(int button, int action, int mods);
    void OnScroll(double x, double y);
    void OnKey(int key, int scancode, int action, int mods);
    void OnChar(unsigned int codepoint);

    void DrawOverlay(World& world, const Vector2& screenSize, bool fresh) override;

    // Reads `text` as the new value of `key`, keeping the type the key has in the store
    // (any type for a new key) and writes it; an empty result, else what is wrong with the text.
    static std::string ApplyEdit(ISaveStore& store, const std::string& key, const std::string& text);

private:
    void Build(World& world);
    void SaveSection(ISaveStore& store);
    static void GameSection(const Scene& scene);
    static void AdSection(IAdMediation& ads);
    // What each sound effect played so far, and a button to hear it now.
    static void SoundSection(SoundBoard& sounds, double now);

    GLFWwindow* _window = nullptr;
    bool _visible = false;
    bool _built = false; // a frame has been built, so there is draw data to show again
    std::unique_ptr<SaveManager> _saveManager;
    ISaveStore* _store = nullptr;               // the store _saveManager works on
    std::map<std::string, std::string> _edits;  // key -> text being typed
    std::map<std::string, std::string> _errors; // key -> why the last edit was refused
    std::string _newKey, _newValue;
};
