#include <gtest/gtest.h>

#include <memory>

#include "app/GameHost.h"
#include "bot/AutoplayBot.h"
#include "bot/WallWatch.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/routines/TaskRunner.h"
#include "engine/visual/Visual.h"
#include "game/cafe/CafeManager.h"
#include "game/cafe/CafeTable.h"
#include "game/hospital/Customer.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/progression/OpenScript.h"
#include "tests/support/HeadlessGame.h"

namespace {
using HeadlessGame::kFrame;

Visual& AddWall(Scene& scene, const Vector3& at, const Vector3& size, float yawDegrees = 0.0f) {
    GameObject* wall = scene.CreateGameObject("Wall");
    wall->GetTransform().SetPosition(at);
    wall->GetTransform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), Vector3(0, 1, 0)));
    auto* visual = wall->AddComponent<Visual>();
    visual->size = size;
    visual->cutaway = true;
    return *visual;
}

// A piece of furniture as the level marks it: an obstacle box under the floor's surface.
NavMeshBox& AddFurniture(GameObject& floor, const Vector3& at, const Vector3& size, float yawDegrees = 0.0f) {
    GameObject* piece = floor.GetScene().CreateGameObject("Solid");
    piece->GetTransform().SetParent(&floor.GetTransform());
    piece->GetTransform().SetPosition(at);
    piece->GetTransform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), Vector3(0, 1, 0)));
    auto* box = piece->AddComponent<NavMeshBox>();
    box->area = NavMeshBox::Area::Obstacle;
    box->center = Vector3(0, 1.1f, 0);
    box->size = size;
    return *box;
}

// The floor plan of a drawn piece (x and z, world metres): min x, min z, max x, max z.
struct Plan {
    float minX, minZ, maxX, maxZ;
};
Plan PlanOf(const Visual& visual) {
    const Matrix4 shapeToWorld = glm::translate(visual.GetTransform().LocalToWorldMatrix(), visual.offset);
    Plan plan{1e9f, 1e9f, -1e9f, -1e9f};
    for (const float x : {-0.5f, 0.5f})
        for (const float z : {-0.5f, 0.5f}) {
            const Vector3 corner(shapeToWorld * glm::vec4(x * visual.size.x, 0.0f, z * visual.size.z, 1.0f));
            plan = {std::min(plan.minX, corner.x), std::min(plan.minZ, corner.z), std::max(plan.maxX, corner.x),
                    std::max(plan.maxZ, corner.z)};
        }
    return plan;
}
Plan PlanOf(const NavBox& box) {
    Plan plan{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector3& corner : box.Corners())
        plan = {std::min(plan.minX, corner.x), std::min(plan.minZ, corner.z), std::max(plan.maxX, corner.x),
                std::max(plan.maxZ, corner.z)};
    return plan;
}
bool Crosses(const Plan& a, const Plan& b) {
    constexpr float kSlack = 1e-3f;
    return a.minX < b.maxX - kSlack && b.minX < a.maxX - kSlack && a.minZ < b.maxZ - kSlack && b.minZ < a.maxZ - kSlack;
}
bool Within(const Plan& inner, const Plan& outer) {
    constexpr float kSlack = 1e-3f;
    return inner.minX >= outer.minX - kSlack && inner.minZ >= outer.minZ - kSlack && inner.maxX <= outer.maxX + kSlack &&
           inner.maxZ <= outer.maxZ + kSlack;
}
} // namespace

