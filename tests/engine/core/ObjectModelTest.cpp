#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

// Writes every lifecycle call to a shared journal as "<object>.<hook>".
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>* journal) : _journal(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _journal->push_back(Name() + "." + hook); }
    std::vector<std::string>* _journal;
};

class Marker : public Component {};

class ObjectModelTest : public ::testing::Test {
protected:
    std::vector<std::string> journal; // outlives the world: OnDisable/OnDestroy write to it at teardown
    World world{1};
    Scene& scene = world.GetScene();

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return scene.CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
    }
};

TEST_F(ObjectModelTest, AddingToActiveObjectAwakesAndEnablesAtOnceStartsBeforeFirstUpdate) {
    GameObject* a = Make("a");
    a->AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    world.Tick(1.0f / 60.0f); // 16.7 ms: no physics step yet at 50 Hz
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModelTest, ComponentUnderInactiveParentIsCreatedOnFirstActivation) {
    GameObject* root = Make("root");
    root->SetActive(false);
    GameObject* child = Make("child", root);
    child->AddComponent<Recorder>(&journal);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    world.Tick(0.02f);
    EXPECT_TRUE(journal.empty()) << "an object that was never active gets no calls at all";

    root->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
}

TEST_F(ObjectModelTest, DeactivationNotifiesWholeSubtreeParentFirst) {
    GameObject* root = Make("root");
    GameObject* mid = Make("mid", root);
    GameObject* leaf = Make("leaf", mid);
    for (GameObject* o : {root, mid, leaf}) o->AddComponent<Recorder>(&journal);
    journal.clear();

    root->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"root.OnDisable", "mid.OnDisable", "leaf.OnDisable"}));
    journal.clear();

    // A child switched off on its own stays off when the parent comes back.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"root.OnEnable"}));
    EXPECT_FALSE(leaf->ActiveInHierarchy());
}

TEST_F(ObjectModelTest, DestructionIsDeferredToTheEndOfTheFrame) {
    GameObject* a = Make("a");
    GameObject* child = Make("kid", a);
    a->AddComponent<Recorder>(&journal);
    child->AddComponent<Recorder>(&journal);
    world.Tick(0.005f); // short frames: no physics step in this test
    journal.clear();

    Ref<GameObject> weak(a);
    scene.Destroy(a);
    EXPECT_TRUE(weak) << "still there until the frame ends";
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 2u);
    world.Tick(0.005f); // short frames: no physics step in this test
    EXPECT_FALSE(weak);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 0u);
    // The frame still ran, then both were disabled before either was destroyed.
    const std::vector<std::string> expected{"a.Update",    "kid.Update",    "a.LateUpdate", "kid.LateUpdate",
                                            "a.OnDisable", "kid.OnDisable", "a.OnDestroy",  "kid.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ObjectModelTest, DelayedDestroyWaitsForItsTime) {
    GameObject* a = Make("a");
    Ref<GameObject> weak(a);
    scene.Destroy(a, 0.5f);
    world.RunFor(0.45);
    EXPECT_TRUE(weak);
    world.RunFor(0.1);
    EXPECT_FALSE(weak);
}

TEST_F(ObjectModelTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        std::vector<std::string>* journal = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GetGameObject().AddComponent<Recorder>(journal);
        }
    };
    GameObject* a = Make("a");
    a->AddComponent<Spawner>()->journal = &journal;
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"})) << "no Update or LateUpdate before Start";
    journal.clear();
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(journal.front(), "a.Start");
}

TEST_F(ObjectModelTest, FixedUpdateRunsAtFiftyHertz) {
    GameObject* a = Make("a");
    a->AddComponent<Recorder>(&journal);
    world.RunFor(1.0); // 60 frames
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 50);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 60);
    EXPECT_EQ(world.FixedStepCount(), 50);
}

TEST_F(ObjectModelTest, SearchesByTypeTagParentAndChildren) {
    GameObject* root = Make("root");
    GameObject* hidden = Make("hidden", root);
    GameObject* leaf = Make("leaf", hidden);
    leaf->AddComponent<Marker>();
    leaf->SetTag("Player");
    hidden->SetActive(false);

    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(scene.FindWithTag("Player"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Marker>(true), nullptr);

    hidden->SetActive(true);
    EXPECT_EQ(scene.FindWithTag("Player"), leaf);
    root->AddComponent<Marker>();
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), leaf->GetComponent<Marker>());
    EXPECT_EQ(hidden->GetComponentInParent<Marker>(), root->GetComponent<Marker>());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
}

