#include <gtest/gtest.h>

#include <vector>

#include "bot/InvariantWatch.h"
#include "engine/pool/PoolManager.h"
#include "bot/MoneyLedger.h"
#include "engine/ui/Text.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/GlobalFunctions.h"
#include "game/economy/MoneyDrop.h"
#include "game/save/RDataMoney.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/RoomManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {
class InvariantWatchTest : public ::testing::Test, public HeadlessWorld {
protected:
    void SetUp() override {
        Add<RoomManager>("Rooms"); // a clinic to watch
        pool = &pools.CreatePool(&key, "Money", [](Scene& scene, Transform* parent) {
            GameObject* note = scene.CreateGameObject("Note", parent);
            note->AddComponent<MoneyDrop>();
            return note;
        });
    }
    // One frame of the run and the watch's look after it.
    void Frame() {
        Frames(1);
        watch.Check(world, nullptr, ++frame);
    }

    PoolManager& pools = PoolManager::For(world);
    ObjectPool* pool = nullptr;
    int key = 0;
    long frame = 0;
    InvariantWatch watch;
};
} // namespace

// A pooled note is out and shown, or back and hidden. Each way of breaking that which the
// world or the pools tell (a switch-off, a spawn, a return) is seen in the very frame it
// happens, however long the copies before it have been kept; a copy switched on by other
// code than its pool is told by nobody and is found by the sweep within a second of
// frames. Each counts once until it is mended.
TEST_F(InvariantWatchTest, APooledNoteOutOfStepWithItsPoolIsSeenInTheFrameItHappens) {
    std::vector<GameObject*> notes;
    notes.reserve(20);
    for (int i = 0; i < 20; ++i) notes.push_back(pool->Spawn(Vector3(static_cast<float>(i), 0, 0), Math::Identity()));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(watch.Violations(), 0);

    struct Step {
        const char* what;
        void (*act)(PoolManager&, std::vector<GameObject*>&);
        int violations; // counted so far after the step
        unsigned within; // frames the watch may take to see it
    };
    constexpr unsigned sweep = InvariantWatch::SweepFrames;
    const Step steps[] = {
        {"switched off while handed out", [](PoolManager&, std::vector<GameObject*>& n) { n[13]->SetActive(false); }, 1,
         1},
        {"still off: the same failure", [](PoolManager&, std::vector<GameObject*>&) {}, 1, 1},
        {"on again: mended", [](PoolManager&, std::vector<GameObject*>& n) { n[13]->SetActive(true); }, 1, 1},
        {"returned properly", [](PoolManager& p, std::vector<GameObject*>& n) { p.Despawn(n[5]); }, 1, 1},
        {"switched on while back in its pool", [](PoolManager&, std::vector<GameObject*>& n) { n[5]->SetActive(true); },
         2, sweep},
        {"off again: mended", [](PoolManager&, std::vector<GameObject*>& n) { n[5]->SetActive(false); }, 2, 1},
        {"returned and switched on again within the frame",
         [](PoolManager& p, std::vector<GameObject*>& n) {
             p.Despawn(n[17]);
             n[17]->SetActive(true);
         },
         3, 1},
        {"off again: mended", [](PoolManager&, std::vector<GameObject*>& n) { n[17]->SetActive(false); }, 3, 1},
    };
    for (const Step& step : steps) {
        step.act(pools, notes);
        unsigned frames = 0;
        do {
            Frame();
        } while (++frames < step.within && watch.Violations() < step.violations);
        EXPECT_EQ(watch.Violations(), step.violations) << step.what;
    }
    ASSERT_EQ(watch.FirstFrames().count(InvariantWatch::Pools), 1u);
    EXPECT_EQ(watch.FirstFrames().at(InvariantWatch::Pools), 31) << "the frame of the first failure";

    // A note that no pool handed out is in use outside the pools from its first frame.
    Make("Stray")->AddComponent<MoneyDrop>();
    Frame();
    EXPECT_EQ(watch.Violations(), 4);
}

