#pragma once

struct ALCdevice_struct;
struct ALCcontext_struct;

// The OpenAL output device of a window run. Without one the game is silent and says so in
// one log line; nothing else depends on it yet. Owns the device and its context.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Never fails the run: false and a log line when there is no device.
    bool Open();
    [[nodiscard]] bool IsOpen() const { return _context != nullptr; }

private:
    ALCdevice_struct* _device = nullptr;   // OpenAL's ALCdevice
    ALCcontext_struct* _context = nullptr; // OpenAL's ALCcontext
};
