/*
 * Steps a simulated hospital until a cleaner has walked to dirty room parts, cleaned them and gone
 * home, and checks its speed, target, cleaning time and idle behaviour. A typical test adds rooms,
 * marks them dirty, adds the cleaner and then runs the world against a time limit. The fixture and
 * the room manager share one event broker, so the fixture can count finished rooms. A separate
 * test checks the type names under which the registry creates a cleaner.
 */
#include <gtest/gtest.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/core/GameEventStateBroker.h"
#include "game/hospital/Cleaner.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/HospitalComponents.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

// Opened examination rooms whose parts stand apart on the floor, and a cleaner that
// starts at (0, 0, -10) facing +x, with three level objects (none active) and per-level
// cleaning times of 1, 0.5 and 0.25 seconds.
class CleanerTest : public ::testing::Test, public HospitalWorld {
protected:
    CleanerTest() {
        managerObject = Make("Rooms");
        manager = managerObject->AddComponent<RoomManager>();
        manager->Construct(&events);
        // Counts one CleanRoom event per finished room, which lets the tests tell a clean room
        // from a clean part.
        events.AddOnGameEventStateChange([this](GameEventState e) {
            if (e == GameEventState::CleanRoom) ++cleanRooms;
        });
    }

    // The room is entered in the manager's list by hand, after its parts are filled in. It starts
    // with whatever state its parts have; tests call SetRoomDirty themselves.
    ExaminationRoom* AddRoom(RoomArea area, std::initializer_list<Vector3> parts) {
        GameObject* o = Make("Room", managerObject);
        auto* room = o->AddComponent<ExaminationRoom>();
        room->area = area;
        GameObject* content = Make("Content", o);
        // Make places objects in world space, so a part given (10, 0, 0) stands there on the floor
        // although it hangs under Content.
        for (const Vector3& at : parts) room->roomParts.push_back(Make("Part", content, at)->AddComponent<RoomPart>());
        manager->rooms.push_back(room);
        return room;
    }

    // Made after the rooms, like the scene's staff zone that opens last.
    Cleaner* AddCleaner(RoomArea area) {
        GameObject* o = Make("Cleaner", nullptr, home);
        o->GetTransform().SetRotation(facing);
        o->AddComponent<Animator>();
        agent = o->AddComponent<NavMeshAgent>();
        agent->stoppingDistance = 0.2f;
        agent->SetEnabled(false); // as in the template: the cleaner starts it itself
        auto* cleaner = o->AddComponent<Cleaner>();
        cleaner->targetRoomArea = area;
        cleaner->cleanerDataSO = std::make_shared<CleanerDataSO>();
        cleaner->cleanerDataSO->roomCleanSpeedTimes = {1.0f, 0.5f, 0.25f};
        // Three objects match the three cleaning times by index. With all of them off, the cleaner
        // uses the first time, 1 second.
        for (int i = 0; i < 3; ++i) {
            cleaner->cleanTotalTimeObjs.push_back(Make("Level", o));
            cleaner->cleanTotalTimeObjs.back()->SetActive(false);
        }
        cleaner->Construct(manager);
        return cleaner;
    }

    // Height is dropped, so an agent standing slightly above or below a target still compares as
    // being there.
    [[nodiscard]] float FlatDistance(const Vector3& a, const Vector3& b) const {
        Vector3 d = a - b;
        d.y = 0.0f;
        return glm::length(d);
    }
    // Needs AddCleaner first, since agent is null until then.
    [[nodiscard]] float DistanceFromHome() const { return FlatDistance(agent->GetTransform().Position(), home); }
    // The player stands at the part until it is clean.
    bool PlayerCleans(RoomPart& part) {
        // The 0.2 second clean time is passed again on each check of the condition. The result is
        // false if the part is still dirty after one second.
        return RunUntil(
            [&] {
                part.SetCleanTimeAndCall(0.2f);
                return part.isClean;
            },
            1.0);
    }

    // Both the cleaner's starting pose and the pose that tests expect it to return to.
    const Vector3 home{0.0f, 0.0f, -10.0f};
    const Quaternion facing = Math::Euler(Vector3(0.0f, 90.0f, 0.0f));
    GameObject* managerObject = nullptr;
    RoomManager* manager = nullptr;
    NavMeshAgent* agent = nullptr;
    int cleanRooms = 0;
};