// Tag searches read a kept list of tagged objects: it must follow tags set in any order,
// changed, cleared, and objects destroyed, and answer in the order the objects were made.
TEST_F(ObjectModelTest, TagSearchesFollowTagsSetChangedClearedAndDestroyed) {
    GameObject* first = Make("first");
    GameObject* second = Make("second");
    GameObject* third = Make("third", second);
    third->SetTag("Cam");
    first->SetTag("Cam"); // tagged later, but made first
    EXPECT_EQ(scene.FindWithTag("Cam"), first);
    EXPECT_EQ(scene.FindGameObjectsWithTag("Cam"), (std::vector<GameObject*>{first, third}));
    second->SetTag("Cam");
    EXPECT_EQ(scene.FindGameObjectsWithTag("Cam"), (std::vector<GameObject*>{first, second, third}));

    first->SetTag("Other");
    EXPECT_EQ(scene.FindWithTag("Cam"), second);
    EXPECT_EQ(scene.FindWithTag("Other"), first);
    first->SetTag(GameObject::Untagged);
    EXPECT_EQ(scene.FindWithTag("Other"), nullptr);

    scene.Destroy(second); // takes its child with it at the frame's end
    world.Tick(0.005f);
    EXPECT_EQ(scene.FindWithTag("Cam"), nullptr);
    EXPECT_TRUE(scene.FindGameObjectsWithTag("Cam").empty());
}

// The view reads the kept answer in place: it must give exactly what the copying search
// gives, active objects only unless asked, also after the answer is made again.
TEST_F(ObjectModelTest, ASearchViewGivesTheCopyingSearchsAnswer) {
    GameObject* a = Make("a");
    GameObject* off = Make("off");
    GameObject* b = Make("b");
    a->AddComponent<Marker>();
    off->AddComponent<Marker>();
    off->SetActive(false);
    b->AddComponent<Marker>();
    auto viewed = [&](bool all) {
        std::vector<Marker*> out;
        for (Marker* m : scene.ObjectsOfType<Marker>(all)) out.push_back(m);
        return out;
    };
    for (bool all : {false, true}) EXPECT_EQ(viewed(all), scene.FindObjectsOfType<Marker>(all)) << all;
    EXPECT_EQ(viewed(false).size(), 2u);
    b->SetActive(false);
    a->AddComponent<Marker>(); // a change: the kept answer is made again
    EXPECT_EQ(viewed(false), scene.FindObjectsOfType<Marker>());
    EXPECT_EQ(viewed(false).size(), 2u);
    EXPECT_TRUE(scene.ObjectsOfType<Recorder>().empty());
}

// A kept answer is brought up to date, not made again: whatever comes and goes between two
// searches (a component, an object with its children, a search of a type never asked for
// before), each answer is every live component of the type in creation order.
TEST_F(ObjectModelTest, KeptSearchAnswersFollowEveryComponentThatComesAndGoes) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* kid = Make("kid", b);
    Marker* ma = a->AddComponent<Marker>();
    Marker* mb = b->AddComponent<Marker>();
    Marker* mk = kid->AddComponent<Marker>();
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{ma, mb, mk}));
    Marker* ma2 = a->AddComponent<Marker>();
    GameObject* c = Make("c");
    Marker* mc = c->AddComponent<Marker>();
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{ma, mb, mk, ma2, mc}));
    scene.Destroy(ma);
    scene.Destroy(b); // and kid with it
    world.Tick(0.005f);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{ma2, mc}));
    Marker* md = Make("d")->AddComponent<Marker>();
    scene.Destroy(mc);
    world.Tick(0.005f);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{ma2, md}));
    EXPECT_EQ(scene.FindObjectsOfType<Component>().size(), 2u) << "a type asked for the first time sees all";
    EXPECT_TRUE(scene.FindObjectsOfType<Recorder>().empty());
    Recorder* r = md->GetGameObject().AddComponent<Recorder>(&journal);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{r}));
    EXPECT_EQ(scene.FindObjectsOfType<Component>().size(), 3u);
}

