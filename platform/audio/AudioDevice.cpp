/*
 * Opens the default OpenAL output and makes one context current on it. When either step fails,
 * Open undoes what it had made and leaves the pointers null, which the destructor reads as nothing
 * to free.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/alc.h>

#include "engine/core/Log.h"
#include "platform/audio/QuietAlsa.h"

AudioDevice::~AudioDevice() {
    if (_context) {
        // OpenAL will not close a device that still has a context, so the context is released,
        // then destroyed, before the device.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    if (_device) alcCloseDevice(_device);
}

bool AudioDevice::Open() {
    {
        const QuietAlsa quiet; // no sound card: one line below instead of alsa-lib's dozen
        _device = alcOpenDevice(nullptr);
    }
    if (!_device) {
        Debug::Log("Audio: no output device; playing silently");
        return false;
    }
    _context = alcCreateContext(_device, nullptr);
    if (!_context || !alcMakeContextCurrent(_context)) {
        Debug::Log("Audio: the output device would not start; playing silently");
        if (_context) alcDestroyContext(_context);
        _context = nullptr;
        alcCloseDevice(_device);
        _device = nullptr;
        return false;
    }
    return true;
}