TEST_F(CleanerTest, WaitsASecondThenWalksAtItsMovementSpeedSetEveryFrame) {
    ExaminationRoom* room = AddRoom(RoomArea::Area1, {Vector3(0, 0, 10)});
    room->SetRoomDirty();
    Cleaner* cleaner = AddCleaner(RoomArea::Area1);
    // Stops just short of the one second wait, so the agent must still be off and the cleaner must
    // not have moved.
    RunSeconds(0.95);
    EXPECT_FALSE(agent->Enabled());
    EXPECT_FLOAT_EQ(DistanceFromHome(), 0.0f);

    // Enabled after one second, the first search after one more.
    ASSERT_TRUE(RunUntil([&] { return cleaner->IsCleaning(); }, 1.2));
    RunSeconds(1.0); // past the acceleration
    EXPECT_FLOAT_EQ(agent->speed, 2.25f);
    EXPECT_NEAR(glm::length(agent->Velocity()), 2.25f, 0.05f);
    cleaner->cleanerDataSO->movementSpeed = 4.0f; // a designer tweak reaches the walking agent
    // The part is 20 m from home. At most about 2.25 m and then 4 m are walked by now, leaving
    // roughly 14 m, or 3.5 seconds at the new speed, plus one second of cleaning: well inside the
    // 8 second limit below.
    RunSeconds(1.0);
    EXPECT_NEAR(glm::length(agent->Velocity()), 4.0f, 0.05f);
    // Setting the speed every frame keeps the path: it gets there and cleans.
    EXPECT_TRUE(RunUntil([&] { return room->IsCleanAllRoomParts(); }, 8.0));
}

TEST_F(CleanerTest, AreaCleanerIgnoresOtherAreasButStaysPutWhileOneIsDirtyThenGoesHome) {
    ExaminationRoom* own = AddRoom(RoomArea::Area1, {Vector3(10, 0, 0), Vector3(12, 0, 0)});
    ExaminationRoom* other = AddRoom(RoomArea::Area2, {Vector3(-10, 0, 0)});
    own->SetRoomDirty();
    other->SetRoomDirty();
    Cleaner* cleaner = AddCleaner(RoomArea::Area1);
    ASSERT_TRUE(RunUntil([&] { return own->IsCleanAllRoomParts(); }, 20.0));
    // Two parts were cleaned but only one room was finished, hence one event.
    EXPECT_EQ(cleanRooms, 1);

    // Long enough for a wrong trip to the other area or towards home to show. The cleaner must
    // still be by its last part at (12, 0, 0).
    RunSeconds(5.0);
    EXPECT_FALSE(other->roomParts[0]->isClean);
    EXPECT_FALSE(cleaner->IsCleaning());
    EXPECT_LT(FlatDistance(agent->GetTransform().Position(), Vector3(12, 0, 0)), 0.5f);
    EXPECT_FALSE(cleaner->GetGameObject().GetComponent<Animator>()->GetBool("Clean"));

    // With the last dirty room done, the way home is about 15.6 m, some 7 seconds at 2.25 m/s.
    ASSERT_TRUE(PlayerCleans(*other->roomParts[0]));
    ASSERT_TRUE(RunUntil([&] { return DistanceFromHome() < 0.3f; }, 10.0));
    // Position is reached before rotation is checked; the extra time lets the cleaner turn back to
    // its starting direction.
    RunSeconds(1.2);
    EXPECT_LT(Math::Angle(agent->GetTransform().Rotation(), facing), 1.0f);
}

TEST_F(CleanerTest, SharedCleanerCleansRoomsOfEveryAreaThenGoesHome) {
    ExaminationRoom* rooms[] = {AddRoom(RoomArea::Area1, {Vector3(8, 0, 0)}),
                                AddRoom(RoomArea::Area2, {Vector3(-8, 0, 0)}),
                                AddRoom(RoomArea::Area3, {Vector3(0, 0, 8)})};
    for (ExaminationRoom* r : rooms) r->SetRoomDirty();
    AddCleaner(RoomArea::Shared);
    // The limit leaves room for any visiting order: even the longest route is about 45 m, or 20
    // seconds of walking, plus three seconds of cleaning.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (ExaminationRoom* r : rooms)
                if (!r->IsCleanAllRoomParts()) return false;
            return true;
        },
        60.0));
    EXPECT_EQ(cleanRooms, 3);
    EXPECT_TRUE(RunUntil([&] { return DistanceFromHome() < 0.3f; }, 15.0));
}