// Destruction takes each object out by the slot it keeps and renumbers the rest at the
// frame's end: over rounds that take the first, the last, a middle one with its child, one
// made in between and a lone component, and one whose OnDestroy destroys another in the same
// pass, the scene keeps exactly the others, in creation order, for its lists and its walks.
TEST_F(ObjectModelTest, RoundsOfDestructionKeepTheOthersInCreationOrder) {
    struct Chain : Component {
        GameObject* next = nullptr;
        void OnDestroy() override { GetScene().Destroy(next); }
    };
    std::vector<std::string> model;  // the names Objects() should list, in order
    std::vector<std::string> silent; // objects left without their Recorder
    const auto make = [&](const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = Make(name, parent);
        o->AddComponent<Recorder>(&journal);
        model.push_back(name);
        return o;
    };
    std::vector<GameObject*> o;
    o.reserve(8);
    for (int i = 0; i < 8; ++i) o.push_back(make("o" + std::to_string(i)));
    make("o3.kid", o[3]);
    const auto drop = [&](const std::string& name) { std::erase(model, name); };
    const auto check = [&](const char* round) {
        SCOPED_TRACE(round);
        world.Tick(0.005f); // the destruction round
        journal.clear();
        world.Tick(0.005f); // a frame after it
        std::vector<std::string> listed, updated;
        for (const auto& object : scene.Objects()) {
            ASSERT_NE(object, nullptr);
            listed.push_back(object->Name());
            EXPECT_EQ(scene.FindByInstanceId(object->GetInstanceID()), object.get());
        }
        for (const std::string& line : journal)
            if (line.ends_with(".Update")) updated.push_back(line.substr(0, line.size() - 7));
        EXPECT_EQ(listed, model);
        std::vector<std::string> withRecorder = model;
        for (const std::string& name : silent) std::erase(withRecorder, name);
        EXPECT_EQ(updated, withRecorder);
    };

    scene.Destroy(o[0]);
    scene.Destroy(o[7]);
    drop("o0");
    drop("o7");
    check("first and last");

    scene.Destroy(o[3]);
    drop("o3");
    drop("o3.kid");
    GameObject* late = make("late");
    check("a middle one with its child, one made after");

    scene.Destroy(o[1]);
    scene.Destroy(late);
    scene.Destroy(o[6]->GetComponent<Recorder>());
    silent.emplace_back("o6");
    drop("o1");
    drop("late");
    check("renumbered slots, a lone component");

    o[2]->AddComponent<Chain>()->next = o[5];
    scene.Destroy(o[2]);
    drop("o2");
    drop("o5");
    check("one destroyed from another's OnDestroy");
}

// Only components that override a hook stay in its walk; one whose object comes back
// after being off is still called.
TEST_F(ObjectModelTest, HookWalksKeepWhatOverridesThemInCreationOrder) {
    GameObject* a = Make("a");
    a->AddComponent<Marker>(); // overrides nothing
    a->AddComponent<Recorder>(&journal);
    GameObject* b = Make("b");
    b->AddComponent<Recorder>(&journal);
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    b->SetActive(false);
    world.Tick(1.0f / 60.0f);
    b->SetActive(true);
    journal.clear();
    world.Tick(1.0f / 60.0f);
    const auto updates = std::count(journal.begin(), journal.end(), "a.Update") +
                         std::count(journal.begin(), journal.end(), "b.Update");
    EXPECT_EQ(updates, 2) << ::testing::PrintToString(journal);
    const auto firstA = std::find(journal.begin(), journal.end(), "a.Update");
    const auto firstB = std::find(journal.begin(), journal.end(), "b.Update");
    EXPECT_LT(firstA - journal.begin(), firstB - journal.begin());
}

