#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/Finger.h"
#include "engine/input/IFingerSource.h"

// Fingers of the touch screen (or the mouse) and their notifications. Back-ends and
// sources queue presses, moves and releases at any time; the input step of the next
// frame (before the components' Update) applies them in the order they came, so a press
// and a release in one frame are both delivered, in order.
//
// Delivery in the input step: FingerDown at a press, FingerUp at a release (the finger
// still carries its last position), then FingerUpdate for every finger still down, once
// per frame whether or not it moved. A finger lifted on the button it touched down on
// clicks it (UiSystem::Click), just before its FingerUp.
// Commands queued from inside a notification wait for the next frame.
//
// While the world is paused no notification is raised and the sources are not polled:
// a finger pressed then stays silent until it is lifted (listeners never hear of it),
// a finger that was down keeps its last state and, if lifted during the pause, gets its
// FingerUp at the first step after it; only buttons with `worksWhilePaused` click.
// One per world, added after the UiSystem: world.AddSystem(std::make_unique<InputSystem>()).
class Button;

class InputSystem : public WorldSystem {
public:
    // Queued; positions in screen pixels, origin bottom-left. Negative indices are refused.
    void PressFinger(int index, const Vector2& screenPosition);
    void MoveFinger(int index, const Vector2& screenPosition);
    void ReleaseFinger(int index);

    // Owned by the input system; polled at the start of every input step.
    IFingerSource& AddSource(std::unique_ptr<IFingerSource> source);

    [[nodiscard]] EventList<const Finger&>& OnFingerDown() { return _down; }
    [[nodiscard]] EventList<const Finger&>& OnFingerUpdate() { return _update; }
    [[nodiscard]] EventList<const Finger&>& OnFingerUp() { return _up; }
    // A finger's click on a button, after the button's own handlers ran (the UI tap's sound).
    // Clicks made by code (Button::Click) are not heard here.
    [[nodiscard]] EventList<Button&>& OnButtonClicked() { return _clicked; }

    // Fingers on the screen now, in touch order.
    [[nodiscard]] std::vector<const Finger*> Fingers() const;
    [[nodiscard]] size_t FingerCount() const { return _fingers.size(); }
    // The finger with this index on the screen now; null when it is not down.
    [[nodiscard]] const Finger* GetFinger(int index) const;
    // Whether the finger with this index was lifted in this frame's input step.
    [[nodiscard]] bool WasReleasedThisFrame(int index) const;

    // A finger held through a scene switch stays down; only its pressed button is forgotten.
    void ProcessInput(World& world) override;
    void WhilePaused(World& world) override;

private:
    enum class CommandKind { Press, Move, Release };
    struct Command {
        CommandKind kind;
        int index;
        Vector2 position;
    };
    void Apply(World& world, const Command& command, bool paused);
    [[nodiscard]] bool IsSilent(long id) const;
    // The records lifted at the last step go to the spares; their pointers are stale from now on.
    void ForgetReleased();
    Finger* Find(int index);

    std::vector<Command> _queue;
    std::vector<Command> _applying; // the queue being applied; kept, with its room, between frames
    std::vector<Finger*> _onScreen; // this frame's FingerUpdate round; kept between frames
    std::vector<std::unique_ptr<IFingerSource>> _sources;
    std::vector<std::unique_ptr<Finger>> _fingers;             // on the screen, in touch order
    std::vector<std::unique_ptr<Finger>> _released;            // lifted in the last input step; spare at the next
    std::vector<std::unique_ptr<Finger>> _spare;               // records for the next touches
    std::vector<std::pair<long, Ref<Button>>> _pressedButtons; // finger id -> the button it touched down on
    std::vector<long> _silent;                            // ids of fingers pressed while paused
    std::vector<std::unique_ptr<Finger>> _liftedInPause; // heard of before the pause, lifted during it
    long _lastId = 0;
    EventList<const Finger&> _down;
    EventList<const Finger&> _update;
    EventList<const Finger&> _up;
    EventList<Button&> _clicked;
};
