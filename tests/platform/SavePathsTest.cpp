/*
 * Checks the order in which ResolveSaveDirectory picks the save folder: the option, then
 * CLINIC_SAVE_DIR, XDG_DATA_HOME, HOME, and last a relative folder. The fixture clears the
 * variables before a test and puts them back after, so the tests don't depend on the machine's own
 * environment or on one another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/SavePaths.h"

namespace {
// Sets the three variables the save folder depends on, and restores them afterwards.
class SavePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The text is copied before unsetenv, which may invalidate the pointer getenv
            // returned; nullopt records that the variable was absent, which differs from being set
            // but empty.
            _saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : _saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* kNames[] = {"CLINIC_SAVE_DIR", "XDG_DATA_HOME", "HOME"};
    std::map<std::string, std::optional<std::string>> _saved;
};
} // namespace

TEST_F(SavePathsTest, OptionWinsOverEverything) {
    setenv("CLINIC_SAVE_DIR", "/env", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(ResolveSaveDirectory("/option"), "/option");
}

TEST_F(SavePathsTest, EnvironmentVariableForTestsComesNext) {
    setenv("CLINIC_SAVE_DIR", "/env", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(ResolveSaveDirectory(), "/env");
    EXPECT_EQ(ResolveSaveDirectory(std::string()), "/env") << "an empty option counts as none";
}

TEST_F(SavePathsTest, XdgDataHomeThenHome) {
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(ResolveSaveDirectory(), "/xdg/pocket-clinic");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ResolveSaveDirectory(), "/home/player/.local/share/pocket-clinic");
    // XDG_DATA_HOME now exists but is empty, a different state from unset, and the HOME fallback
    // must still be taken.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(ResolveSaveDirectory(), "/home/player/.local/share/pocket-clinic") << "empty means unset";
}

TEST_F(SavePathsTest, WithoutAnyVariableTheFolderIsLocal) { EXPECT_EQ(ResolveSaveDirectory(), "pocket-clinic-data"); }
