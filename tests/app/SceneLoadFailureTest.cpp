// A main scene that does not load stops a headless run with a non-zero exit, and in the
// window and the page the game shows a screen naming the file instead of an empty world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameHost.h"
#include "app/SimCommand.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/TempSaveDir.h"

namespace {
// A copy of the game's assets whose main scene has one field of the wrong type.
class BrokenMainScene : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(GameHost::DefaultAssetRoot(), assets, std::filesystem::copy_options::recursive);
        const auto file = assets / "scenes/MainScene.json";
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find("\"priceValue\"");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("\"priceValue\"").size(), R"("priceValue": "oops", "x")");
        std::ofstream(file) << text;
    }
    TempSaveDir dir;
    const std::filesystem::path assets = dir / "assets";
};
} // namespace

TEST_F(BrokenMainScene, StopsAHeadlessRunWithANonZeroExitNamingTheFile) {
    ::setenv("CLINIC_ASSETS", assets.c_str(), 1);
    std::ostringstream out, err;
    const int code = RunSimCommand({"--seconds", "10", "--json"}, out, err);
    ::unsetenv("CLINIC_ASSETS");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("scenes/MainScene.json"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("priceValue"), std::string::npos) << err.str();
}

TEST_F(BrokenMainScene, ShowsAScreenNamingTheFileInsteadOfAnEmptyWorld) {
    HostOptions options = HeadlessGame::Options("Loading");
    options.assetRoot = assets;
    GameHost host(options);
    ASSERT_TRUE(host.Start()); // the loading scene itself is fine
    for (int i = 0; i < 5 * 60 && host.LoadFailure().empty(); ++i) host.Tick(HeadlessGame::kFrame);
    ASSERT_FALSE(host.LoadFailure().empty());
    host.Tick(HeadlessGame::kFrame);
    bool named = false;
    for (const Text* text : host.GetWorld().GetScene().FindObjectsOfType<Text>(false))
        named = named || text->text.find("scenes/MainScene.json") != std::string::npos;
    EXPECT_TRUE(named) << "the screen names the file that failed";
}
