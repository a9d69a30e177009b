/*
 * Runs the sounds command in the test process and reads back the WAV files it leaves in a
 * temporary folder. Each effect's file has to hold exactly the samples SoundSynth makes for it,
 * and the extra coin pile file is checked for loudness instead. The second test feeds the command
 * bad arguments and checks the exit code, the message and that no folder appears.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/SoundsCommand.h"
#include "platform/SoundSynth.h"
#include "tests/support/TempSaveDir.h"

namespace {

// Expects a 44-byte header with the data chunk at byte 36, then little-endian 16-bit samples:
// bytes 0x34 0x12 become 0x1234. Going through unsigned char keeps a low byte of 0x80 or more from
// sign-extending over the high byte. A file too short for the header fails the check and gives an
// empty list, so the later substr calls stay in range.
std::vector<std::int16_t> ReadWavSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u) << path;
    if (bytes.size() < 44) return {};
    EXPECT_EQ(bytes.substr(0, 4), "RIFF") << path;
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << path;
    EXPECT_EQ(bytes.substr(36, 4), "data") << path;
    std::vector<std::int16_t> pcm((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                           (static_cast<unsigned char>(bytes[45 + 2 * i]) << 8));
    return pcm;
}

TEST(SoundsCommandTest, WritesEveryEffectAndAPileAsAPlayerHearsIt) {
    TempSaveDir dir;
    std::ostringstream out, err;
    ASSERT_EQ(RunSoundsCommand({"--out", dir.Path().string()}, out, err), 0) << err.str();
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        const auto path = dir.Path() / (std::string(SoundEffectName(effect)) + ".wav");
        EXPECT_EQ(ReadWavSamples(path), SoundSynth::Synthesise(effect)) << path;
    }
    // The pile: a quick run of separate clinks, loud enough to hear and never clipped.
    const std::vector<std::int16_t> pile = ReadWavSamples(dir.Path() / "coin_pile.wav");
    ASSERT_FALSE(pile.empty());
    int peak = 0;
    // Widened to int before abs, so a sample of -32768 counts as 32768 and fails the full-scale
    // check below.
    for (const std::int16_t s : pile) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767) << "overlapping clinks add up below full scale";
    const std::string lines = out.str();
    // One line is printed for each effect and one more for the pile.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), static_cast<long>(kSoundEffectCount) + 1);

    std::ostringstream out2, err2;
    EXPECT_EQ(RunSoundsCommand({}, out2, err2), 2);
    EXPECT_NE(err2.str().find("usage: clinic sounds"), std::string::npos);
}

TEST(SoundsCommandTest, RefusalsExitWithTwoAndTheUsageAndWriteNothing) {
    TempSaveDir dir;
    // A subfolder that does not exist yet, so finding it afterwards would show that a refused call
    // had still created its output folder.
    const std::string into = (dir.Path() / "wavs").string();
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "--out DIR is needed"},
        {{"--out"}, "--out"},
        {{"--out", ""}, "--out needs a folder"},
        {{"--out", "", "--out", into}, "--out needs a folder"}, // the first refusal is named
        {{"--bogus", "--out", into}, "--bogus"},
        {{"--out", into, "extra"}, "extra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::ostringstream out, err;
        EXPECT_EQ(RunSoundsCommand(c.args, out, err), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("usage: clinic sounds --out DIR"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(into));

    std::ostringstream out, err;
    EXPECT_EQ(RunSoundsCommand({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("--out DIR"), std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(into));
}

} // namespace
