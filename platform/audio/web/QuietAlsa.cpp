#include "platform/audio/QuietAlsa.h"

// The browser's OpenAL plays through Web Audio; there is no ALSA to quiet.
QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;
