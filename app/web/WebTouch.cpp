/*
 * Turns the browser's touch and mouse events on the canvas into finger presses, moves and releases
 * for the InputSystem. Each callback converts the position to drawing-buffer pixels, then uses the
 * shared TouchState to tell which finger the event belongs to. InstallWebTouch sets the world
 * before registering the callbacks, because they use it without a check.
 */
#include "app/web/WebTouch.h"

#include <emscripten/html5.h>

#include <map>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr int kFirstTouchFinger = 1; // finger 0 is the mouse, as in the window build

struct TouchState {
    World* world = nullptr;
    // An entry lives from touchstart to touchend or touchcancel; moves and ends of an unlisted
    // touch are ignored.
    std::map<long, int> fingerOfTouch; // browser touch identifier -> engine finger index
    bool mouseDown = false;
};

TouchState& State() {
    static TouchState state; // the page has one canvas and one game
    return state;
}

// CSS pixels from the canvas's top-left to drawing-buffer pixels from its bottom-left.
Vector2 CanvasPixels(double cssX, double cssY) {
    double cssW = 1, cssH = 1;
    int pixelsW = 1, pixelsH = 1;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    emscripten_get_canvas_element_size(kCanvas, &pixelsW, &pixelsH);
    const double sx = cssW > 0 ? pixelsW / cssW : 1.0;
    const double sy = cssH > 0 ? pixelsH / cssH : 1.0;
    // On a 400x300 CSS canvas with an 800x600 buffer, (100, 50) becomes (200, 500): both scale by
    // 2, then y is flipped as 600 - 100.
    return {static_cast<float>(cssX * sx), static_cast<float>(pixelsH - cssY * sy)};
}

// Returns the lowest finger index from 1 up that no current touch holds: with 1 and 3 held it
// gives 2.
int FreeFinger(const TouchState& state) {
    int index = kFirstTouchFinger;
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (const auto& [touch, finger] : state.fingerOfTouch) taken = taken || finger == index;
        if (!taken) return index;
    }
    return index;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    TouchState& state = State();
    InputSystem* input = state.world->GetSystem<InputSystem>();
    if (!input) return EM_FALSE;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The event also lists touches that did not change; acting on those would move or release
        // the wrong fingers.
        if (!touch.isChanged) continue;
        const Vector2 at = CanvasPixels(touch.targetX, touch.targetY);
        auto known = state.fingerOfTouch.find(touch.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && known == state.fingerOfTouch.end()) {
            const int finger = FreeFinger(state);
            state.fingerOfTouch.emplace(touch.identifier, finger);
            input->PressFinger(finger, at);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && known != state.fingerOfTouch.end()) {
            input->MoveFinger(known->second, at);
        } else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) &&
                   known != state.fingerOfTouch.end()) {
            input->ReleaseFinger(known->second);
            // Erasing the entry frees the finger index for a later touch.
            state.fingerOfTouch.erase(known);
        }
    }
    // Preventing the default also keeps the browser from sending emulated mouse events, which
    // would press finger 0 for the same touch.
    return EM_TRUE; // the page must not scroll or zoom under the game
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    TouchState& state = State();
    InputSystem* input = state.world->GetSystem<InputSystem>();
    // Only the left button counts; a mousemove reports button 0 too, so mouseDown tells a drag
    // from a hover.
    if (!input || event->button != 0) return EM_FALSE;
    const Vector2 at = CanvasPixels(event->targetX, event->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        input->PressFinger(0, at);
        state.mouseDown = true;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && state.mouseDown) {
        input->MoveFinger(0, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && state.mouseDown) {
        input->ReleaseFinger(0);
        state.mouseDown = false;
    }
    return EM_TRUE;
}
} // namespace

void InstallWebTouch(World& world) {
    State().world = &world;
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
}
