#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

// Lookups that keep their answer (an object's GetComponent, the world's systems and
// services, the scene's searches by type) must answer exactly what a walk from scratch
// answers, whatever came or went since they last looked.
namespace {

class Shape : public Component {};
class Round : public Shape {};
class Square : public Shape {};
class IHeard {
public:
    virtual ~IHeard() = default;
    virtual int Heard() const = 0;
};
// The interface sits second, so its pointer is not the component's: a kept answer must keep
// the adjusted pointer.
class Listener : public Component, public IHeard {
public:
    int Heard() const override { return 7; }
};
// Looks itself up while it is being destroyed: the lookup then must not answer the
// component already marked destroyed.
class SelfLooker : public Shape {
public:
    Shape* seenAtDestroy = nullptr;
    Shape** reportTo = nullptr; // written at OnDestroy, read after the component is freed
    void OnDestroy() override {
        seenAtDestroy = GetComponent<Shape>();
        if (reportTo) *reportTo = seenAtDestroy;
    }
};
// Adds a Round in its own Awake, after looking for one.
class AddsInAwake : public Component {
public:
    Round* before = nullptr;
    Round* after = nullptr;
    void Awake() override {
        before = GetComponent<Round>();
        GetGameObject().AddComponent<Round>();
        after = GetComponent<Round>();
    }
};

// The answer of the walk GetComponent made before it kept answers.
template <class T> T* FromScratch(const GameObject& o) {
    for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

class KeptLookupTest : public ::testing::Test {
protected:
    World world{1};
    Scene& scene = world.GetScene();

    void EndFrame() { world.Tick(0.005f); } // runs the deferred destruction

    // Asks for every kind, so that each has a kept answer, hit or miss.
    static void AskAll(const GameObject& o) {
        (void)o.GetComponent<Shape>();
        (void)o.GetComponent<Round>();
        (void)o.GetComponent<Square>();
        (void)o.GetComponent<IHeard>();
        (void)o.GetComponent<Listener>();
        (void)o.GetComponent<Component>();
    }
    static void ExpectFresh(const GameObject& o, const std::string& what) {
        EXPECT_EQ(o.GetComponent<Shape>(), FromScratch<Shape>(o)) << what << ": Shape";
        EXPECT_EQ(o.GetComponent<Round>(), FromScratch<Round>(o)) << what << ": Round";
        EXPECT_EQ(o.GetComponent<Square>(), FromScratch<Square>(o)) << what << ": Square";
        EXPECT_EQ(o.GetComponent<IHeard>(), FromScratch<IHeard>(o)) << what << ": IHeard";
        EXPECT_EQ(o.GetComponent<Listener>(), FromScratch<Listener>(o)) << what << ": Listener";
        EXPECT_EQ(o.GetComponent<Component>(), FromScratch<Component>(o)) << what << ": Component";
        EXPECT_EQ(o.GetComponent<const Shape>(), FromScratch<Shape>(o)) << what << ": const Shape";
    }
};

TEST_F(KeptLookupTest, AnObjectsLookupsFollowEveryChangeToItsComponents) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> before; // builds the object
        std::function<void(GameObject&)> change; // what the kept answers must follow
        std::function<void(GameObject&)> expect; // beyond matching the walk from scratch
    };
    const std::vector<Case> cases = {
        {"a miss becomes a hit when a derived one comes", [](GameObject&) {},
         [](GameObject& o) { o.AddComponent<Round>(); },
         [](GameObject& o) { EXPECT_NE(o.GetComponent<Shape>(), nullptr); }},
        {"a base query keeps the first in component order", [](GameObject& o) { o.AddComponent<Square>(); },
         [](GameObject& o) { o.AddComponent<Round>(); },
         [](GameObject& o) { EXPECT_EQ(o.GetComponent<Shape>(), o.GetComponent<Square>()); }},
        {"destroying the first hands a base query to the next",
         [](GameObject& o) {
             o.AddComponent<Square>();
             o.AddComponent<Round>();
         },
         [](GameObject& o) { o.GetScene().Destroy(o.GetComponent<Square>()); },
         [](GameObject& o) { EXPECT_EQ(o.GetComponent<Shape>(), o.GetComponent<Round>()); }},
        {"destroying the only one makes a hit a miss", [](GameObject& o) { o.AddComponent<Round>(); },
         [](GameObject& o) { o.GetScene().Destroy(o.GetComponent<Round>()); },
         [](GameObject& o) { EXPECT_EQ(o.GetComponent<Shape>(), nullptr); }},
        {"an interface second in line is answered with its own pointer",
         [](GameObject& o) { o.AddComponent<Square>(); }, [](GameObject& o) { o.AddComponent<Listener>(); },
         [](GameObject& o) {
             ASSERT_NE(o.GetComponent<IHeard>(), nullptr);
             EXPECT_EQ(o.GetComponent<IHeard>()->Heard(), 7);
         }},
        {"disabling changes no answer", [](GameObject& o) { o.AddComponent<Round>(); },
         [](GameObject& o) { o.GetComponent<Round>()->SetEnabled(false); },
         [](GameObject& o) { EXPECT_NE(o.GetComponent<Round>(), nullptr); }},
        {"switching the object off changes no answer", [](GameObject& o) { o.AddComponent<Round>(); },
         [](GameObject& o) { o.SetActive(false); }, [](GameObject& o) { EXPECT_NE(o.GetComponent<Round>(), nullptr); }},
        {"a component added in another's Awake is seen at once", [](GameObject&) {},
         [](GameObject& o) { o.AddComponent<AddsInAwake>(); },
         [](GameObject& o) {
             const auto* adder = o.GetComponent<AddsInAwake>();
             ASSERT_NE(adder, nullptr);
             EXPECT_EQ(adder->before, nullptr);
             EXPECT_NE(adder->after, nullptr);
             EXPECT_EQ(adder->after, o.GetComponent<Round>());
         }},
    };
    for (const Case& c : cases) {
        GameObject* o = scene.CreateGameObject(c.name);
        c.before(*o);
        AskAll(*o);
        ExpectFresh(*o, std::string(c.name) + ", before");
        c.change(*o);
        ExpectFresh(*o, std::string(c.name) + ", at once");
        EndFrame();
        ExpectFresh(*o, std::string(c.name) + ", after the frame");
        c.expect(*o);
    }
}

