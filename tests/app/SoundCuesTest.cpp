/*
 * Runs the simulation command inside the test process and checks the sound counts in its JSON
 * report against the game events counted in the same report. RunSim runs the command and parses
 * its last line of output; the tests then compare how often each sound was asked for with how
 * often it played. The second test saves the sound setting into a temporary folder and hands that
 * folder to the run, so the setting has to be written before the simulation starts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SavesCommand.h"
#include "app/SimCommand.h"
#include "game/core/GameSettings.h"
#include "platform/ISoundEffects.h"
#include "tests/support/TempSaveDir.h"

namespace {

// The report is the last line that holds text. With "log", a newline, "{}" and a newline, end is 5
// and start is 3, so the cut begins at 4; its length runs past the text, substr clamps it, and
// JSON ignores the newline left over. Parsing does not throw: bad text gives a discarded value, so
// callers assert is_object before reading fields.
nlohmann::json RunSim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSimCommand(args, out, err), 0) << err.str();
    const std::string text = out.str();
    const auto end = text.find_last_not_of('\n');
    const auto start = text.rfind('\n', end);
    return nlohmann::json::parse(text.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

int Sum(const nlohmann::json& perEffect) {
    int total = 0;
    for (const auto& [name, count] : perEffect.items()) total += count.get<int>();
    return total;
}

class SoundCuesTest : public ::testing::Test {
protected:
    TempSaveDir tempDir;
    // Initialised from tempDir, so it has to stay declared below it.
    const std::filesystem::path dir = tempDir.Path();
};

// Two minutes of the real level with the bot: each moment that happened was asked for as
// often as the run's own counters saw it, and heard within its cool-down.
TEST_F(SoundCuesTest, ARealLevelRunSoundsTheMomentsThatHappened) {
    const nlohmann::json j = RunSim({"--seconds", "120", "--seed", "1", "--json"});
    ASSERT_TRUE(j.is_object());
    const nlohmann::json& played = j["sounds_played"];
    const nlohmann::json& asked = j["sounds_asked"];
    const nlohmann::json& busiest = j["sounds_max_per_second"];
    int distinct = 0;
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const std::string name(SoundEffectName(static_cast<SoundEffect>(i)));
        ASSERT_TRUE(played.contains(name) && asked.contains(name) && busiest.contains(name)) << name;
        EXPECT_LE(played[name].get<int>(), asked[name].get<int>()) << name;
        // Effects are on: the first time an effect is asked for, it plays.
        EXPECT_EQ(played[name].get<int>() > 0, asked[name].get<int>() > 0) << name;
        EXPECT_LE(busiest[name].get<int>(), 8) << name;
        if (played[name].get<int>() > 0) ++distinct;
    }
    // The report's own tally has to agree with the effects counted above as played at least once.
    EXPECT_EQ(j["sounds_distinct"], distinct);

    // Moment by moment, against what the run saw happen.
    EXPECT_EQ(asked["patient_called"], j["patients_called"]);
    EXPECT_EQ(played["patient_called"], j["patients_called"]) << "calls are seconds apart";
    EXPECT_EQ(asked["room_cleaned"], j["rooms_cleaned"]);
    EXPECT_EQ(asked["zone_opened"], j["zones_open"]) << "a new game: every open zone opened in this run";
    EXPECT_GE(asked["coin"].get<int>(), j["notes_collected"].get<int>()) << "every dropped note, and the pile's too";
    EXPECT_GT(played["coin"].get<int>(), 0);
    EXPECT_LE(asked["serum_delivered"].get<int>(), j["serum_delivered"].get<int>()) << "a trip brings one to three";
    EXPECT_EQ(asked["serum_delivered"].get<int>() > 0, j["serum_delivered"].get<int>() > 0);
    EXPECT_EQ(asked["mission_complete"], j["missions_done"]);
    EXPECT_EQ(asked["star_level"], j["star_level"]);
    EXPECT_GT(played["payment_tick"].get<int>(), 0) << "the bot bought zones";
}

TEST_F(SoundCuesTest, SoundEffectsSwitchedOffPlayNoneButTheAsksAreStillCounted) {
    std::ostringstream out, err;
    ASSERT_EQ(RunSavesCommand({"set", GameSettings::kSoundKey, "false", "--type", "bool", "--save-dir", dir.string()}, out, err), 0)
        << err.str();
    const nlohmann::json j = RunSim({"--seconds", "60", "--save-dir", dir.string(), "--json"});
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(Sum(j["sounds_played"]), 0);
    EXPECT_EQ(j["sounds_distinct"], 0);
    EXPECT_GT(Sum(j["sounds_asked"]), 0);
    EXPECT_GT(j["sounds_asked"]["coin"].get<int>(), 0);
}

} // namespace
