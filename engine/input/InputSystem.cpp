/*
 * Turns queued press, move and release commands into finger records, finger events and button
 * clicks. ProcessInput runs one step of the running game and WhilePaused one step of a paused one;
 * both drain the queue through Apply. A record travels from the list of fingers on the screen to
 * the released list, where it stays readable until the next step, and then to a spare list for
 * reuse. A finger pressed during a pause raises no finger events for its whole life, while one
 * pressed earlier and lifted in the pause has its up event held back until the game runs on.
 */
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
        Debug::LogError("{}: finger indices start at 0", Call("PressFinger", index));
        return;
    }
    _queue.push_back({CommandKind::Press, index, screenPosition});
}

void InputSystem::MoveFinger(int index, const Vector2& screenPosition) {
    if (index < 0) {
        Debug::LogError("{}: finger indices start at 0", Call("MoveFinger", index));
        return;
    }
    _queue.push_back({CommandKind::Move, index, screenPosition});
}

void InputSystem::ReleaseFinger(int index) {
    if (index < 0) {
        Debug::LogError("{}: finger indices start at 0", Call("ReleaseFinger", index));
        return;
    }
    // The position is a filler that Apply does not read: a finger lifts where it last was, so
    // queue a move first to lift it elsewhere.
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

// Ends the time in which a lifted finger can be read: from here on its record may be reset and
// given to a new touch, which a stored id reveals and a pointer does not.
void InputSystem::ForgetReleased() {
    for (auto& record : _released) _spare.push_back(std::move(record));
    _released.clear();
}

bool InputSystem::IsSilent(long id) const { return std::find(_silent.begin(), _silent.end(), id) != _silent.end(); }

void InputSystem::Apply(World& world, const Command& command, bool paused) {
    UiSystem* ui = world.GetSystem<UiSystem>();
    Finger* finger = Find(command.index);
    switch (command.kind) {
    case CommandKind::Press: {
        if (finger) {
            Debug::LogWarning("{}: that finger is already down; taken as a move", Call("PressFinger", command.index));
            finger->screenPosition = command.position;
            return;
        }
        // A record freed at an earlier step is reused: a bot or a player taps and lifts all game long.
        std::unique_ptr<Finger> owned;
        if (_spare.empty()) {
            owned = std::make_unique<Finger>();
        } else {
            owned = std::move(_spare.back());
            _spare.pop_back();
            *owned = Finger{};
        }
        finger = owned.get();
        finger->index = command.index;
        finger->id = ++_lastId;
        finger->screenPosition = finger->startScreenPosition = finger->lastScreenPosition = command.position;
        finger->down = true;
        finger->startedOverGui = finger->isOverGui = ui && ui->IsPointerOverUI(command.position);
        _fingers.push_back(std::move(owned));
        // The button is remembered by finger id, since a click needs the lift to end on the same
        // button the touch began on.
        if (ui)
            if (Button* button = ui->ButtonAt(command.position); button && (!paused || button->worksWhilePaused))
                _pressedButtons.emplace_back(finger->id, button);
        if (paused) {
            _silent.push_back(finger->id);
            return;
        }
        _down.Raise(*finger);
        return;
    }
    case CommandKind::Move:
        if (!finger) {
            Debug::LogWarning("{}: that finger is not down; ignored", Call("MoveFinger", command.index));
            return;
        }
        // The delta is left to step 4 of ProcessInput, so several moves in one step add up: from x
        // 100 to 110 and then 130 gives 30.
        finger->screenPosition = command.position;
        return;
    case CommandKind::Release: {
        if (!finger) {
            Debug::LogWarning("{}: that finger is not down; ignored", Call("ReleaseFinger", command.index));
            return;
        }
        finger->isDown = false;
        finger->up = true;
        // Worked out here because step 4 of ProcessInput covers only fingers still in the list,
        // which this one is about to leave.
        finger->screenDelta = finger->screenPosition - finger->lastScreenPosition;
        finger->isOverGui = ui && ui->IsPointerOverUI(finger->screenPosition);
        auto pressed = std::find_if(_pressedButtons.begin(), _pressedButtons.end(),
                                    [id = finger->id](const auto& entry) { return entry.first == id; });
        Button* pressedButton = pressed != _pressedButtons.end() ? pressed->second.Get() : nullptr;
        if (pressed != _pressedButtons.end()) _pressedButtons.erase(pressed);
        const bool silent = IsSilent(finger->id);
        if (silent) std::erase(_silent, finger->id);
        // The record moves to the released list first, so a click handler that queries fingers sees it lifted.
        auto it = std::find_if(_fingers.begin(), _fingers.end(), [finger](const auto& f) { return f.get() == finger; });
        // Only ownership moves; the Finger keeps its address, so the raw pointer still serves the
        // code below.
        std::unique_ptr<Finger> record = std::move(*it);
        _fingers.erase(it);
        // While the game runs, a finger pressed during a pause cannot click, even on the button it
        // began on. During a pause the silent mark does not matter, but the button must have
        // worksWhilePaused.
        const bool clicks = pressedButton && ui && ui->ButtonAt(finger->screenPosition) == pressedButton &&
                            (!paused || pressedButton->worksWhilePaused) && (paused || !silent);
        if (paused && !silent) {
            _liftedInPause.push_back(std::move(record)); // its listeners hear of it after the pause
        } else {
            _released.push_back(std::move(record));
        }
        // The click goes out before the up event, and only when Click returns true.
        if (clicks && pressedButton->Click()) _clicked.Raise(*pressedButton);
        if (!paused && !silent) _up.Raise(*finger);
        return;
    }
    }
}

void InputSystem::ProcessInput(World& world) {
    // 1. Forget the fingers lifted last frame and start this frame's bookkeeping.
    ForgetReleased();
    const float dt = world.Time().frameDeltaTime;
    // Runs before new commands, so a finger pressed in this step keeps age 0 and its down flag.
    // Taking the present position as the last one also drops movement made during a pause: after a
    // move from x 100 to 300 in the pause, the next delta counts from 300.
    for (auto& f : _fingers) {
        f->down = false;
        f->lastScreenPosition = f->screenPosition;
        f->age += dt;
    }

    // 2. Fingers lifted during a pause end for their listeners first.
    for (auto& lifted : _liftedInPause) {
        _released.push_back(std::move(lifted));
        _up.Raise(*_released.back());
    }
    _liftedInPause.clear();

    // 3. Sources report, then everything queued since the last step is applied in order.
    for (auto& source : _sources) source->Poll(*this, world.Time().time);
    _applying.swap(_queue); // commands queued by listeners meanwhile wait for the next frame
    for (const Command& command : _applying) Apply(world, command, false);
    _applying.clear();

    // 4. Every finger still on the screen gets its update, moved or not.
    UiSystem* ui = world.GetSystem<UiSystem>();
    _onScreen.clear();
    // All records are refreshed before the first update event, so a listener comparing two fingers
    // sees both at this step's positions.
    for (auto& f : _fingers) {
        f->screenDelta = f->screenPosition - f->lastScreenPosition;
        f->isOverGui = ui && ui->IsPointerOverUI(f->screenPosition);
        _onScreen.push_back(f.get());
    }
    for (Finger* f : _onScreen)
        if (f->isDown && !IsSilent(f->id)) _update.Raise(*f);
}

void InputSystem::WhilePaused(World& world) {
    // Game time stands: fingers age no further and no source is asked; queued commands
    // still land, so the fingers' records stay true to the screen, but nobody hears of them.
    ForgetReleased();
    _applying.swap(_queue);
    // Button clicks are the exception to the silence: a button with worksWhilePaused can still
    // raise its click from here.
    for (const Command& command : _applying) Apply(world, command, true);
    _applying.clear();
    UiSystem* ui = world.GetSystem<UiSystem>();
    for (auto& f : _fingers) f->isOverGui = ui && ui->IsPointerOverUI(f->screenPosition);
}
