/*
 * Shows the upgrade shop and turns button signals into purchases. OnSignal routes the named
 * signals to opening, closing or buying; a purchase goes to Upgrades, and Refresh then redraws the
 * rows from what Upgrades answers. While the panel is open, Update compares a small snapshot of
 * the wallet, levels and last-zone state with the one last drawn, and redraws only on a
 * difference. Opening remembers the game state and sets the UI focus, so closing has a state to go
 * back to.
 */
#include "game/hospital/UpgradePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/IGameStateBroker.h"
#include "game/economy/GlobalFunctions.h"
#include "game/hospital/ExaminationRoom.h"

namespace {

const Color kBuyColor = ParseColor("#2E7D32");    // a level the wallet pays
const Color kShortColor = ParseColor("#90A4AE");  // not now: too dear, or not on sale yet
const Color kDoneColor = ParseColor("#546E7A");   // the last level is bought
const Color kHudPlain = ParseColor("#00897B");    // the HUD button with nothing affordable
const Color kHudAffordable = ParseColor("#E65100"); // the HUD button while the wallet pays an upgrade

void SetLabel(Text* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

void UpgradePanel::Describe(FieldList<UpgradePanel>& f) {
    f.Field("panel", &UpgradePanel::panel)
        .Field("upgrades", &UpgradePanel::upgrades)
        .Field("walletLabel", &UpgradePanel::walletLabel)
        .Field("speedLabel", &UpgradePanel::speedLabel)
        .Field("carryLabel", &UpgradePanel::carryLabel)
        .Field("roomFeeLabel", &UpgradePanel::roomFeeLabel)
        .Field("speedButton", &UpgradePanel::speedButton)
        .Field("carryButton", &UpgradePanel::carryButton)
        .Field("roomFeeButton", &UpgradePanel::roomFeeButton)
        .Field("hudButton", &UpgradePanel::hudButton);
}

void UpgradePanel::Awake() {
    // Hidden directly, since CloseUpgrades returns at once while _open is false.
    if (panel) panel->SetActive(false);
    if (!upgrades) Debug::LogError("UpgradePanel '{}': no Upgrades set; the panel offers nothing", Name());
}

void UpgradePanel::Update() {
    // _shown is empty until the first Refresh, so it is tested before it is dereferenced.
    if (_open && (!_shown || *_shown != ShownNow())) Refresh(); // the wallet fills while the panel is up
    if (!hudButton) return;
    // Looked up again each frame until one is found; until then the state counts as Running and
    // the HUD button stays pressable.
    if (!_gameSystem) _gameSystem = GetScene().FindObjectOfType<GameSystem>(true);
    const GameSystem* game = _gameSystem.Get();
    const GameState state = game ? game->CurrentState() : GameState::Running;
    hudButton->interactable = state == GameState::Running || state == GameState::WaitingToStart ||
                              state == GameState::RightRoom || state == GameState::LeftRoom;
    // The button lights up while the wallet pays something, so the shop is found when it matters.
    const bool affordable = upgrades && upgrades->CanBuyAny();
    if (auto* image = hudButton->GetComponent<Image>()) image->color = affordable ? kHudAffordable : kHudPlain;
}

void UpgradePanel::OnDestroy() { _open = false; }

bool UpgradePanel::OnSignal(const std::string& method, const std::string& argument) {
    if (method == "OpenUpgrades") {
        OpenUpgrades();
        return true;
    }
    if (method == "CloseUpgrades") {
        CloseUpgrades();
        return true;
    }
    if (method == "BuyUpgrade") {
        // False means an unknown name only. A purchase refused for lack of money still returns
        // true, and its outcome is in LastResult.
        if (!BuyUpgrade(argument))
            Debug::LogError("UpgradePanel: no upgrade named '{}' (speed, carry, roomFee)", argument);
        return true;
    }
    return false;
}

void UpgradePanel::OpenUpgrades() {
    // A second open would read the state the first one set and overwrite _stateBefore, losing the
    // wing to go back to.
    if (_open) return;
    _open = true;
    if (panel) panel->SetActive(true);
    if (IGameStateBroker* broker = upgrades ? upgrades->StateBroker() : nullptr) {
        // Must be read before SetGameFocusUI changes it.
        _stateBefore = broker->GetGameState();
        broker->SetGameFocusUI();
    }
    Refresh();
}

void UpgradePanel::CloseUpgrades() {
    if (!_open) return;
    _open = false;
    if (panel) panel->SetActive(false);
    IGameStateBroker* broker = upgrades ? upgrades->StateBroker() : nullptr;
    if (!broker) return;
    // Only the two wing states are told apart; any other state found on opening closes to running.
    if (_stateBefore == GameState::RightRoom)
        broker->SetGameRightRoom();
    else if (_stateBefore == GameState::LeftRoom)
        broker->SetGameLeftRoom();
    else
        broker->SetGameRunning();
}

bool UpgradePanel::BuyUpgrade(const std::string& name) {
    UpgradeKind kind;
    if (name == "speed")
        kind = UpgradeKind::WalkingSpeed;
    else if (name == "carry")
        kind = UpgradeKind::Carrying;
    else if (name == "roomFee")
        kind = UpgradeKind::RoomFee;
    else
        return false;
    if (upgrades) _lastResult = upgrades->Buy(kind);
    Refresh();
    return true;
}

// Fills one row in one of three forms: locked, top level, or the next level with its price. It
// uses upgrades unchecked, so Refresh tests the pointer first.
void UpgradePanel::ShowRow(UpgradeKind kind, const std::string& title, Text* label, Button* button) {
    const int level = upgrades->Level(kind);
    const int max = upgrades->MaxLevel(kind);
    const std::optional<int> price = upgrades->NextPrice(kind);
    std::string& text = _rowText;
    std::string& buy = _buyText;
    text.clear();
    buy.clear();
    Color color = kShortColor;
    // Tested before the price, because NextPrice is empty both for a locked room fee and at the
    // top level; the other order would show "Max" on a locked row.
    if (kind == UpgradeKind::RoomFee && !upgrades->AfterLastZone()) {
        text.append(title).append(": open every zone first");
        buy = "Locked";
    } else if (!price) {
        text.append(title).append(" ").append(upgrades->Gives(kind, level)).append(", top level");
        buy = "Max";
        color = kDoneColor;
    } else {
        // For room fees the row speaks of the one room that gets the next level. With room levels
        // 2, 1, 1 and a table of 3, it names the second room, shows what level 1 gives and ends in
        // "(2/3)".
        int shownLevel = level;
        const ExaminationRoom* room = kind == UpgradeKind::RoomFee ? upgrades->NextFeeRoom() : nullptr;
        if (room) {
            text.append(room->GetGameObject().Name()).append(" fee");
            shownLevel = upgrades->RoomFeeLevel(*room);
        } else {
            text.append(title);
        }
        text.append(" ").append(upgrades->Gives(kind, shownLevel));
        text.append(", next ").append(upgrades->Gives(kind, shownLevel + 1)).append(" (");
        GlobalFunctions::AppendInt(text, shownLevel + 1);
        text += '/';
        GlobalFunctions::AppendInt(text, max);
        text += ')';
        buy = "Buy ";
        GlobalFunctions::AppendNumberOrMax(buy, *price);
        if (upgrades->CanBuy(kind)) color = kBuyColor;
    }
    SetLabel(label, text);
    if (!button) return;
    // The same test as the colour above, so a grey or finished row cannot be pressed.
    button->interactable = price.has_value() && upgrades->CanBuy(kind);
    if (auto* image = button->GetComponent<Image>()) image->color = color;
    if (auto* caption = button->GetComponentInChildren<Text>(true)) caption->text = buy;
}

UpgradePanel::Shown UpgradePanel::ShownNow() const {
    if (!upgrades) return {};
    // AfterLastZone is part of the snapshot because opening the last zone unlocks the room fee row
    // even if the wallet stays the same.
    return {upgrades->Wallet(), upgrades->AfterLastZone(), upgrades->Level(UpgradeKind::WalkingSpeed),
            upgrades->Level(UpgradeKind::Carrying)};
}

void UpgradePanel::Refresh() {
    if (!upgrades) return;
    // Kept for the next Update to compare with; without it an open panel would redraw each frame.
    _shown = ShownNow();
    SetLabel(walletLabel, "Money: " + GlobalFunctions::FormatNumberOrMax(upgrades->Wallet()));
    ShowRow(UpgradeKind::WalkingSpeed, "Walking speed", speedLabel, speedButton);
    ShowRow(UpgradeKind::Carrying, "Carrying", carryLabel, carryButton);
    ShowRow(UpgradeKind::RoomFee, "Room fee", roomFeeLabel, roomFeeButton);
}
