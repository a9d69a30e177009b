#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ISignalReceiver.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// Writes every designer call it receives as "method(argument)".
class CallJournal : public Component, public ISignalReceiver {
public:
    std::vector<std::string> calls;
    bool OnSignal(const std::string& method, const std::string& argument) override {
        if (method != "StartLevel" && method != "OpenCanvas") return false;
        calls.push_back(method + "(" + argument + ")");
        return true;
    }
};

// A headless world with a UI system on the 1080 x 1920 reference screen, and helpers
// that build UI objects the way a scene file lays them out.
class UiFixture : public ::testing::Test {
protected:
    World world{1};
    UiSystem& ui = world.AddSystem(std::make_unique<UiSystem>(world));

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* object = world.GetScene().CreateGameObject(name);
        auto* canvas = object->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        object->AddComponent<RectTransform>();
        return canvas;
    }

    // An element under `parent` anchored at one point (anchor == pivot), e.g. (0, 0) for
    // bottom-left: its rect starts `position` canvas units from that corner.
    RectTransform* MakeRect(const std::string& name, Component* parent, Vector2 anchor, Vector2 position,
                            Vector2 size) {
        GameObject* object = world.GetScene().CreateGameObject(name, &parent->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(position);
        return rect;
    }

    Button* MakeButton(const std::string& name, Component* parent, Vector2 position, Vector2 size) {
        RectTransform* rect = MakeRect(name, parent, Vector2(0.0f), position, size);
        rect->GetGameObject().AddComponent<Image>();
        return rect->GetGameObject().AddComponent<Button>();
    }
};
