#include "engine/input/InputSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {
std::string Call(const char* name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }
} // namespace

void InputSystem::PressFinger(int index, const Vector2& screenPosition) {
    if (index < 0) {
        Debug::LogError(Call("PressFinger", index) + ": finger indices start at 0");
        return;
    }
    _queue.push_back({CommandKind::Press, index, screenPosition});
}

void InputSystem::MoveFinger(int index, const Vector2& screenPosition) {
    if (index < 0) {
        Debug::LogError(Call("MoveFinger", index) + ": finger indices start at 0");
        return;
    }
    _queue.push_back({CommandKind::Move, index, screenPosition});
}

void InputSystem::ReleaseFinger(int index) {
    if (index < 0) {
        Debug::LogError(Call("ReleaseFinger", index) + ": finger indices start at 0");
        return;
    }
    _queue.push_back({CommandKind::Release, index, Vector2(0.0f)});
}

IFingerSource& InputSystem::AddSource(std::unique_ptr<IFingerSource> source) {
    IFingerSource& ref = *source;
    _sources.push_back(std::move(source));
    return ref;
}

Finger* InputSystem::Find(int index) {
    for (auto& f : _fingers)
        if (f->index == index) return f.get();
    return nullptr;
}

std::vector<const Finger*> InputSystem::Fingers() const {
    std::vector<const Finger*> out;
    for (const auto& f : _fingers) out.push_back(f.get());
    return out;
}

const Finger* InputSystem::GetFinger(int index) const {
    for (const auto& f : _fingers)
        if (f->index == index) return f.get();
    return nullptr;
}

bool InputSystem::WasReleasedThisFrame(int index) const {
    return std::any_of(_released.begin(), _released.end(), [index](const auto& f) { return f->index == index; });
}

void InputSystem::Apply(World& world, const Command& command) {
    UiSystem* ui = world.GetSystem<UiSystem>();
    Finger* finger = Find(command.index);
    switch (command.kind) {
    case CommandKind::Press: {
        if (finger) {
            Debug::LogWarning(Call("PressFinger", command.index) + ": that finger is already down; taken as a move");
            finger->screenPosition = command.position;
            return;
        }
        auto owned = std::make_unique<Finger>();
        finger = owned.get();
        finger->index = command.index;
        finger->id = ++_lastId;
        finger->screenPosition = finger->startScreenPosition = finger->lastScreenPosition = command.position;
        finger->down = true;
        finger->startedOverGui = finger->isOverGui = ui && ui->IsPointerOverUI(command.position);
        _fingers.push_back(std::move(owned));
        if (ui)
            if (Button* button = ui->ButtonAt(command.position)) _pressedButtons.emplace_back(finger->id, button);
        _down.Raise(*finger);
        return;
    }
    case CommandKind::Move:
        if (!finger) {
            Debug::LogWarning(Call("MoveFinger", command.index) + ": that finger is not down; ignored");
            return;
        }
        finger->screenPosition = command.position;
        return;
    case CommandKind::Release: {
        if (!finger) {
            Debug::LogWarning(Call("ReleaseFinger", command.index) + ": that finger is not down; ignored");
            return;
        }
        finger->isDown = false;
        finger->up = true;
        finger->screenDelta = finger->screenPosition - finger->lastScreenPosition;
        finger->isOverGui = ui && ui->IsPointerOverUI(finger->screenPosition);
        auto pressed = std::find_if(_pressedButtons.begin(), _pressedButtons.end(),
                                    [id = finger->id](const auto& entry) { return entry.first == id; });
        Button* pressedButton = pressed != _pressedButtons.end() ? pressed->second.Get() : nullptr;
        if (pressed != _pressedButtons.end()) _pressedButtons.erase(pressed);
        // The record moves to the released list first, so a click handler that queries fingers sees it lifted.
        auto it = std::find_if(_fingers.begin(), _fingers.end(), [finger](const auto& f) { return f.get() == finger; });
        _released.push_back(std::move(*it));
        _fingers.erase(it);
        if (pressedButton && ui && ui->ButtonAt(finger->screenPosition) == pressedButton) pressedButton->Click();
        _up.Raise(*finger);
        return;
    }
    }
}

void InputSystem::ProcessInput(World& world) {
    // 1. Forget the fingers lifted last frame and start this frame's bookkeeping.
    _released.clear();
    const float dt = world.Time().frameDeltaTime;
    for (auto& f : _fingers) {
        f->down = false;
        f->lastScreenPosition = f->screenPosition;
        f->age += dt;
    }

    // 2. Sources report, then everything queued since the last step is applied in order.
    for (auto& source : _sources) source->Poll(*this, world.Time().time);
    const std::vector<Command> commands = std::move(_queue);
    _queue.clear();
    for (const Command& command : commands) Apply(world, command);

    // 3. Every finger still on the screen gets its update, moved or not.
    UiSystem* ui = world.GetSystem<UiSystem>();
    std::vector<Finger*> onScreen;
    for (auto& f : _fingers) {
        f->screenDelta = f->screenPosition - f->lastScreenPosition;
        f->isOverGui = ui && ui->IsPointerOverUI(f->screenPosition);
        onScreen.push_back(f.get());
    }
    for (Finger* f : onScreen)
        if (f->isDown) _update.Raise(*f);
}
