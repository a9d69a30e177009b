/*
 * Loads small scene texts through the data loader and checks that the registered ad components
 * come out with their fields filled, and that a bad event name makes the load fail.
 */
#include "game/boot/BootAdComponents.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataLoader.h"
#include "game/boot/AdsCounter.h"
#include "game/boot/BannerScript.h"
#include "game/boot/InterstitialScript.h"
#include "game/boot/RewardedScript.h"
#include "tests/game/boot/AdsFixture.h"

namespace {

class BootAdComponentsTest : public AdsFixture {
protected:
    // Runs after the members below are built and before a test body, so the types are known by the
    // time Load is called.
    BootAdComponentsTest() { RegisterBootAdComponents(registry); }
    bool Load(const std::string& text) {
        return loader.LoadSceneFromJson(world.GetScene(), nlohmann::json::parse(text), "scenes/Ads.json");
    }
    // Declared before the loader, which is constructed from it.
    ComponentRegistry registry;
    DataLoader loader{registry, "."};
};

TEST_F(BootAdComponentsTest, ASceneFileWiresTheScheduleToItsInterstitial) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "ads", "name": "Ads", "components": [
            {"type": "BannerScript"}, {"type": "InterstitialScript"}, {"type": "RewardedScript"}]},
        {"id": "counter", "name": "AdsCounter", "components": [
            {"type": "AdsCounter", "interstitialScript": "ads", "showAdsTime": 90, "canShow": true,
             "adsTriggerGameEvents": ["BuyRoom", "UnlockNewArea1", "BuyRoom"]}]}
    ]})"));
    auto* counter = world.GetScene().Find("AdsCounter")->GetComponent<AdsCounter>();
    ASSERT_NE(counter, nullptr);
    // The field holds an object id, \"ads\", and ends up pointing at the InterstitialScript among
    // that object's three components.
    EXPECT_EQ(counter->interstitialScript, world.GetScene().Find("Ads")->GetComponent<InterstitialScript>());
    EXPECT_FLOAT_EQ(counter->showAdsTime, 90.0f);
    // Order and repeats are kept: BuyRoom appears twice, and a repeated entry means a second show
    // for one event.
    EXPECT_EQ(counter->adsTriggerGameEvents,
              (std::vector<GameEventState>{GameEventState::BuyRoom, GameEventState::UnlockNewArea1,
                                           GameEventState::BuyRoom}));
    EXPECT_NE(world.GetScene().Find("Ads")->GetComponent<BannerScript>(), nullptr);
    EXPECT_NE(world.GetScene().Find("Ads")->GetComponent<RewardedScript>(), nullptr);
}

// One letter is missing from BuyRoom. The whole load fails, and the log gives both the field and
// the bad value.
TEST_F(BootAdComponentsTest, AnUnknownTriggerEventIsRefusedNamingTheField) {
    LogCapture log;
    EXPECT_FALSE(Load(R"({"objects": [{"id": "c", "name": "C", "components": [
        {"type": "AdsCounter", "adsTriggerGameEvents": ["BuyRom"]}]}]})"));
    EXPECT_TRUE(log.Contains("adsTriggerGameEvents"));
    EXPECT_TRUE(log.Contains("BuyRom"));
}

} // namespace