// A pool that changes its answer for a copy without a spawn or a return tells nobody: a
// replaced pool's copies stay in the scene as plain objects, still switched on. The sweep
// asks about every copy again in turn, so the watch finds it within a second of frames,
// wherever the copy lies among many kept ones.
TEST_F(InvariantWatchTest, ACopyThePoolsDropWithoutAReturnIsFoundWithinTheSweep) {
    pool->Preload(150);
    for (int i = 0; i < 150; ++i) pool->Spawn(Vector3(static_cast<float>(i), 0, 0), Math::Identity());
    for (int i = 0; i < 70; ++i) Frame();
    ASSERT_EQ(watch.Violations(), 0);

    pools.CreatePool(&key, "Money", [](Scene& scene, Transform* parent) { return scene.CreateGameObject("Note", parent); });
    for (unsigned i = 0; i < InvariantWatch::SweepFrames && watch.Violations() == 0; ++i) Frame();
    EXPECT_EQ(watch.Violations(), 1);
}

// No room holds two patients. Queued patients all hang below the reception, which is no
// room's patient place and so never counts; two below one room's place break the rule
// until one moves on to another room.
TEST_F(InvariantWatchTest, TwoPatientsInOneRoomBreakTheRuleButTheQueueBelowTheReceptionDoesNot) {
    auto* rooms = world.GetScene().FindObjectOfType<RoomManager>(true);
    std::vector<Transform*> places;
    for (const char* name : {"Room A", "Room B"}) {
        auto* room = Add<ExaminationRoom>(name);
        room->customerHolder = &Make("PatientPlace", &room->GetGameObject())->GetTransform();
        rooms->rooms.push_back(room);
        places.push_back(room->customerHolder);
    }
    GameObject* reception = Make("Reception");
    std::vector<GameObject*> patients;
    for (int i = 0; i < 3; ++i) {
        patients.push_back(Make("Patient", reception));
        patients.back()->AddComponent<Customer>();
    }
    struct Step {
        const char* what;
        int patient;
        int place; // -1: back below the reception
        int violations;
    };
    const Step steps[] = {
        {"three queue below the reception", 0, -1, 0},
        {"one lies in room A", 0, 0, 0},
        {"a second joins it", 1, 0, 1},
        {"it moves on to room B", 1, 1, 1},
        {"a third comes into room B", 2, 1, 2},
    };
    for (const Step& step : steps) {
        Transform* to = step.place < 0 ? &reception->GetTransform() : places[static_cast<size_t>(step.place)];
        patients[static_cast<size_t>(step.patient)]->GetTransform().SetParent(to, false);
        Frame();
        EXPECT_EQ(watch.Violations(), step.violations) << step.what;
    }
    EXPECT_EQ(watch.FirstFrames().count(InvariantWatch::RoomOccupancy), 1u);
}

// The wallet's label shows the saved balance, in plain digits or in the short form; a
// label left behind by a change of either breaks the rule until they agree again.
TEST_F(InvariantWatchTest, TheWalletLabelShowsTheSavedBalanceInEitherForm) {
    store.SetInt(RDataMoney::RData::Money, 2500);
    MoneyLedger ledger(store);
    auto* wallet = Add<CollectionUpdater>("Wallet");
    wallet->moneyText = wallet->GetGameObject().AddComponent<Text>();
    const auto look = [&] {
        Frames(1);
        watch.Check(world, &ledger, ++frame);
        return watch.Violations();
    };
    struct Step {
        const char* what;
        const char* label;
        int saved; // credited through the ledger, so the books agree
        int violations;
    };
    const std::string shortForm = GlobalFunctions::FormatNumberOrMax(2600);
    const Step steps[] = {
        {"nothing shown yet", "", 2500, 0},
        {"plain digits", "2500", 2500, 0},
        {"a stale label", "2400", 2500, 1},
        {"still stale while the balance moves", "2400", 2600, 1},
        {"the short form catches up", shortForm.c_str(), 2600, 1},
        {"the balance moves past the label", shortForm.c_str(), 2700, 2},
        {"plain digits again", "2700", 2700, 2},
    };
    for (const Step& step : steps) {
        wallet->moneyText->text = step.label;
        ledger.SetInt(RDataMoney::RData::Money, step.saved);
        EXPECT_EQ(look(), step.violations) << step.what;
    }
    EXPECT_EQ(watch.FirstFrames().count(InvariantWatch::SavedBalance), 1u);
}
