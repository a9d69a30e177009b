#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"

class MoneySpawner;
class CollectionUpdater;
class GameObject;

// On the player character: walking into the banknote pile credits all of it at once
// and hops the notes onto the player; walking into a loose note credits that note.
// Injected through an Injector marker; uses the pile and the wallet.
class PlayerTakeMoney : public Component {
public:
    static void Describe(FieldList<PlayerTakeMoney>& f) {
        f.Field("animationTimeMin", &PlayerTakeMoney::animationTimeMin)
            .Field("animationTimeMax", &PlayerTakeMoney::animationTimeMax)
            .Field("moneyValue", &PlayerTakeMoney::moneyValue);
    }
    void Inject(IObjectResolver& resolver) override;
    void Construct(MoneySpawner* moneySpawner, CollectionUpdater* collectionUpdater) {
        _moneySpawner = moneySpawner;
        _collectionUpdater = collectionUpdater;
    }

    // Reads the remote note value "moneyValue" once, before the first frame.
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // Applies the remote note value text: logs it, and keeps the current value (with a
    // line naming the problem) when it is not a decimal integer.
    void ApplyRemoteMoneyValue(const std::string& text);

    float animationTimeMin = 0.1f;  // seconds, shortest hop of a collected note
    float animationTimeMax = 0.25f; // seconds, longest hop
    int moneyValue = 5;             // money per banknote

    // Seconds between coin icons flying from the nurse to the wallet as notes land: a pile
    // taken at once is a stream of coins, not a clump.
    static constexpr double CoinIconGapSeconds = 0.08;

private:
    void CollectPile();
    void CollectLooseNote(GameObject& note);
    // Re-parents the note to the player and plays its hop, turn and shrink; the note goes
    // back to its pool when the hop ends. The pile opens again once the last of its notes
    // has landed.
    void HopOntoPlayer(GameObject& note, bool fromPile);
    void NoteLanded(GameObject& note, bool fromPile);
    void ShowEarned(int amount); // "+N" over the player
    void FlyCoinToWallet();      // a landed note's coin icon, at most one per CoinIconGapSeconds

    MoneySpawner* _moneySpawner = nullptr;
    CollectionUpdater* _collectionUpdater = nullptr;
    double _lastCoinIconAt = -1.0; // game seconds of the last coin icon sent; -1 before the first
    int _pileNotesHopping = 0;     // notes taken from the pile and not yet landed
};