TEST_F(CleanerTest, PlayerCleaningThePartItWalksToSendsItToTheNextPartOrHome) {
    // Both parts are about 22.4 m from home, so distance does not separate them at the start; the
    // first one listed is expected as the target.
    ExaminationRoom* room = AddRoom(RoomArea::Area1, {Vector3(10, 0, 10), Vector3(-10, 0, 10)});
    room->SetRoomDirty();
    Cleaner* cleaner = AddCleaner(RoomArea::Area1);
    ASSERT_TRUE(RunUntil([&] { return cleaner->IsCleaning(); }, 2.2));
    Frames(2);
    EXPECT_LT(FlatDistance(agent->Destination(), Vector3(10, 0, 10)), 0.3f);

    // This takes at most a second, in which the cleaner covers little more than 2 m, so it is
    // still far from the part when its target changes.
    ASSERT_TRUE(PlayerCleans(*room->roomParts[0]));
    Frames(2);
    EXPECT_LT(FlatDistance(agent->Destination(), Vector3(-10, 0, 10)), 0.3f);
    EXPECT_GT(FlatDistance(agent->GetTransform().Position(), Vector3(10, 0, 10)), 3.0f); // never got there

    // The room's event is also raised when the player cleans its parts, and still only once.
    ASSERT_TRUE(PlayerCleans(*room->roomParts[1]));
    Frames(2);
    EXPECT_FALSE(cleaner->IsCleaning());
    EXPECT_LT(FlatDistance(agent->Destination(), home), 0.3f);
    EXPECT_EQ(cleanRooms, 1);
}

TEST_F(CleanerTest, CleaningTimeFollowsTheFirstActiveLevelObject) {
    Cleaner* cleaner = AddCleaner(RoomArea::Area1);
    // The lowest active index decides: {1, 2} gives 0.5 and {0, 2} gives 1.0. An empty list falls
    // back to the first time.
    struct Case {
        std::vector<int> active;
        float seconds;
    } cases[] = {{{}, 1.0f}, {{1}, 0.5f}, {{1, 2}, 0.5f}, {{0, 2}, 1.0f}, {{2}, 0.25f}};
    for (const Case& c : cases) {
        // Clears the previous case, whose lower index would otherwise win.
        for (GameObject* level : cleaner->cleanTotalTimeObjs) level->SetActive(false);
        for (int i : c.active) cleaner->cleanTotalTimeObjs[static_cast<size_t>(i)]->SetActive(true);
        EXPECT_FLOAT_EQ(cleaner->GetCleanerCleanTotalTime(), c.seconds) << c.active.size();
    }

    // The part counts the cleaner's time: at level 2 it is clean a quarter second after the pose.
    ExaminationRoom* room = AddRoom(RoomArea::Area1, {Vector3(3, 0, -10)});
    // Object 2 is still active from the last case, so this part is cleaned with 0.25 seconds.
    room->SetRoomDirty();
    ASSERT_TRUE(RunUntil([&] { return cleaner->GetGameObject().GetComponent<Animator>()->GetBool("Clean"); }, 10.0));
    int frames = 0;
    // The cap makes a part that never gets clean fail the check below instead of looping forever.
    while (!room->roomParts[0]->isClean && frames < 100) {
        Frames(1);
        ++frames;
    }
    // A quarter second at 60 frames per second is 15 frames, with one frame of slack either way.
    EXPECT_NEAR(frames, 15, 1);
}

} // namespace

namespace {

// Scene files written before the cleaner's name was mended still load it.
TEST(CleanerRegistration, TheOldMisspeltTypeNameMakesACleanerToo) {
    ComponentRegistry registry;
    RegisterHospitalComponents(registry);
    for (const char* name : {"Cleaner", "Clenaer"}) {
        const ComponentRegistry::ComponentType* type = registry.FindComponent(name);
        ASSERT_NE(type, nullptr) << name;
        // The created component is a temporary that lives until the end of this statement, so the
        // cast pointer must not be kept.
        EXPECT_NE(dynamic_cast<Cleaner*>(type->create().get()), nullptr) << name;
    }
}

} // namespace
