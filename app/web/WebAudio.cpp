/*
 * Reaches from C++ into the page's JavaScript to suspend, resume and report the Web Audio contexts
 * behind OpenAL. Suspending leaves a mark on each context it stops, and resuming acts on that
 * mark, so the state between the two calls lives on the contexts themselves.
 */
#include "app/web/WebAudio.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, ClinicSuspendAudio, (), {
    if (typeof AL === "undefined") return;
    for (const id in AL.contexts) {
        const audio = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (audio && audio.state === "running") { audio.suspend(); audio.clinicSuspendedWhileHidden = true; }
    }
});

EM_JS(void, ClinicResumeAudio, (), {
    if (typeof AL === "undefined") return;
    for (const id in AL.contexts) {
        const audio = AL.contexts[id] && AL.contexts[id].audioCtx;
        // The mark is cleared before resuming, so a second call in a row finds nothing to do.
        if (audio && audio.clinicSuspendedWhileHidden) { audio.clinicSuspendedWhileHidden = false; audio.resume(); }
    }
});

// A malloc'ed copy of the first context's state; the caller frees it.
EM_JS(char*, ClinicAudioState, (), {
    let state = "none";
    if (typeof AL !== "undefined")
        for (const id in AL.contexts) {
            const audio = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (audio) { state = audio.state; break; }
        }
    const size = lengthBytesUTF8(state) + 1;
    const copy = _malloc(size);
    stringToUTF8(state, copy, size);
    return copy;
});
// clang-format on

void SuspendPageAudio() { ClinicSuspendAudio(); }

void ResumePageAudio() { ClinicResumeAudio(); }

std::string PageAudioState() {
    char* text = ClinicAudioState();
    // The string takes its own copy, so the malloc'ed text can be freed before returning.
    std::string state(text);
    std::free(text);
    return state;
}
