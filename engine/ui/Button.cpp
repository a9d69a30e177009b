/*
 * Loads a button's settings and designer bindings from data, and runs a click by signalling each
 * binding in list order before raising the code listeners.
 */
#include "engine/ui/Button.h"

#include "engine/core/ISignalReceiver.h"

void ButtonBinding::Describe(FieldList<ButtonBinding>& f) {
    f.Custom("target",
             [](ButtonBinding& b, const nlohmann::json& j, LoadContext& ctx) {
                 // Starts null, so a read that sets nothing leaves the binding without a target.
                 GameObject* object = nullptr;
                 FieldReader<GameObject*>::Read(j, ctx, object);
                 b.target = object;
             })
        .Field("method", &ButtonBinding::method)
        .Field("argument", &ButtonBinding::argument);
}

void Button::Describe(FieldList<Button>& f) {
    f.Field("interactable", &Button::interactable)
        .Field("worksWhilePaused", &Button::worksWhilePaused)
        .Field("onClick", &Button::onClick);
}

bool Button::Click() {
    if (!interactable) return false;
    // Counted before any callback, so a listener asking ClickCount already sees this click.
    ++_clicks;
    const std::string sender = "Button '" + GetGameObject().Name() + "'";
    // Copy: a binding may close the panel that owns this button and edit its list.
    const std::vector<ButtonBinding> bindings = onClick;
    for (const ButtonBinding& b : bindings) SendSignal(b.target.Get(), b.method, b.argument, sender);
    _listeners.Raise();
    return true;
}