// A paused component leaves the FixedUpdate walk (its other hooks go on) and, resumed,
// comes back in its creation-order place, also when it resumes from inside the walk.
TEST_F(ObjectModelTest, APausedFixedUpdateComesBackInCreationOrder) {
    std::vector<Recorder*> r;
    for (const char* name : {"a", "b", "c"}) r.push_back(Make(name)->AddComponent<Recorder>(&journal));
    const auto fixedCalls = [&] {
        std::vector<std::string> calls;
        for (const std::string& line : journal)
            if (line.ends_with(".FixedUpdate")) calls.push_back(line);
        journal.clear();
        return calls;
    };
    const float step = 1.0f / 50.0f; // one fixed step per tick
    world.Tick(step);
    journal.clear();

    r[1]->PauseFixedUpdate();
    r[0]->PauseFixedUpdate();
    world.Tick(step);
    EXPECT_EQ(fixedCalls(), std::vector<std::string>{"c.FixedUpdate"});
    EXPECT_TRUE(r[0]->FixedUpdatePaused());
    world.Tick(step);
    EXPECT_TRUE(std::count(journal.begin(), journal.end(), "a.Update") == 1) << ::testing::PrintToString(journal);
    journal.clear();

    r[1]->ResumeFixedUpdate();
    r[1]->ResumeFixedUpdate(); // twice is once
    r[0]->ResumeFixedUpdate();
    world.Tick(step);
    EXPECT_EQ(fixedCalls(), (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate"}));

    // Paused and resumed before the walk reaches it: it is never left out.
    r[2]->PauseFixedUpdate();
    r[2]->ResumeFixedUpdate();
    world.Tick(step);
    EXPECT_EQ(fixedCalls().size(), 3u);

    // A component destroyed while waiting to come back is not walked.
    r[1]->PauseFixedUpdate();
    world.Tick(step);
    r[1]->ResumeFixedUpdate();
    scene.Destroy(&r[1]->GetGameObject()); // at the end of this frame, after its walks
    world.Tick(step);
    journal.clear();
    world.Tick(step);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.FixedUpdate"), 0);
}

// A copy a pool builds ahead is switched on, then off at once, and waits unstarted for
// frames: it leaves the walks meanwhile and must come back to its place in them.
TEST_F(ObjectModelTest, AComponentSwitchedOffBeforeItsStartTakesItsPlaceInTheWalksWhenSwitchedOn) {
    enum class Off { Object, Component };
    for (Off off : {Off::Object, Off::Component}) {
        SCOPED_TRACE(off == Off::Object ? "object switched off" : "component disabled");
        world.ResetScene();
        Scene& s = world.GetScene();
        journal.clear();
        GameObject* a = s.CreateGameObject("a");
        a->AddComponent<Recorder>(&journal);
        GameObject* b = s.CreateGameObject("b");
        auto* waiting = b->AddComponent<Recorder>(&journal);
        if (off == Off::Object)
            b->SetActive(false);
        else
            waiting->SetEnabled(false);
        GameObject* c = s.CreateGameObject("c");
        c->AddComponent<Recorder>(&journal);
        const float step = 0.02f; // one physics step a tick
        for (int i = 0; i < 5; ++i) world.Tick(step);
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [](const std::string& line) { return line.rfind("b.", 0) == 0 && line != "b.OnDisable"; }),
                  2) // its Awake and OnEnable, when it was made
            << ::testing::PrintToString(journal);
        journal.clear();

        if (off == Off::Object)
            b->SetActive(true);
        else
            waiting->SetEnabled(true);
        world.Tick(step);
        EXPECT_EQ(journal, (std::vector<std::string>{"b.OnEnable", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                                     "c.FixedUpdate", "a.Update", "b.Update", "c.Update",
                                                     "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    }
}

// A started component switched off leaves the walks; switched on again, it is called in
// its place in creation order: in the walk that switched it on when that walk has not got
// to it yet, else from the next walk on.
TEST_F(ObjectModelTest, AStartedComponentSwitchedOffComesBackToItsPlaceInTheWalks) {
    struct Switcher : Component {
        std::function<void()> act; // run once, from this component's Update
        void Update() override {
            if (!act) return;
            const std::function<void()> now = std::move(act);
            act = nullptr;
            now();
        }
    };
    struct Case {
        const char* name;
        bool switcherFirst; // made before the Recorders: b comes on ahead of the Update walk
        bool byObject;      // the object is switched, else the component
        std::vector<std::string> frame; // the frame in which b comes on
    };
    const std::vector<Case> cases{
        {"ahead of the walk, object", true, true,
         {"a.FixedUpdate", "c.FixedUpdate", "b.OnEnable", "a.Update", "b.Update", "c.Update", "a.LateUpdate",
          "b.LateUpdate", "c.LateUpdate"}},
        {"ahead of the walk, component", true, false,
         {"a.FixedUpdate", "c.FixedUpdate", "b.OnEnable", "a.Update", "b.Update", "c.Update", "a.LateUpdate",
          "b.LateUpdate", "c.LateUpdate"}},
        {"behind the walk, object", false, true,
         {"a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update", "b.OnEnable", "a.LateUpdate", "b.LateUpdate",
          "c.LateUpdate"}},
        {"behind the walk, component", false, false,
         {"a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update", "b.OnEnable", "a.LateUpdate", "b.LateUpdate",
          "c.LateUpdate"}},
    };
    const float step = 0.02f; // one physics step a tick
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        world.ResetScene();
        Scene& s = world.GetScene();
        Switcher* switcher = test.switcherFirst ? s.CreateGameObject("s")->AddComponent<Switcher>() : nullptr;
        std::vector<Recorder*> r;
        for (const char* name : {"a", "b", "c"}) r.push_back(s.CreateGameObject(name)->AddComponent<Recorder>(&journal));
        if (!switcher) switcher = s.CreateGameObject("s")->AddComponent<Switcher>();
        const auto turn = [&](bool on) {
            if (test.byObject)
                r[1]->GetGameObject().SetActive(on);
            else
                r[1]->SetEnabled(on);
        };
        for (int i = 0; i < 3; ++i) world.Tick(step);
        turn(false);
        for (int i = 0; i < 3; ++i) world.Tick(step);
        journal.clear();
        world.Tick(step);
        EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update",
                                                     "a.LateUpdate", "c.LateUpdate"}));
        switcher->act = [&] { turn(true); };
        journal.clear();
        world.Tick(step);
        EXPECT_EQ(journal, test.frame);
        journal.clear();
        world.Tick(step);
        EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update",
                                                     "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                                                     "c.LateUpdate"}));
    }
}

TEST_F(ObjectModelTest, DisablingAComponentStopsItsUpdatesOnly) {
    GameObject* a = Make("a");
    auto* r = a->AddComponent<Recorder>(&journal);
    world.Tick(1.0f / 60.0f);
    journal.clear();
    r->SetEnabled(false);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable"}));
    EXPECT_TRUE(a->ActiveInHierarchy());
}

} // namespace
