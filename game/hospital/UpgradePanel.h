#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"
#include "game/core/GameState.h"
#include "game/hospital/Upgrades.h"

class Button;
class GameSystem;
class GameObject;
class Text;

// The upgrade panel behind the HUD's "Upgrades" button: one row per upgrade with what
// the next level gives and its price, bought with one tap. A row the wallet cannot pay,
// or at its last level, cannot be pressed; the room fee row opens once every zone is
// open. Open, it sets FocusUI as the special items' panel does (the stick rests, no
// interstitial comes) while the hospital goes on behind it; closing gives back the
// state it found (a wing's camera). Buttons call it by name: "OpenUpgrades", "CloseUpgrades", "BuyUpgrade"
// with "speed", "carry" or "roomFee". Uses the scene's Upgrades; owns nothing.
// The HUD button is pressable only in the running game: under a room's focus, a tutorial
// or another panel the shop waits. It turns a deep orange while the wallet pays an upgrade.
class UpgradePanel : public Component, public ISignalReceiver {
public:
    GameObject* panel = nullptr;  // shown while open
    Upgrades* upgrades = nullptr; // what is on sale
    Text* walletLabel = nullptr;  // the balance, so a price can be weighed against it
    Text* speedLabel = nullptr;
    Text* carryLabel = nullptr;
    Text* roomFeeLabel = nullptr;
    Button* speedButton = nullptr;
    Button* carryButton = nullptr;
    Button* roomFeeButton = nullptr;
    Button* hudButton = nullptr; // opens the panel; pressable only while the game runs, not under another panel

    static void Describe(FieldList<UpgradePanel>& f);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    bool OnSignal(const std::string& method, const std::string& argument) override;

    void OpenUpgrades();
    void CloseUpgrades();
    // Buys the next level of the named upgrade; false for an unknown name.
    bool BuyUpgrade(const std::string& name);

    [[nodiscard]] bool IsOpen() const { return _open; }
    [[nodiscard]] BuyResult LastResult() const { return _lastResult; }
    // Labels and buttons from the upgrades' state now.
    void Refresh();

private:
    void ShowRow(UpgradeKind kind, const std::string& title, Text* label, Button* button);
    // What the labels are made from. An open panel is made again only when it changes
    // (the wallet fills every second, not every frame; a purchase charges it), so the
    // steady frame builds no label texts and reads no room levels.
    struct Shown {
        int wallet = 0;
        bool afterLastZone = false;
        int speedLevel = 0;
        int carryLevel = 0;
        bool operator==(const Shown&) const = default;
    };
    [[nodiscard]] Shown ShownNow() const;

    Ref<GameSystem> _gameSystem;
    GameState _stateBefore = GameState::Running; // what the panel gives back on closing
    bool _open = false;
    BuyResult _lastResult = BuyResult::NotYet;
    std::string _rowText, _buyText; // ShowRow's texts, written in place while the open panel follows the wallet
    std::optional<Shown> _shown;    // what the labels show, since the last Refresh
};