// A footprint against one wall outline, 4 m long along x and 0.3 m thick, at the origin.
TEST(WallWatch, AFootprintOverlapsAWallOnlyWhereItsCircleReachesTheOutline) {
    World world;
    Visual& wall = AddWall(world.GetScene(), Vector3(0), Vector3(4.0f, 2.2f, 0.3f));
    Visual& turned = AddWall(world.GetScene(), Vector3(10, 0, 0), Vector3(4.0f, 2.2f, 0.3f), 90.0f);
    struct Case {
        const char* what;
        const Visual* wall;
        Vector3 at;
        float overlap; // metres, for a footprint of 0.3 m radius
    };
    const Case cases[] = {
        {"clear beside it", &wall, {0, 0, 0.5f}, 0.0f},
        {"touching its face", &wall, {1, 0, 0.45f}, 0.0f},
        {"a shoulder into its face", &wall, {1, 0, 0.35f}, 0.1f},
        {"the centre inside", &wall, {0, 0, 0.05f}, 0.4f},
        {"past its end", &wall, {2.4f, 0, 0}, 0.0f},
        {"round its corner", &wall, {2.2f, 0, 0.3f}, 0.3f - std::hypot(0.2f, 0.15f)},
        {"a turned wall along z, beside it", &turned, {10.5f, 0, 1}, 0.0f},
        {"a turned wall along z, into it", &turned, {10.3f, 0, 1}, 0.15f},
        {"a turned wall, where it would lie unturned", &turned, {11.5f, 0, 0.2f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WallWatch::Overlap(c.at, 0.3f, *c.wall), c.overlap, 1e-4f) << c.what;
}

// A footprint of 0.3 m radius against a bed-sized obstacle box (1 x 2 m) as it stands and
// turned a quarter: the same measure as for walls, on the box the mesh is cut from.
TEST(WallWatch, AFootprintOverlapsFurnitureOnlyWhereItsCircleReachesTheObstacleBox) {
    World world;
    GameObject* floor = world.GetScene().CreateGameObject("Floor");
    floor->AddComponent<NavMeshSurface>();
    const NavBox bed = AddFurniture(*floor, Vector3(0), Vector3(1.0f, 2.2f, 2.0f)).WorldBox();
    const NavBox turned = AddFurniture(*floor, Vector3(10, 0, 0), Vector3(1.0f, 2.2f, 2.0f), 90.0f).WorldBox();
    struct Case {
        const char* what;
        const NavBox* box;
        Vector3 at;
        float overlap;
    };
    const Case cases[] = {
        {"beside its long side", &bed, {0.85f, 0, 0}, 0.0f},
        {"a shoulder into its long side", &bed, {0.7f, 0, 0.5f}, 0.1f},
        {"at its foot, clear", &bed, {0, 0, 1.3f}, 0.0f},
        {"lying on it", &bed, {0, 0, 0}, 0.8f},
        {"round its corner", &bed, {0.7f, 0, 1.2f}, 0.3f - std::hypot(0.2f, 0.2f)},
        {"turned, beside its long side", &turned, {10.5f, 0, 0.85f}, 0.0f},
        {"turned, where it would lie unturned", &turned, {10, 0, 0.9f}, 0.0f},
        {"turned, into its long side", &turned, {10.2f, 0, 0.7f}, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WallWatch::Overlap(c.at, 0.3f, *c.box), c.overlap, 1e-4f) << c.what;
}

// Which boxes are furniture, and the two exemptions: a patient its room has laid on the bed
// (agent off, held by the room's patient place) is on that bed by design, and a cafe guest
// on its seat on that chair. The shelf beside the bed, the table before the chair, a patient
// still walking, or one standing elsewhere with its agent off all count.
TEST(WallWatch, OnlyAPatientOnItsBedOrSeatIsExcusedAndOnlyFromThatPiece) {
    World world;
    world.AddSystem(std::make_unique<NavigationSystem>()); // the patient's agent asks for one
    world.AddSystem(std::make_unique<TaskRunner>());       // and the cafe's semaphores
    Scene& scene = world.GetScene();
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->AddComponent<NavMeshSurface>();
    AddFurniture(*floor, Vector3(0), Vector3(1.0f, 2.2f, 2.0f));              // the bed
    NavMeshBox& shelf = AddFurniture(*floor, Vector3(0.75f, 0, 0), Vector3(0.4f, 2.2f, 0.6f)); // touching its side
    NavMeshBox& wall = AddFurniture(*floor, Vector3(20, 0, 0), Vector3(0.3f, 2.2f, 4.0f));
    wall.GetGameObject().AddComponent<Visual>()->cutaway = true; // a wall's box: checked by its drawn outline instead
    GameObject* loose = scene.CreateGameObject("Loose");               // under no surface: not in the mesh
    loose->AddComponent<NavMeshBox>()->area = NavMeshBox::Area::Obstacle;
    EXPECT_TRUE(WallWatch::IsFurniture(shelf));
    EXPECT_FALSE(WallWatch::IsFurniture(wall));
    EXPECT_FALSE(WallWatch::IsFurniture(*loose->GetComponent<NavMeshBox>()));

    GameObject* roomObject = scene.CreateGameObject("Room");
    auto* room = roomObject->AddComponent<ExaminationRoom>();
    GameObject* place = scene.CreateGameObject("PatientPlace");
    place->GetTransform().SetPosition(Vector3(0, 0.6f, 0));
    room->customerHolder = &place->GetTransform();
    GameObject* patient = scene.CreateGameObject("Patient");
    patient->AddComponent<Visual>()->shape = VisualShape::Person;
    patient->GetComponent<Visual>()->size = Vector3(0.6f, 1.7f, 0.4f);
    auto* agent = patient->AddComponent<NavMeshAgent>();
    auto* customer = patient->AddComponent<Customer>();
    customer->GoToRoom(*room); // reserves the room and starts walking
    struct Case {
        const char* what;
        bool held, agentOn;
        Vector3 at;  // local to the place when held
        bool counted;
    };
    const Case cases[] = {
        {"lying on its bed, clear of the shelf", true, false, {-0.2f, 0, -0.5f}, false},
        {"lying on its bed, a shoulder over the shelf", true, false, {0.3f, 0, 0}, true},
        {"on the bed while still walking", false, true, {0, 0, 0.5f}, true},
        {"agent off but not held by the room", false, false, {0, 0, 0.5f}, true},
    };
    for (const Case& c : cases) {
        agent->SetEnabled(c.agentOn);
        patient->GetTransform().SetParent(c.held ? &place->GetTransform() : nullptr, false);
        patient->GetTransform().SetLocalPosition(c.at);
        WallWatch watch;
        watch.Observe(world);
        EXPECT_EQ(watch.OtherFurnitureOverlaps(), c.counted ? 1 : 0) << c.what << ": " << watch.FirstFurnitureOverlap();
        EXPECT_EQ(watch.PlayerFurnitureOverlaps(), 0) << c.what;
    }

    // A cafe guest on the seat of the table it reserved is excused from that chair only.
    patient->SetActive(false);
    AddFurniture(*floor, Vector3(10, 0, 0), Vector3(1.2f, 2.2f, 1.2f)); // the table
    AddFurniture(*floor, Vector3(9, 0, 0), Vector3(0.5f, 2.2f, 0.5f));  // its chair
    GameObject* table = scene.CreateGameObject("Table");
    table->GetTransform().SetPosition(Vector3(10, 0, 0));
    GameObject* seat = scene.CreateGameObject("Seat", &table->GetTransform());
    seat->GetTransform().SetLocalPosition(Vector3(-1, 0, 0));
    auto* cafe = scene.CreateGameObject("Cafe")->AddComponent<CafeManager>();
    cafe->cafeTables.push_back(CafeTable{true, &seat->GetTransform(), nullptr});
    GameObject* guestObject = scene.CreateGameObject("Guest");
    guestObject->AddComponent<Visual>()->shape = VisualShape::Person;
    guestObject->GetComponent<Visual>()->size = Vector3(0.6f, 1.7f, 0.4f);
    auto* guestAgent = guestObject->AddComponent<NavMeshAgent>();
    auto* guest = guestObject->AddComponent<Customer>();
    guest->GoToCafe(); // reserves the table and walks to its seat
    ASSERT_EQ(guest->TargetCafeTable(), &cafe->cafeTables[0]);
    const Case seated[] = {
        {"seated on its chair", false, false, {9, 0, 0}, false},
        {"seated, leaning into the table", false, false, {9.2f, 0, 0}, true},
        {"on the chair while still walking", false, true, {9, 0, 0}, true},
    };
    for (const Case& c : seated) {
        guestAgent->SetEnabled(c.agentOn);
        guestObject->GetTransform().SetPosition(c.at);
        WallWatch watch;
        watch.Observe(world);
        EXPECT_EQ(watch.OtherFurnitureOverlaps(), c.counted ? 1 : 0) << c.what << ": " << watch.FirstFurnitureOverlap();
    }
}

// What the player sees and what the mesh avoids are one outline only if every drawn piece
// standing on the floor that an obstacle box reaches lies wholly inside one, and every bed,
// desk, counter, shelf and table has one: closed rooms and areas included.
TEST(WallWatch, EveryObstacleBoxOfTheLevelCoversTheFurnitureDrawnThere) {
    GameHost host(HeadlessGame::Options());
    ASSERT_TRUE(host.Start());
    Scene& scene = host.GetWorld().GetScene();
    std::vector<std::pair<const NavMeshBox*, Plan>> boxes;
    for (const NavMeshBox* box : scene.FindObjectsOfType<NavMeshBox>(true)) {
        const Visual* own = box->GetComponent<Visual>();
        if (box->area == NavMeshBox::Area::Obstacle && !(own && own->cutaway) &&
            box->GetComponentInParent<NavMeshSurface>(true))
            boxes.emplace_back(box, PlanOf(box->WorldBox()));
    }
    ASSERT_GT(boxes.size(), 20u);
    int furniture = 0;
    for (const Visual* visual : scene.FindObjectsOfType<Visual>(true)) {
        const float bottom = (visual->GetTransform().LocalToWorldMatrix() * glm::vec4(visual->offset, 1.0f)).y;
        const float height = visual->size.y * visual->GetTransform().LossyScale().y;
        // Figures, walls, and what lies flat or hangs overhead are not furniture.
        if (visual->shape == VisualShape::Person || visual->cutaway || bottom > 0.05f || height < 0.3f) continue;
        if (visual->GetComponentInParent<Customer>(true)) continue;
        const Plan plan = PlanOf(*visual);
        const std::string name = visual->GetGameObject().Name();
        bool covered = false;
        for (const auto& [box, outline] : boxes) {
            if (!Crosses(plan, outline)) continue;
            covered = covered || Within(plan, outline);
            EXPECT_TRUE(Within(plan, outline))
                << "'" << name << "' at (" << plan.minX << ", " << plan.minZ << ")-(" << plan.maxX << ", " << plan.maxZ
                << ") sticks out of '" << box->GetGameObject().Name() << "' (" << outline.minX << ", " << outline.minZ
                << ")-(" << outline.maxX << ", " << outline.maxZ << ")";
        }
        const bool mustHaveOne = visual->shape == VisualShape::Bed || visual->shape == VisualShape::Desk ||
                                 visual->shape == VisualShape::Shelf || visual->shape == VisualShape::Table;
        if (mustHaveOne) {
            ++furniture;
            EXPECT_TRUE(covered) << "'" << name << "' at (" << plan.minX << ", " << plan.minZ
                                 << ") stands on no obstacle box: walkers would go through it";
        }
    }
    EXPECT_GE(furniture, 20) << "beds, desks, counters, shelves and tables of every room and area";
}

// The real level played by the bot: with one wall's outline and one piece of furniture's
// obstacle box (the reception desk's) moved onto the first room's pad, where the nurse must
// stand to pay, after the mesh was cut: what the watch checks and the walkable floor
// disagree, and it sees the nurse inside both. The same seconds as the level stands: none.
TEST(WallWatch, SeesTheNurseInAWallOrFurnitureOutlineMovedIntoHerPathOnTheRealLevel) {
    for (const bool moved : {false, true}) {
        GameHost host(HeadlessGame::Options());
        ASSERT_TRUE(host.Start());
        World& world = host.GetWorld();
        world.GetSystem<InputSystem>()->AddSource(std::make_unique<AutoplayBot>(world, 1));
        // The level's mesh is cut once its zones have settled, a frame or two in.
        for (int frame = 0; frame < 60 && world.GetSystem<NavigationSystem>()->RebuildCount() == 0; ++frame)
            host.Tick(kFrame);
        ASSERT_GT(world.GetSystem<NavigationSystem>()->RebuildCount(), 0);
        if (moved) {
            Visual* wall = nullptr;
            for (Visual* visual : world.GetScene().FindObjectsOfType<Visual>())
                if (visual->cutaway && !wall) wall = visual;
            NavMeshBox* desk = nullptr;
            for (NavMeshBox* box : world.GetScene().FindObjectsOfType<NavMeshBox>())
                if (WallWatch::IsFurniture(*box) && box->GetGameObject().Name() == "Solid reception desk") desk = box;
            const OpenScript* pad = nullptr;
            for (const OpenScript* zone : world.GetScene().FindObjectsOfType<OpenScript>())
                if (zone->PadActive()) pad = zone;
            ASSERT_TRUE(wall && desk && pad);
            // Only the outlines move: the obstacles in the navigation mesh stay where they were.
            const Vector3 shift = pad->GetTransform().Position() - wall->GetTransform().Position();
            wall->offset = glm::inverse(wall->GetTransform().Rotation()) * Vector3(shift.x, 0.0f, shift.z);
            desk->center = desk->GetTransform().InverseTransformPoint(pad->GetTransform().Position()) +
                           Vector3(0.0f, desk->center.y, 0.0f);
        }
        WallWatch watch;
        for (int frame = 0; frame < 25 * 60; ++frame) {
            host.Tick(kFrame);
            watch.Observe(world);
        }
        if (moved) {
            EXPECT_GT(watch.PlayerOverlaps(), 0) << "the nurse paid for her first room inside the moved wall";
            EXPECT_GT(watch.PlayerFurnitureOverlaps(), 0) << "and inside the moved desk";
        } else {
            EXPECT_EQ(watch.PlayerOverlaps(), 0) << watch.FirstOverlap();
            EXPECT_EQ(watch.PlayerFurnitureOverlaps(), 0) << watch.FirstFurnitureOverlap();
            EXPECT_EQ(watch.OtherFurnitureOverlaps(), 0) << watch.FirstFurnitureOverlap();
        }
    }
}

// One watch over a run keeps what the tree says of the scene between samples, so it must
// still see a wall switched on later, a piece added or destroyed, and a figure that arrives.
TEST(WallWatch, FollowsPiecesThatComeGoAndSwitchOnBetweenSamples) {
    World world;
    Scene& scene = world.GetScene();
    WallWatch watch;
    auto sample = [&] {
        for (int frame = 0; frame < 6; ++frame) world.Tick(kFrame); // a tenth of a second
        watch.Observe(world);
    };
    GameObject* nurse = scene.CreateGameObject("Nurse");
    auto* body = nurse->AddComponent<Visual>();
    body->shape = VisualShape::Person;
    body->size = Vector3(0.6f, 1.7f, 0.4f);
    Visual& wall = AddWall(scene, Vector3(0, 0, 0.35f), Vector3(4.0f, 2.2f, 0.3f)); // 0.1 m into her shoulder
    wall.GetGameObject().SetActive(false);
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->AddComponent<NavMeshSurface>();
    watch.Observe(world);
    EXPECT_EQ(watch.OtherOverlaps(), 0) << "the wall is off";

    wall.GetGameObject().SetActive(true);
    sample();
    EXPECT_EQ(watch.OtherOverlaps(), 1) << "switched on since the last sample";
    wall.GetGameObject().SetActive(false);
    NavMeshBox& desk = AddFurniture(*floor, Vector3(0, 0, -0.5f), Vector3(1.0f, 1.0f, 0.6f)); // 0.1 m into her back
    sample();
    EXPECT_EQ(watch.OtherOverlaps(), 1);
    EXPECT_EQ(watch.OtherFurnitureOverlaps(), 1) << "a desk added since";
    scene.Destroy(&desk.GetGameObject());
    sample();
    EXPECT_EQ(watch.OtherFurnitureOverlaps(), 1) << "the desk is gone";

    GameObject* player = scene.CreateGameObject("Player");
    player->SetTag("Player");
    auto* own = player->AddComponent<Visual>();
    own->shape = VisualShape::Person;
    own->size = Vector3(0.6f, 1.7f, 0.4f);
    player->GetTransform().SetPosition(Vector3(10, 0, 0));
    Visual& late = AddWall(scene, Vector3(10, 0, 0.3f), Vector3(4.0f, 2.2f, 0.3f));
    sample();
    EXPECT_EQ(watch.PlayerOverlaps(), 1) << "a figure and a wall that came since";
    EXPECT_EQ(watch.OtherOverlaps(), 1);

    // Visuals that are neither walls nor figures (banknotes, say) come and go without a new walk.
    for (int i = 0; i < 20; ++i) scene.CreateGameObject("Note")->AddComponent<Visual>();
    scene.Destroy(&late.GetGameObject());
    sample();
    EXPECT_EQ(watch.PlayerOverlaps(), 1) << "the late wall is gone";
    GameObject* again = scene.CreateGameObject("Wall again");
    again->GetTransform().SetPosition(Vector3(10, 0, -0.3f));
    auto* drawn = again->AddComponent<Visual>();
    drawn->size = Vector3(4.0f, 2.2f, 0.3f);
    drawn->cutaway = true; // set after it was made, as the loader does
    sample();
    EXPECT_EQ(watch.PlayerOverlaps(), 2) << "a wall made among other visuals";
}

// The watch tests a figure only against the outlines about it, and not at all while it
// stands clear where it stood among outlines that stayed. A walk past many walls and desks
// at odd turns, with a stop in a wall, a stop clear, a wall moved onto a standing figure and
// a figure that starts to walk into one, counts exactly what testing every outline at every
// sample counts.
TEST(WallWatch, CountsWhatTestingEveryOutlineCountsWhereverFiguresWalkOrStand) {
    World world;
    Scene& scene = world.GetScene();
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->AddComponent<NavMeshSurface>();
    std::vector<Visual*> walls;
    std::vector<NavMeshBox*> desks;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>((i * 7) % 23) * 1.7f - 18.0f, z = static_cast<float>((i * 5) % 17) * 2.3f - 19.0f;
        const float yaw = static_cast<float>(i * 37 % 180);
        if (i % 3 == 0)
            desks.push_back(&AddFurniture(*floor, Vector3(x, 0, z), Vector3(0.4f + 0.1f * static_cast<float>(i % 5), 1.0f, 0.6f), yaw));
        else
            walls.push_back(&AddWall(scene, Vector3(x, 0, z), Vector3(0.5f + 0.4f * static_cast<float>(i % 7), 2.2f, 0.3f), yaw));
    }
    auto figure = [&scene](const char* name) {
        GameObject* object = scene.CreateGameObject(name);
        auto* body = object->AddComponent<Visual>();
        body->shape = VisualShape::Person;
        body->size = Vector3(0.6f, 1.7f, 0.4f);
        return object;
    };
    GameObject* walker = figure("Walker");
    GameObject* stander = figure("Stander");
    WallWatch watch;
    int inWalls = 0, furniture = 0;
    float deepest = 0.0f, deepestFurniture = 0.0f;
    // One sample of the watch and the same sample worked out against every outline.
    auto sample = [&] {
        for (int frame = 0; frame < 6; ++frame) world.Tick(kFrame);
        watch.Observe(world);
        bool inWall = false, inFurniture = false;
        for (const GameObject* who : {walker, stander}) {
            const Vector3 at = who->GetTransform().Position();
            for (const Visual* wall : walls) {
                const float overlap = WallWatch::Overlap(at, 0.3f, *wall);
                inWall = inWall || overlap > 0.0f;
                deepest = std::max(deepest, overlap);
            }
            for (const NavMeshBox* desk : desks) {
                const float overlap = WallWatch::Overlap(at, 0.3f, desk->WorldBox());
                inFurniture = inFurniture || overlap > 0.0f;
                deepestFurniture = std::max(deepestFurniture, overlap);
            }
        }
        inWalls += inWall ? 1 : 0;
        furniture += inFurniture ? 1 : 0;
        return inWall;
    };
    stander->GetTransform().SetPosition(walls[3]->GetTransform().Position()); // stands in a wall
    for (int step = 0; step < 400; ++step) {
        const float t = static_cast<float>(step) * 0.05f;
        walker->GetTransform().SetPosition(Vector3(-20.0f + t * 2.0f, 0.0f, 15.0f * std::sin(t * 0.7f)));
        if (step == 100) stander->GetTransform().SetPosition(desks[2]->WorldBox().center); // then in a desk
        if (step == 150) stander->GetTransform().SetPosition(Vector3(30.0f, 0, 30.0f)); // steps out, clear
        if (step == 200) walls[5]->GetTransform().SetPosition(Vector3(30.0f, 0, 30.2f)); // a wall moved onto it
        if (step == 250) walls[5]->GetTransform().SetPosition(Vector3(0.0f, 0, 40.0f));  // and away
        if (step >= 300) stander->GetTransform().SetPosition(Vector3(30.0f, 0, 40.0f - 0.05f * static_cast<float>(step - 300)));
        sample();
    }
    ASSERT_GT(inWalls, 20) << "the walk crosses walls";
    ASSERT_GT(furniture, 50) << "and desks";
    EXPECT_EQ(watch.OtherOverlaps(), inWalls);
    EXPECT_EQ(watch.OtherFurnitureOverlaps(), furniture);
    EXPECT_EQ(watch.DeepestOverlap(), deepest);
    EXPECT_EQ(watch.DeepestFurnitureOverlap(), deepestFurniture);

    // Standing clear by a wall, then a first step into it: counted at the next sample.
    walker->GetTransform().SetPosition(walls[0]->GetTransform().Position() + Vector3(0, 0, 3.0f));
    stander->GetTransform().SetPosition(Vector3(60.0f, 0, 60.0f));
    const int before = watch.OtherOverlaps();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sample()) << "clear";
    walker->GetTransform().SetPosition(walls[0]->GetTransform().Position());
    EXPECT_TRUE(sample());
    EXPECT_EQ(watch.OtherOverlaps(), before + 1) << "the step that only just started";
}