// While a component is switched off and destroyed, its own lookups no longer find it, as
// before any answer was kept; the same when its whole object goes.
TEST_F(KeptLookupTest, ADestroyedComponentIsNotFoundFromItsOwnLastHooks) {
    for (const bool wholeObject : {false, true}) {
        GameObject* o = scene.CreateGameObject(wholeObject ? "object goes" : "component goes");
        const std::string name = o->Name();
        auto* looker = o->AddComponent<SelfLooker>();
        Square* square = o->AddComponent<Square>();
        Shape* seenAtDestroy = looker;
        looker->reportTo = &seenAtDestroy;
        EXPECT_EQ(o->GetComponent<Shape>(), looker);
        if (wholeObject)
            scene.Destroy(o);
        else
            scene.Destroy(looker);
        EndFrame();
        EXPECT_EQ(seenAtDestroy, square) << name << ": the next in line, not itself";
        if (!wholeObject) {
            EXPECT_EQ(o->GetComponent<Shape>(), square);
        }
    }
}

// A parent's or child's lookup through InParent / InChildren sees what comes and goes on
// every object of the chain.
TEST_F(KeptLookupTest, ParentAndChildrenLookupsFollowChangesAlongTheChain) {
    GameObject* root = scene.CreateGameObject("root");
    GameObject* mid = scene.CreateGameObject("mid", &root->GetTransform());
    GameObject* leaf = scene.CreateGameObject("leaf", &mid->GetTransform());
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Shape>(), nullptr);
    Round* atRoot = root->AddComponent<Round>();
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), atRoot);
    Square* atMid = mid->AddComponent<Square>();
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), atMid);
    EXPECT_EQ(leaf->GetComponentInParent<Round>(), atRoot);
    scene.Destroy(atMid);
    EndFrame();
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), atRoot);
    scene.Destroy(atRoot);
    Round* atLeaf = leaf->AddComponent<Round>();
    EndFrame();
    EXPECT_EQ(root->GetComponentInChildren<Shape>(), atLeaf);
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), atLeaf);
}

class SystemA : public WorldSystem {};
class SystemB : public SystemA {};
class ServiceA {
public:
    int value = 0;
};

// A system looked for before it is added is found once it is; an exact type wins over a
// system that derives from it, as before answers were kept.
TEST_F(KeptLookupTest, SystemsAndServicesLookedForBeforeTheyComeAreFoundAfter) {
    EXPECT_EQ(world.GetSystem<SystemA>(), nullptr);
    EXPECT_EQ(world.GetSystem<SystemB>(), nullptr);
    SystemB& b = world.AddSystem(std::make_unique<SystemB>());
    EXPECT_EQ(world.GetSystem<SystemA>(), &b) << "a derived system answers for its base";
    EXPECT_EQ(world.GetSystem<SystemB>(), &b);
    SystemA& a = world.AddSystem(std::make_unique<SystemA>());
    EXPECT_EQ(world.GetSystem<SystemA>(), &a) << "the system added as exactly that type";
    EXPECT_EQ(world.GetSystem<SystemB>(), &b);
    EXPECT_NE(world.GetSystem<WorldSystem>(), nullptr);

    EXPECT_EQ(world.Service<ServiceA>(), nullptr);
    ServiceA first;
    ServiceA second;
    world.SetService(&first);
    EXPECT_EQ(world.Service<ServiceA>(), &first);
    world.SetService(&second);
    EXPECT_EQ(world.Service<ServiceA>(), &second);
    world.SetService<ServiceA>(nullptr);
    EXPECT_EQ(world.Service<ServiceA>(), nullptr);
}

// Many types, each a search of its own, so that the scene's index by type grows while a
// view of an earlier search is being read.
template <int N> class Numbered : public Component {};
template <int... N> void SearchEach(Scene& scene, std::integer_sequence<int, N...>) {
    ((void)scene.FindObjectOfType<Numbered<N>>(), ...);
}

TEST_F(KeptLookupTest, AViewReadsOnWhileOtherTypesAreSearchedForTheFirstTime) {
    std::vector<Round*> made;
    made.reserve(4);
    for (int i = 0; i < 4; ++i) made.push_back(scene.CreateGameObject("r")->AddComponent<Round>());
    std::vector<Round*> seen;
    bool searched = false;
    for (Round* r : scene.ObjectsOfType<Round>()) {
        seen.push_back(r);
        if (!searched) SearchEach(scene, std::make_integer_sequence<int, 64>{});
        searched = true;
    }
    EXPECT_EQ(seen, made);
    EXPECT_EQ(scene.FindObjectsOfType<Round>(), made);
    EXPECT_EQ(scene.FindObjectOfType<Numbered<3>>(), nullptr);
    auto* late = scene.CreateGameObject("late")->AddComponent<Numbered<3>>();
    EXPECT_EQ(scene.FindObjectOfType<Numbered<3>>(), late) << "a kept miss is brought up to date";
    EXPECT_EQ(scene.FindObjectsOfType<Shape>().size(), 4u);
}

} // namespace
