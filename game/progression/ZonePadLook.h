#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/save/RDataMoney.h"

class OpenScript;

// How a purchasable zone's pad shows what it wants, so it reads unlike the money pile: a
// ring runs round the pad's edge clockwise from the top left as the price is paid (it
// follows the count-down on the price label), and the pad breathes while the wallet holds
// the whole remaining price. Sits beside the zone's OpenScript and is injected with it.
// Owned by its GameObject; it changes only the pad's scale and the ring's fill.
class ZonePadLook : public Component {
public:
    static void Describe(FieldList<ZonePadLook>& f);
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &ZonePadLook::Construct); }
    void Construct(RDataMoney* rDataMoney) { _rDataMoney = rDataMoney; }

    void Start() override;
    void Update() override;

    // Share of the full price paid, 0..1, as far as the price label has counted.
    [[nodiscard]] float PaidShare() const;
    // The wallet holds what the pad still asks, and the pad is there to stand on.
    [[nodiscard]] bool Affordable() const { return _affordable; }

    Transform* pad = nullptr;      // breathes: the zone's pad, with its name and price
    GameObject* fillRing = nullptr; // its children's filled images are the ring's sides, clockwise from the top
    float pulseScale = 0.07f;      // share of the pad's size added at the top of a breath
    float pulsePerSecond = 1.5f;   // breaths per second

    static constexpr float WalletCheckSeconds = 0.2f; // the wallet is a store read: a few looks a second

private:
    void ShowShare(float share);
    // Shows the share on the ring unless it is already shown there.
    void KeepShare(float share);

    OpenScript* _zone = nullptr;
    RDataMoney* _rDataMoney = nullptr;
    Vector3 _padScale{1.0f};   // the pad's own scale, which the breath swells from
    bool _affordable = false;
    float _sinceCheck = WalletCheckSeconds; // seconds since the wallet was read; the first frame reads it
    float _breath = 0.0f;      // seconds into the current run of breaths
    // What the ring shows, so a share that has not moved (most frames) costs no walk of its sides.
    float _shownShare = -1.0f; // 0..1; below 0 before the first showing
    int _shownSides = 0;       // the ring's sides when it was shown
};
