#include "game/progression/ZonePadLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMoney.h"

void ZonePadLook::Describe(FieldList<ZonePadLook>& f) {
    f.Field("pad", &ZonePadLook::pad)
        .Field("fillRing", &ZonePadLook::fillRing)
        .Field("pulseScale", &ZonePadLook::pulseScale, FieldRange::AtLeast(0.0))
        .Field("pulsePerSecond", &ZonePadLook::pulsePerSecond, FieldRange::AtLeast(0.0));
}

void ZonePadLook::Start() {
    _zone = GetComponent<OpenScript>();
    if (!_zone) Debug::LogError("ZonePadLook '{}': no OpenScript on its object; the pad stays plain", Name());
    if (pad) _padScale = pad->LocalScale();
    KeepShare(PaidShare());
}

float ZonePadLook::PaidShare() const {
    if (!_zone || _zone->FullPrice() <= 0) return 0.0f;
    const float left = static_cast<float>(std::max(0, _zone->LastFillValue()));
    return std::clamp(1.0f - left / static_cast<float>(_zone->FullPrice()), 0.0f, 1.0f);
}

void ZonePadLook::Update() {
    if (!_zone) return;
    KeepShare(PaidShare());
    _sinceCheck += Time().deltaTime;
    if (_sinceCheck >= WalletCheckSeconds) {
        _sinceCheck = 0.0f;
        // A count-down under way has taken its payment already: the pad has what it asked.
        const bool affordable = _rDataMoney && _zone->FullPrice() > 0 && _zone->priceValue > 0 &&
                                !_zone->IsCountingDown() && _zone->PadActive() &&
                                _rDataMoney->GetMoneyValue() >= _zone->priceValue;
        if (affordable && !_affordable) _breath = 0.0f; // every run of breaths starts from rest
        _affordable = affordable;
    }
    if (!pad) return;
    if (!_affordable) {
        pad->SetLocalScale(_padScale);
        return;
    }
    _breath += Time().deltaTime;
    // 0 at rest, 1 at the top of a breath: a smooth swell rather than a tick.
    const float swell = 0.5f - 0.5f * std::cos(2.0f * Math::Pi * pulsePerSecond * _breath);
    pad->SetLocalScale(_padScale * (1.0f + pulseScale * swell));
}

void ZonePadLook::KeepShare(float share) {
    if (!fillRing) return;
    const int sides = fillRing->GetTransform().ChildCount();
    if (share == _shownShare && sides == _shownSides) return;
    _shownShare = share;
    _shownSides = sides;
    ShowShare(share);
}

void ZonePadLook::ShowShare(float share) {
    if (!fillRing) return;
    // Each side takes its quarter of the share in turn, so the ring closes as the price reaches 0.
    const std::vector<Transform*>& sides = fillRing->GetTransform().Children();
    const float count = static_cast<float>(sides.size());
    for (size_t i = 0; i < sides.size(); ++i)
        if (Image* side = sides[i]->GetGameObject().GetComponent<Image>())
            side->SetFillAmount(std::clamp(share * count - static_cast<float>(i), 0.0f, 1.0f));
}
