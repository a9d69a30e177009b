/*
 * Renders the generated sound effects to WAV files in a folder given on the command line. The
 * command checks its arguments, makes the folder, then synthesises and writes one effect after
 * another, and last a mix of many coin sounds. For that mix a real SoundBoard plays into a
 * Timeline, which records the voices instead of sounding them, and CoinPile adds them up sample by
 * sample. The first failure ends the run with exit code 1, leaving the files written before it.
 */
#include "app/SoundsCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "platform/SoundBoard.h"
#include "platform/SoundSynth.h"

namespace {

// Shifts the bytes out lowest first, so the file is the same whatever the byte order of the
// machine: 44100 in 4 bytes becomes 44 AC 00 00.
void PutLittleEndian(std::ofstream& file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A canonical 44-byte RIFF header, then the samples.
bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const auto rate = static_cast<std::uint32_t>(SoundSynth::kSampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * sizeof(std::int16_t));
    // The RIFF size counts what follows its own 8 bytes: the other 36 bytes of the 44-byte header,
    // plus the samples.
    file.write("RIFF", 4);
    PutLittleEndian(file, 36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    PutLittleEndian(file, 16, 4); // the format chunk's size
    PutLittleEndian(file, 1, 2);  // PCM
    PutLittleEndian(file, 1, 2);  // mono
    PutLittleEndian(file, rate, 4);
    PutLittleEndian(file, rate * 2, 4); // bytes a second
    PutLittleEndian(file, 2, 2);        // bytes a frame
    PutLittleEndian(file, 16, 2);       // bits a sample
    file.write("data", 4);
    PutLittleEndian(file, dataBytes, 4);
    for (const std::int16_t s : pcm) PutLittleEndian(file, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(file);
}

// What the board lets through, with when (seconds) and at what pitch.
struct Timeline : ISoundOutput {
    struct Voice {
        double at;
        float pitch;
        float gain;
    };
    // PlayEffect is given no time, so whoever drives the board must set this before each Play.
    double now = 0.0;
    std::vector<Voice> voices;
    void PlayEffect(SoundEffect, float pitch, float gain) override { voices.push_back({now, pitch, gain}); }
    void SetMusicGain(float) override {}
};

// A pile taken at once: a note lands every frame for 1.5 s, as the board hears it, each voice
// the coin resampled to its pitch as an OpenAL source plays it, mixed and clamped.
std::vector<std::int16_t> CoinPile() {
    SoundBoard board;
    Timeline timeline;
    board.SetOutput(&timeline);
    constexpr int kFrames = 90; // 1.5 s at 60 frames a second
    for (int frame = 0; frame < kFrames; ++frame) {
        timeline.now = frame / 60.0;
        board.Play(SoundEffect::CoinPickup, timeline.now, true);
    }
    const std::vector<std::int16_t> coin = SoundSynth::Synthesise(SoundEffect::CoinPickup);
    // Two seconds leave the last note, which can start at 89/60 s, about half a second to ring
    // out; whatever would run longer is cut at the end of the mix. Doubles let overlapping voices
    // add up past the 16-bit range until the clamp below.
    std::vector<double> mix(static_cast<std::size_t>(2.0 * SoundSynth::kSampleRate), 0.0);
    for (const Timeline::Voice& voice : timeline.voices) {
        const auto first = static_cast<std::size_t>(std::lround(voice.at * SoundSynth::kSampleRate));
        for (std::size_t i = 0; first + i < mix.size(); ++i) {
            // Pitch is the speed of reading through the coin. At pitch 1.5, output sample 3 reads
            // position 4.5, halfway between coin[4] and coin[5]; a higher pitch therefore also
            // ends sooner.
            const double source = static_cast<double>(i) * voice.pitch;
            const auto j = static_cast<std::size_t>(source);
            // Interpolation needs the sample after j as well, so the voice stops before the last
            // one.
            if (j + 1 >= coin.size()) break;
            const double t = source - static_cast<double>(j);
            mix[first + i] += voice.gain * ((1.0 - t) * coin[j] + t * coin[j + 1]);
        }
    }
    std::vector<std::int16_t> pcm(mix.size());
    // Clamping comes before the narrowing cast, so a loud overlap flattens at the limit instead of
    // wrapping round to the opposite sign.
    for (std::size_t i = 0; i < mix.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -32767.0, 32767.0)));
    return pcm;
}

} // namespace

int RunSoundsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> outDir;
    std::string help;
    CommandLine line("clinic sounds", "Writes every generated sound effect as a WAV file, to listen to without playing.");
    line.Value("--out", "DIR", "the folder for the WAV files (made when missing)", [&outDir](const std::string& v) {
        if (v.empty()) return std::string("--out needs a folder");
        outDir = v;
        return std::string();
    });
    std::string problem = line.Parse(args, help);
    // A missing folder is reported only when the user did not ask for help and no earlier problem
    // stands.
    if (help.empty() && problem.empty() && !outDir) problem = "--out DIR is needed: the folder for the WAV files";
    if (const std::optional<int> answered =
            AnswerHelpOrRefusal(help, problem, "clinic sounds", "usage: clinic sounds --out DIR\n", out, err))
        return *answered;
    // The dereference relies on the check above having returned when no folder was given.
    const std::filesystem::path dir(*outDir);
    std::error_code ec;
    // A folder that already exists is no error here, and the error_code form reports a failure
    // without throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        err << "clinic sounds: cannot make the folder " << dir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    auto write = [&](const std::string& name, const std::vector<std::int16_t>& pcm) {
        const std::filesystem::path path = dir / (name + ".wav");
        if (!WriteWav(path, pcm)) {
            err << "clinic sounds: could not write " << path.string() << "\n";
            return false;
        }
        out << path.string() << " "
            << std::round(static_cast<double>(pcm.size()) / SoundSynth::kSampleRate * 1000.0) / 1000.0 << " s\n";
        return true;
    };
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        // The cast relies on the effects being numbered from 0 to kSoundEffectCount - 1 without
        // gaps.
        const auto effect = static_cast<SoundEffect>(i);
        if (!write(std::string(SoundEffectName(effect)), SoundSynth::Synthesise(effect))) return 1;
    }
    return write("coin_pile", CoinPile()) ? 0 : 1;
}
