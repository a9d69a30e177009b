#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameStateBroker.h"

class Image;
class Text;
class RewardedScript;
class SpecialItemSO;

// The special items' reward panel: shows the offered item's name, picture and reward
// over the game (FocusUI), and claims it through a rewarded advertisement. The claim
// closes the panel at once; the reward arrives later, if the ad is watched to the end.
// Registered in the container as itself. Uses the state broker and the scene's rewarded
// ad; the panel and its labels are scene objects it only switches.
class SpecialItemManager : public Component, public ISignalReceiver {
public:
    static void Describe(FieldList<SpecialItemManager>& f);
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &SpecialItemManager::Construct); }
    void Construct(IGameStateBroker* gameStateBroker) { _gameStateBroker = gameStateBroker; }

    // Fills and opens the panel; `wonAttribute` is the item's grant action.
    void ShowSpecialItemPanel(const SpecialItemSO& specialItemSO, std::function<void()> wonAttribute);
    // The claim button: asks for the rewarded ad with the stored grant action, then closes.
    void OnClickSpecialItemButton();
    // The close button (and the claim): hides the panel and returns the game to Running.
    void ExitSpecialItemPanel();

    // Button bindings: "OnClickSpecialItemButton", "ExitSpecialItemPanel".
    bool OnSignal(const std::string& method, const std::string& argument) override;

    GameObject* specialItemPanel = nullptr;
    Image* wonImage = nullptr;        // the item's picture
    Text* wonItemNameText = nullptr;  // the item's name
    Text* wonAttributeText = nullptr; // the reward line
    RewardedScript* rewardedScript = nullptr;

private:
    IGameStateBroker* _gameStateBroker = nullptr;
    std::function<void()> _wonAttributeCallBack; // grant action of the item on the panel
};
