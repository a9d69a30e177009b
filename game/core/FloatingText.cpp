#include "game/core/FloatingText.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/visual/Label.h"

FloatingText* FloatingText::Show(World& world, const Vector3& at, int amount, int source, bool paid) {
    if (amount <= 0) return nullptr;
    Scene& scene = world.GetScene();
    for (FloatingText* text : scene.ObjectsOfType<FloatingText>())
        if (text->Joins(source, paid) && !scene.IsDestroyPending(text->GetGameObject())) {
            text->Add(amount, at);
            return text;
        }
    // A finished text is kept switched off for the next one: an earning shows a text every
    // few seconds all session long.
    FloatingText* text = nullptr;
    for (FloatingText* kept : scene.ObjectsOfType<FloatingText>(true))
        if (kept->_finished && !scene.IsDestroyPending(kept->GetGameObject())) {
            text = kept;
            break;
        }
    if (text) {
        text->GetGameObject().SetName(paid ? "Paid" : "Earned");
    } else {
        GameObject* object = scene.CreateGameObject(paid ? "Paid" : "Earned");
        Label* label = object->AddComponent<Label>();
        text = object->AddComponent<FloatingText>();
        text->_label = label;
    }
    if (text->_label) {
        text->_label->size = TextSize;
        text->_label->color = paid ? PaidColor : EarnedColor;
    }
    text->_source = source;
    text->_paid = paid;
    text->_amount = 0;
    text->_finished = false;
    text->Add(amount, at);
    text->GetGameObject().SetActive(true);
    return text;
}

void FloatingText::Add(int more, const Vector3& at) {
    _amount += more;
    _age = 0.0f;
    _origin = at;
    GetTransform().SetPosition(at);
    if (_label) {
        _label->text = (_paid ? "-" : "+") + std::to_string(_amount);
        _label->color.a = 1.0f;
    }
}

void FloatingText::Update() {
    _age += Time().deltaTime;
    const float t = std::clamp(_age / Lifetime, 0.0f, 1.0f);
    const float eased = 1.0f - (1.0f - t) * (1.0f - t); // quick off the mark, settling at the top
    GetTransform().SetPosition(_origin + Vector3(0.0f, Rise * eased, 0.0f));
    // Fully there for the first half, so it can be read, then fading out.
    if (_label) _label->color.a = t < 0.5f ? 1.0f : 2.0f * (1.0f - t);
    if (_age >= Lifetime && !_finished) {
        _finished = true;
        GetGameObject().SetActive(false);
    }
}
