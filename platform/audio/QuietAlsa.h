#pragma once

// While one lives, alsa-lib's error lines are not printed. Without a sound card OpenAL's
// probe of the ALSA devices makes alsa-lib print a dozen "ALSA lib ..." lines to stderr
// before OpenAL gives up, and the audio device's own "playing silently" line says it all.
// Reaches alsa-lib through dlopen, as OpenAL does, so nothing links it; a machine without
// it has nothing to quiet. The browser's back-end (web/) does nothing.
class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    // alsa-lib's handle while the quiet handler is set (the browser's back-end has none)
    [[maybe_unused]] void* _library = nullptr;
};
