#include "game/economy/PlayerTakeMoney.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "game/core/FloatingText.h"
#include "game/core/RemoteValues.h"
#include "game/core/SoundCue.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/GlobalFunctions.h"
#include "game/economy/HapticPulse.h"
#include "game/economy/MoneySpawner.h"
#include "game/player/Tags.h"
#include "platform/IRemoteConfig.h"

void PlayerTakeMoney::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &PlayerTakeMoney::Construct); }

void PlayerTakeMoney::Start() {
    IRemoteConfig* remote = GetWorld().Service<IRemoteConfig>();
    if (!remote) return;
    // Missing, not a number, or outside its range (0 earns nothing, a huge one overflows
    // the wallet): the scene's note value stays, and the warning names the value.
    if (const std::optional<std::int64_t> value = RemoteInteger(remote, "moneyValue"))
        moneyValue = static_cast<int>(*value);
    Debug::Log("{}", moneyValue);
}

void PlayerTakeMoney::ApplyRemoteMoneyValue(const std::string& text) {
    Debug::Log(text);
    std::string problem;
    if (const std::optional<std::int64_t> value = CheckRemoteInteger(*FindRemoteRange("moneyValue"), text, problem)) {
        moneyValue = static_cast<int>(*value);
        return;
    }
    Debug::LogWarning(R"(remote "moneyValue" is "{}", which {}; a banknote stays worth {})", text, problem, moneyValue);
}

void PlayerTakeMoney::OnTriggerEnter(Collider& other) {
    GameObject& body = other.GetGameObject();
    if (body.CompareTag(Tags::MONEYSTACK)) {
        if (!_moneySpawner || _moneySpawner->GetTransform().ChildCount() == 0) return;
        CollectPile();
    } else if (body.CompareTag(Tags::MONEY)) {
        // A note already hopping onto the player hangs below it; the pickup volume that
        // switches off and on as the player stops and walks must not take it a second time.
        if (body.GetTransform().IsChildOf(GetTransform())) return;
        CollectLooseNote(body);
    } else {
        return;
    }
    PlayLightImpact(GetWorld());
}

void PlayerTakeMoney::CollectPile() {
    MoneySpawner& pile = *_moneySpawner;
    pile.StopTransfer();
    Transform& pileTransform = pile.GetTransform();
    const int notes = pileTransform.ChildCount();
    if (_collectionUpdater) _collectionUpdater->CollectEarnWithoutUI(notes * moneyValue);
    ShowEarned(notes * moneyValue);

    const std::vector<Transform*>& children = pileTransform.Children();
    // Each hop takes its note off the end of the pile's child list: walk from the end down.
    for (int i = notes - 1; i >= 0; --i) {
        ++_pileNotesHopping;
        HopOntoPlayer(children[static_cast<size_t>(i)]->GetGameObject(), true);
    }
}

void PlayerTakeMoney::CollectLooseNote(GameObject& note) {
    // A dropped note still flies under physics; the hop drives it from here on.
    if (auto* body = note.GetComponent<Rigidbody>()) {
        body->SetKinematic(true);
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    HopOntoPlayer(note, false);
    if (_collectionUpdater) _collectionUpdater->CollectEarnWithoutUI(moneyValue);
    ShowEarned(moneyValue);
}

void PlayerTakeMoney::ShowEarned(int amount) {
    // Over the player's head, where the eye already is; a run of notes adds up in one text.
    constexpr float kOverHead = 2.1f; // metres above the feet
    FloatingText::Show(GetWorld(), GetTransform().Position() + Vector3(0.0f, kOverHead, 0.0f), amount,
                       GetGameObject().GetInstanceID());
}

void PlayerTakeMoney::FlyCoinToWallet() {
    if (!_collectionUpdater) return;
    const double now = Time().time;
    if (_lastCoinIconAt >= 0.0 && now - _lastCoinIconAt < CoinIconGapSeconds) return;
    _lastCoinIconAt = now;
    // The money is in the wallet already; the icon only shows where it went.
    _collectionUpdater->CollectEarnWithUI(GetTransform());
}

void PlayerTakeMoney::HopOntoPlayer(GameObject& note, bool fromPile) {
    Random& rng = GetWorld().Rng();
    const float duration = rng.Range(animationTimeMin, animationTimeMax);
    Transform& t = note.GetTransform();
    t.SetParent(&GetTransform(), true);
    // The hop ends with the note (its target) or with this pickup, so its completion holds
    // both as plain pointers: a capture that small lives inside the callback, not on the
    // heap, and a pile taken at once is dozens of them.
    GameObject* hopping = &note;
    Tween hop = Tween::LocalJump(t, Vector3(0.0f, 1.0f, 0.0f), 1.0f, 1, duration).SetLink(*this);
    if (fromPile)
        hop.OnComplete([this, hopping] { NoteLanded(*hopping, true); });
    else
        hop.OnComplete([this, hopping] { NoteLanded(*hopping, false); });
    const float turn = rng.Range(0.0f, 360.0f); // degrees about the vertical
    Tween::LocalRotate(t, Vector3(0.0f, turn, 0.0f), duration);
    Tween::Scale(t, 0.5f, duration);
}

void PlayerTakeMoney::NoteLanded(GameObject& note, bool fromPile) {
    World& world = GetWorld();
    PoolManager::For(world).Despawn(&note);
    // The clink when the note lands, so a pile taken at once is a quick run of them.
    PlaySoundCue(world, SoundEffect::CoinPickup);
    FlyCoinToWallet();
    if (fromPile && --_pileNotesHopping == 0 && _moneySpawner) _moneySpawner->ResetMoneyStack();
}
