/*
 * Exercises the room registry, the dirty and clean cycle of a room's parts and the progress bar
 * that displays it. Rooms are put into the registry by hand; searches then filter them by type, by
 * state and, for cleaners, by area, and a patient search reserves what it returns. Making a room
 * dirty raises an event and shows its sign and bars, and cleaning its last part raises the
 * opposite event and frees the room again. The fixture records the raised events in order, so
 * tests can check both their number and their sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.h"
#include "game/core/GameEventStateBroker.h"
#include "game/hospital/Cleaner.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/ProgressBarController.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "tests/game/hospital/HospitalWorld.h"

namespace {

// A registry with examination rooms of two parts each, every one opened and clean.
class RoomsTest : public ::testing::Test, public HospitalWorld {
protected:
    RoomsTest() {
        managerObject = Make("Rooms");
        manager = managerObject->AddComponent<RoomManager>();
        manager->Construct(&events);
        // Keeps each event in the order raised; the cleaning test compares this list directly.
        events.AddOnGameEventStateChange([this](GameEventState e) { raised.push_back(e); });
    }

    ExaminationRoom* AddRoom(RoomArea area, bool opened = true, int parts = 2) {
        // The current number of rooms gives each one a distinct object name.
        GameObject* o = Make("Room" + std::to_string(manager->rooms.size()), managerObject);
        auto* room = o->AddComponent<ExaminationRoom>();
        room->area = area;
        // Everything visible sits below the content object that opening switches on.
        GameObject* content = Make("Content", o);
        // Must be the first child of the room: several tests reach the content through GetChild(0)
        // to open or close the room or to hang level objects below it.
        content->SetActive(opened);
        room->cleaningSign = Make("Sign", content);
        room->cleaningSign->SetActive(false);
        for (int i = 0; i < parts; ++i) {
            GameObject* p = Make("Part", content);
            auto* part = p->AddComponent<RoomPart>();
            // Each part has its own bar, hidden until the room gets dirty.
            part->cleanProgressBar = p->AddComponent<ProgressBarController>();
            part->cleanProgressBar->progressBarItems = Make("Bar", p);
            part->cleanProgressBar->progressBarItems->SetActive(false);
            part->cleanProgressBar->progressBarImageFill =
                part->cleanProgressBar->progressBarItems->AddComponent<Image>();
            room->roomParts.push_back(part);
        }
        manager->rooms.push_back(room);
        return room;
    }
    static float Fill(const RoomPart& part) { return part.cleanProgressBar->progressBarImageFill->FillAmount(); }

    std::vector<GameEventState> raised;
    GameObject* managerObject = nullptr;
    RoomManager* manager = nullptr;
};

// Below the maximum the fill is the plain ratio, 1 of 2 giving 0.5. At or above it the fill falls
// back to 0 instead of staying full, and the callback runs once.
TEST(ProgressBarControllerTest, CompletesAtOrAboveTheMaximumWithAnEmptyFill) {
    struct Case {
        float value, max;
        float fill;
        int completions;
    } cases[] = {{1.0f, 2.0f, 0.5f, 0}, {2.0f, 2.0f, 0.0f, 1}, {2.5f, 2.0f, 0.0f, 1}};
    for (const Case& c : cases) {
        // A fresh world for each case, so no fill or object is carried over from the previous one.
        World world;
        GameObject* o = world.GetScene().CreateGameObject("Bar");
        auto* bar = o->AddComponent<ProgressBarController>();
        bar->progressBarImageFill = o->AddComponent<Image>();
        int completions = 0;
        bar->Progress(c.value, c.max, [&] { ++completions; });
        EXPECT_FLOAT_EQ(bar->progressBarImageFill->FillAmount(), c.fill) << c.value;
        EXPECT_EQ(completions, c.completions) << c.value;
        bar->Progress(c.max, c.max); // no callback given: the fill still drops
        EXPECT_FLOAT_EQ(bar->progressBarImageFill->FillAmount(), 0.0f);
    }
}

TEST_F(RoomsTest, AvailabilityFollowsOpenedCleanAndEmpty) {
    ExaminationRoom* room = AddRoom(RoomArea::Area1);
    struct Case {
        const char* state;
        bool opened, dirty, empty;
        bool forPatient, forCleaner;
    } cases[] = {{"closed", false, false, true, false, false},
                 {"ready", true, false, true, true, false},
                 {"reserved", true, false, false, false, false},
                 {"dirty", true, true, true, false, true}};
    for (const Case& c : cases) {
        room->GetTransform().GetChild(0)->GetGameObject().SetActive(c.opened);
        // One dirty part out of two is enough to make the whole room count as dirty.
        room->roomParts[1]->isClean = !c.dirty;
        room->isEmpty = c.empty;
        EXPECT_EQ(room->IsAvailable(false), c.forPatient) << c.state;
        EXPECT_EQ(room->IsAvailable(true), c.forCleaner) << c.state;
        EXPECT_EQ(manager->HasAvailableAnyRoom<ExaminationRoom>(false), c.forPatient) << c.state;
    }
}

TEST_F(RoomsTest, SearchReservesSoTwoQuickCallsNeverShareARoomAndAThirdFails) {
    // The rooms lie in different areas, yet both are found: a patient search does not look at the
    // area.
    AddRoom(RoomArea::Area1);
    AddRoom(RoomArea::Area2);
    ExaminationRoom& first = *manager->GetAvailableRoom<ExaminationRoom>(false);
    EXPECT_FALSE(first.isEmpty);
    ExaminationRoom& second = *manager->GetAvailableRoom<ExaminationRoom>(false);
    EXPECT_NE(&first, &second);
    // Created before the failing search, so that its message is captured.
    LogCapture log;
    EXPECT_EQ(manager->GetAvailableRoom<ExaminationRoom>(false), nullptr) << "a third search found a room";
    EXPECT_EQ(log.Count("Uygun bir oda bulunamadı!"), 1) << "a miss is an error line, not an end of the game";
    // The registry holds examination rooms alone, so a search for another room type finds nothing.
    EXPECT_FALSE(manager->HasAvailableAnyRoom<EmergencyRoom>(false));
}

TEST_F(RoomsTest, SearchPicksEveryFreeRoomSometimes) {
    ExaminationRoom* rooms[] = {AddRoom(RoomArea::Area1), AddRoom(RoomArea::Area1), AddRoom(RoomArea::Area1)};
    // The middle room is taken and must not turn up in the result, however often the search runs.
    rooms[1]->isEmpty = false;
    std::set<ExaminationRoom*> picked;
    for (int i = 0; i < 60; ++i) {
        ExaminationRoom& r = *manager->GetAvailableRoom<ExaminationRoom>(false);
        picked.insert(&r);
        // Undoes the reservation made by the search; without this the two free rooms would be used
        // up after two rounds and the third search would return null.
        r.isEmpty = true;
        rooms[1]->isEmpty = false;
    }
    // The choice varies between calls, so the set is compared and not the order. If both rooms are
    // equally likely, 60 draws miss one of them with a chance of about 2 in 2^60.
    EXPECT_EQ(picked, (std::set<ExaminationRoom*>{rooms[0], rooms[2]}));
}

TEST_F(RoomsTest, DirtyRoomSearchFiltersByAreaAndSharedTakesAll) {
    ExaminationRoom* a1 = AddRoom(RoomArea::Area1);
    ExaminationRoom* a2 = AddRoom(RoomArea::Area2);
    ExaminationRoom* a3 = AddRoom(RoomArea::Area3);
    AddRoom(RoomArea::Area2); // clean: never returned
    // With no dirty room the search quietly returns null.
    EXPECT_EQ(manager->GetDirtyRoom(RoomArea::Shared), nullptr);
    for (ExaminationRoom* r : {a1, a2, a3}) r->SetRoomDirty();
    // The other dirty rooms are in the wrong area and the second Area2 room is clean, which leaves
    // one answer. Getting it twenty times also shows that this search does not reserve what it
    // returns.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager->GetDirtyRoom(RoomArea::Area2), a2);
    std::set<ExaminationRoom*> shared;
    for (int i = 0; i < 60; ++i) shared.insert(manager->GetDirtyRoom(RoomArea::Shared));
    EXPECT_EQ(shared, (std::set<ExaminationRoom*>{a1, a2, a3}));
}

TEST_F(RoomsTest, LevelIndexIsTheLastActiveLevelObject) {
    ExaminationRoom* room = AddRoom(RoomArea::Area1);
    // A room without level objects counts as level index 0.
    EXPECT_EQ(room->GetRoomLevelIndex(), 0);
    for (int i = 0; i < 3; ++i)
        room->roomLevels.push_back(Make("Level", &room->GetTransform().GetChild(0)->GetGameObject()));
    room->roomLevels[1]->SetActive(false);
    // Levels 0 and 2 are active here and the higher index wins, although level 1 between them is
    // off.
    EXPECT_EQ(room->GetRoomLevelIndex(), 2);
    room->roomLevels[2]->SetActive(false);
    EXPECT_EQ(room->GetRoomLevelIndex(), 0);
}

TEST_F(RoomsTest, DirtyRoomIsNotOfferedAndCleaningEachPartBroadcastsCleanRoomOnce) {
    ExaminationRoom* room = AddRoom(RoomArea::Area1);
    room->SetRoomDirty();
    // One event for the whole room, not one for each of its two parts.
    EXPECT_EQ(raised, std::vector<GameEventState>{GameEventState::DirtyRoom});
    EXPECT_TRUE(room->cleaningSign->ActiveSelf());
    EXPECT_TRUE(room->roomParts[0]->cleanProgressBar->progressBarItems->ActiveSelf());
    EXPECT_FALSE(manager->HasAvailableAnyRoom<ExaminationRoom>(false));

    for (RoomPart* part : room->roomParts) {
        EXPECT_TRUE(RunUntil(
            [&] {
                // Called again before each step, as contact with the part would do; the cleaning
                // time is 0.5 s, well inside the 2 s limit.
                part->SetCleanTimeAndCall(0.5f);
                return part->isClean;
            },
            2.0));
        EXPECT_FALSE(part->cleanProgressBar->progressBarItems->ActiveSelf());
    }
    // Two parts were cleaned but the event came once, when the last of them was done and the room
    // as a whole became clean.
    EXPECT_EQ(std::count(raised.begin(), raised.end(), GameEventState::CleanRoom), 1);
    EXPECT_EQ(raised.back(), GameEventState::CleanRoom);
    EXPECT_FALSE(room->cleaningSign->ActiveSelf());
    EXPECT_TRUE(manager->HasAvailableAnyRoom<ExaminationRoom>(false));
}

TEST_F(RoomsTest, CleaningPausedHalfwayResumesFromTheSamePoint) {
    ExaminationRoom* room = AddRoom(RoomArea::Area1, true, 1);
    RoomPart* part = room->roomParts[0];
    room->SetRoomDirty();
    // A single call is enough to keep the cleaning running over the next 30 frames, until it is
    // switched off explicitly.
    part->SetCleanTimeAndCall(1.0f);
    Frames(30);
    part->SetCleaningCall(false); // the player steps off
    const float progress = part->CallProgress();
    const float fill = Fill(*part);
    EXPECT_NEAR(progress, 0.5f, 0.02f);
    RunSeconds(2.0);
    EXPECT_FLOAT_EQ(part->CallProgress(), progress);
    EXPECT_FLOAT_EQ(Fill(*part), fill);
    EXPECT_FALSE(part->isClean);
    part->SetCleanTimeAndCall(1.0f);
    // 30 frames before the pause and 31 after it make 61, or 1.017 s, just over the cleaning time.
    // Had the pause reset the progress, the part would still be dirty here.
    Frames(31);
    EXPECT_TRUE(part->isClean);
}

TEST_F(RoomsTest, PlayerAndCleanerTogetherAddOneFrameTimeAndTheLastTimeGiven) {
    ExaminationRoom* room = AddRoom(RoomArea::Area1, true, 1);
    RoomPart* part = room->roomParts[0];
    room->SetRoomDirty();
    for (int i = 0; i < 30; ++i) {
        part->SetCleanTimeAndCall(10.0f); // the cleaner
        // The order matters: the later time replaces the earlier one for this frame.
        part->SetCleanTimeAndCall(2.0f);  // the player, later in the frame
        world.Tick(kFrame);
    }
    // 30 frames give 0.5 s and not 1 s, so two callers do not double the speed. The fill is 0.5 /
    // 2 = 0.25; with the cleaner's time it would be 0.5 / 10 = 0.05.
    EXPECT_NEAR(part->CallProgress(), 0.5f, 1e-3f);
    EXPECT_NEAR(Fill(*part), 0.25f, 1e-3f);
}

TEST_F(RoomsTest, PartWithoutARoomStillCleans) {
    GameObject* loose = Make("LoosePart");
    auto* part = loose->AddComponent<RoomPart>();
    EXPECT_EQ(part->Room(), nullptr);
    // Set directly, since there is no room that could make the part dirty. The part has no
    // progress bar either, so finishing must work without both.
    part->isClean = false;
    EXPECT_TRUE(RunUntil(
        [&] {
            part->SetCleanTimeAndCall(0.2f);
            return part->isClean;
        },
        1.0));
}

} // namespace
