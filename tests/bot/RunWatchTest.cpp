#include <gtest/gtest.h>

#include <vector>

#include "bot/RunWatch.h"
#include "engine/pool/PoolManager.h"
#include "game/economy/MoneyDrop.h"
#include "game/hospital/ReceptionManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {
class RunWatchTest : public ::testing::Test, public HeadlessWorld {
protected:
    void Expect(long dropped, long collected, int loose, const char* step) {
        EXPECT_EQ(watch.notesDropped, dropped) << step;
        EXPECT_EQ(watch.notesCollected, collected) << step;
        EXPECT_EQ(watch.LooseNotes(), loose) << step;
    }

    RunWatch watch;
};
} // namespace

// Each note counts once as dropped for each time it comes out (a pooled copy comes back
// with the same id) and once as collected while it hangs on the player; another note
// going from the scene counts nothing. What the pools and the tree tell is counted at the
// next look; a note switched on by other code than its pool, which nobody tells, within a
// second of looks.
TEST_F(RunWatchTest, NotesCountOncePerDropAndPickupWhateverElseComesAndGoes) {
    GameObject* player = Make("Player");
    player->SetTag("Player");
    int key = 0;
    ObjectPool& pool = PoolManager::For(world).CreatePool(&key, "Money", [](Scene& scene, Transform* parent) {
        GameObject* note = scene.CreateGameObject("Note", parent);
        note->AddComponent<MoneyDrop>();
        return note;
    });
    PoolManager& pools = PoolManager::For(world);
    const auto drop = [&pool] { return pool.Spawn(Vector3(0.0f), Math::Identity()); };
    std::vector<GameObject*> notes{drop(), drop(), drop()};
    watch.Observe(world, 0.0);
    Expect(3, 0, 3, "three notes fall");
    watch.Observe(world, 0.1);
    Expect(3, 0, 3, "nothing changed");

    notes[1]->GetTransform().SetParent(&player->GetTransform(), true);
    watch.Observe(world, 0.2);
    watch.Observe(world, 0.3);
    Expect(3, 1, 2, "one hops onto the player");

    pools.Despawn(notes[1]); // back in its pool, at the root
    watch.Observe(world, 0.4);
    Expect(3, 1, 2, "it is back in its pool");
    EXPECT_EQ(drop(), notes[1]);
    watch.Observe(world, 0.5);
    Expect(4, 1, 3, "the same copy falls again");

    world.GetScene().Destroy(notes[0]);
    Frames(1);
    watch.Observe(world, 0.6);
    Expect(4, 1, 2, "the first note went: the later ones are the same notes");
    drop();
    watch.Observe(world, 0.7);
    Expect(5, 1, 3, "a new note");

    notes[2]->GetTransform().SetParent(&player->GetTransform(), true);
    watch.Observe(world, 0.8);
    notes[2]->GetTransform().SetParent(nullptr, true);
    watch.Observe(world, 0.9);
    Expect(6, 2, 3, "collected, then loose again: a new drop");

    watch.NewSession();
    watch.Observe(world, 1.0);
    Expect(9, 2, 3, "a new session sees every note afresh");

    // Switched off and on again by hand: the switch-off is told, the switch-on is not.
    notes[2]->SetActive(false);
    watch.Observe(world, 1.1);
    Expect(9, 2, 2, "switched off");
    notes[2]->SetActive(true);
    for (size_t i = 0; i < Roster<bool>::SweepLooks && watch.notesDropped == 9; ++i) watch.Observe(world, 1.2);
    Expect(10, 2, 3, "switched on by hand: found by the sweep");
}

// Whoever leaves the queue was called: its wait counts once, from the look it joined.
TEST_F(RunWatchTest, APatientThatLeavesTheQueueCountsItsWaitOnce) {
    auto* reception = Add<ReceptionManager>("Reception");
    Transform& a = Make("A")->GetTransform();
    Transform& b = Make("B")->GetTransform();
    Transform& c = Make("C")->GetTransform();
    reception->customers = {&a, &b, &b}; // listed twice, queued once
    watch.Observe(world, 0.0);
    watch.Observe(world, 1.0);
    EXPECT_EQ(watch.QueueLength(), 2);
    EXPECT_DOUBLE_EQ(watch.TakeLongestReceptionWait(), 1.0);
    reception->customers = {&b};
    watch.Observe(world, 2.0);
    EXPECT_EQ(watch.receptionCalls, 1);
    EXPECT_DOUBLE_EQ(watch.receptionWaitMax, 2.0);
    reception->customers = {&b, &c};
    watch.Observe(world, 3.0);
    reception->customers.clear();
    watch.Observe(world, 5.0);
    EXPECT_EQ(watch.QueueLength(), 0);
    EXPECT_EQ(watch.receptionCalls, 3);
    EXPECT_DOUBLE_EQ(watch.receptionWaitMax, 5.0);
    EXPECT_DOUBLE_EQ(watch.receptionWaitTotal, 2.0 + 5.0 + 2.0);
    EXPECT_DOUBLE_EQ(watch.TakeLongestReceptionWait(), 3.0) << "B, as last seen in the queue";
}
