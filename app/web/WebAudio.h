#pragma once
#include <string>

// The page's sound while it is out of sight: the toolchain's OpenAL plays through Web Audio
// contexts, which keep playing in a hidden tab. Hiding suspends every running context and
// showing resumes the ones hiding suspended (a context still waiting for the player's first
// touch stays waiting). A page without sound ignores both.
void SuspendPageAudio();
void ResumePageAudio();
// "running", "suspended", "closed", or "none" without an audio context: for the page's test.
[[nodiscard]] std::string PageAudioState();
