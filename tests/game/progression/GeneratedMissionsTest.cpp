/*
 * Plays the generated missions that follow the designed list and checks when they begin, what they
 * pay and how they survive a restart. Start builds one run of the game and steps it past the start
 * delay; Finish then performs whatever the current mission asks until it is done. The save store,
 * the saved values and the sound counter belong to the fixture, so they outlast each run and carry
 * progress from one Start to the next. The tests compare the missions' own numbers with the
 * wallet, the panel text and those saved values.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEventStateBroker.h"
#include "game/economy/CollectionUpdater.h"
#include "game/progression/GeneratedMissions.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScriptController.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataStar.h"
#include "platform/SoundBoard.h"
#include "platform/memory/MemorySaveStore.h"
#include "tests/support/HeadlessWorld.h"

namespace {
// A hospital reduced to what the generated missions read: the zones' progress, the
// wallet, the event broker and the designed list with its panel. Each "start" is a new
// world over the same save store, as a restart is.
class GeneratedMissionsTest : public ::testing::Test {
protected:
    // One run of the game. The world writes to the store passed in, and the raw pointers refer to
    // components owned by the scene, so they are valid just as long as this object.
    struct Game : HeadlessWorld {
        Game(ISaveStore& saves, uint32_t seed) : HeadlessWorld(saves, seed) {}
        GameEventStateBroker broker;
        OpenScriptController* zones = nullptr;
        CollectionUpdater* wallet = nullptr;
        MissionManager* designed = nullptr;
        GeneratedMissions* missions = nullptr;
        Text* panelText = nullptr;
    };
    std::unique_ptr<Game> Start(float openProgress = 100.0f, uint32_t seed = 1) {
        auto game = std::make_unique<Game>(store, seed);
        World& world = game->world;
        world.SetService<ISoundEffects>(&sounds);
        world.AddSystem(std::make_unique<TweenManager>());
        GameObject* panel = world.GetScene().CreateGameObject("Panel");
        panel->AddComponent<RectTransform>();
        auto* notification = panel->AddComponent<MissionNotification>();
        // Both pointers name the same Text, so panelText shows what the notification writes.
        game->panelText = notification->missionText = panel->AddComponent<Text>();
        game->designed = world.GetScene().CreateGameObject("Missions")->AddComponent<MissionManager>();
        game->designed->missionNotf = notification;
        game->designed->Construct(&mission, &game->broker); // an empty list: through at once
        game->zones = world.GetScene().CreateGameObject("Zones")->AddComponent<OpenScriptController>();
        // The progress is set before the missions are constructed, so they never see a half
        // prepared value.
        game->zones->openProgress = openProgress;
        game->wallet = world.GetScene().CreateGameObject("Wallet")->AddComponent<CollectionUpdater>();
        game->wallet->starDataSO = std::make_shared<StarDataSO>();
        game->wallet->starDataSO->starList = {StarInformation{1000}};
        game->wallet->Construct(nullptr, &money, &star);
        game->missions = world.GetScene().CreateGameObject("Generated")->AddComponent<GeneratedMissions>();
        game->missions->missionManager = game->designed;
        game->missions->Construct(&game->broker, game->wallet, game->zones);
        // The run goes slightly past the start delay, so the first mission, if one is due, is
        // already out when Start returns.
        game->RunSeconds(game->missions->startDelay + 0.1);
        return game;
    }
    // Does what the current mission asks, one step at a time, until it is done.
    static void Finish(Game& game) {
        GeneratedMissions& m = *game.missions;
        const int done = m.CompletedThisRun();
        // The loop ends as soon as the count of finished missions moves. The cap keeps a mission
        // that cannot be completed from hanging the run; the loop then simply ends and the
        // caller's checks fail.
        for (int i = 0; i < 100000 && m.CompletedThisRun() == done; ++i) {
            switch (m.Current().goal) {
            case GeneratedGoal::TreatPatients: game.broker.SetGameEventState(GameEventState::DirtyRoom); break;
            case GeneratedGoal::CleanRooms: game.broker.SetGameEventState(GameEventState::CleanRoom); break;
            case GeneratedGoal::EarnMoney:
                // Broker events are counted at once, while earned money needs a frame to be
                // noticed. The payout test expects the wallet to grow by exactly the target, so
                // targets must be multiples of 50: a target of 120 would take three steps, bring
                // in 150 and fail there.
                game.wallet->CollectEarnWithoutUI(50);
                game.Frames(1);
                break;
            }
        }
    }

    // The store comes before the three saved values because they are constructed from it.
    MemorySaveStore store;
    RDataMission mission{store};
    RDataMoney money{store};
    RDataStar star{store};
    SoundBoard sounds;
};

TEST_F(GeneratedMissionsTest, NoneBeforeTheLastZoneThenOneOnThePanelWithItsProgress) {
    {
        // The inner scope ends this run before the next one starts over the same store. A progress
        // of 94 is still too little for missions to begin.
        auto game = Start(94.0f);
        EXPECT_FALSE(game->missions->Active());
        EXPECT_EQ(game->panelText->text, "");
    }
    auto game = Start();
    ASSERT_TRUE(game->missions->Active());
    EXPECT_EQ(game->panelText->text, game->missions->PanelText());
    const GeneratedMission first = game->missions->Current();
    EXPECT_NE(game->panelText->text.find("0/"), std::string::npos) << game->panelText->text;
    // One step of the asked kind shows on the panel; the other kinds' events do not count.
    const GameEventState other =
        first.goal == GeneratedGoal::CleanRooms ? GameEventState::DirtyRoom : GameEventState::CleanRoom;
    game->broker.SetGameEventState(other);
    if (first.goal != GeneratedGoal::EarnMoney) {
        EXPECT_EQ(game->missions->Progress(), 0);
    }
    // For an earning mission this raises DirtyRoom, which must not count towards it. The money on
    // the next line, 1 for earning and 0 otherwise, then brings the progress to exactly 1 for all
    // three kinds.
    game->broker.SetGameEventState(first.goal == GeneratedGoal::CleanRooms ? GameEventState::CleanRoom
                                                                            : GameEventState::DirtyRoom);
    game->wallet->CollectEarnWithoutUI(first.goal == GeneratedGoal::EarnMoney ? 1 : 0);
    game->Frames(1);
    EXPECT_EQ(game->missions->Progress(), 1);
    EXPECT_EQ(game->panelText->text, game->missions->PanelText());
}

TEST_F(GeneratedMissionsTest, EachDonePaysMoneyAndStarsAndTheNextAsksMore) {
    auto game = Start();
    std::set<GeneratedGoal> kinds;
    // One slot per kind, indexed by the enum's value, so another kind of goal would need a longer
    // array.
    int lastTarget[3] = {0, 0, 0};
    int lastReward = 0;
    for (int i = 0; i < 12; ++i) {
        const GeneratedMission m = game->missions->Current();
        kinds.insert(m.goal);
        // Targets are compared within one kind, since patients and money are not on the same
        // scale, while the money reward must grow from each mission to the next whatever its kind.
        EXPECT_GT(m.target, lastTarget[static_cast<int>(m.goal)]) << "mission " << i << " asks more than the last of its kind";
        EXPECT_GT(m.rewardMoney, lastReward);
        lastTarget[static_cast<int>(m.goal)] = m.target;
        lastReward = m.rewardMoney;
        const int wallet = money.GetMoneyValue();
        const int stars = star.GetStarValue();
        // Reaching an earning goal fills the wallet too. With a target of 200 and a reward of 30
        // the balance must rise by 230; for the other kinds by the reward alone.
        const int earned = m.goal == GeneratedGoal::EarnMoney ? m.target : 0;
        Finish(*game);
        EXPECT_EQ(money.GetMoneyValue(), wallet + earned + m.rewardMoney) << "the reward is paid once";
        EXPECT_EQ(star.GetStarValue(), stars + m.rewardStars);
        EXPECT_EQ(game->missions->CompletedCount(), i + 1);
        EXPECT_EQ(sounds.Asked(SoundEffect::MissionComplete), i + 1) << "each done is heard";
    }
    EXPECT_EQ(kinds.size(), 3u) << "treating, earning and cleaning all come up";
    EXPECT_EQ(game->missions->Progress(), 0) << "the reward is no earning towards the next";
}

TEST_F(GeneratedMissionsTest, TheSameSeedGivesTheSameListAndARestartContinuesWhereItLeft) {
    auto first = Start(100.0f, 7);
    std::vector<GeneratedGoal> goals;
    goals.reserve(6);
    // MissionAt is given a seed and a position, so the list can be read ahead without playing it.
    for (int i = 0; i < 6; ++i) goals.push_back(first->missions->MissionAt(7, i).goal);
    Finish(*first);
    Finish(*first);
    // One step into the third mission leaves a partial progress of 1 for the restart to bring
    // back.
    if (first->missions->Current().goal != GeneratedGoal::EarnMoney) {
        first->broker.SetGameEventState(first->missions->Current().goal == GeneratedGoal::CleanRooms
                                            ? GameEventState::CleanRoom
                                            : GameEventState::DirtyRoom);
    } else {
        first->wallet->CollectEarnWithoutUI(1);
        first->Frames(1);
    }
    const GeneratedMission third = first->missions->Current();
    // The first run is destroyed before the second opens the same store, so whatever the second
    // knows has come from the save.
    first.reset();
    auto again = Start(100.0f, 99); // another draw of the game's numbers: the saved seed holds
    EXPECT_EQ(again->missions->CompletedCount(), 2);
    EXPECT_EQ(again->missions->Current().goal, third.goal);
    EXPECT_EQ(again->missions->Current().target, third.target);
    EXPECT_EQ(again->missions->Progress(), 1) << "its progress was saved";
    // The new world was seeded with 99, so equal goals here show that MissionAt depends on the
    // seed it is given and not on the world's own random numbers.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(again->missions->MissionAt(7, i).goal, goals[static_cast<size_t>(i)]);
}

} // namespace
