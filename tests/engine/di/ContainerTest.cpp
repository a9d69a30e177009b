/*
 * Checks the dependency container: which object a resolve returns, how widely it is shared, in
 * what order scene components are injected, and which wiring faults are reported. Services are
 * registered on a ContainerBuilder, and Build returns the container. Scene components get their
 * dependencies through Inject, which has the resolver call their Construct method. Panel, Wallet
 * and Shop note their injection in a journal that is valid only while a ContainerTest runs, so
 * tests can read off the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/LifetimeScope.h"

namespace {

class IClock {
public:
    virtual ~IClock() = default;
    virtual int Now() = 0;
};
class Clock : public IClock {
public:
    int Now() override { return 7; }
};
// Made by the container from its constructor dependency.
class Ledger {
public:
    // The address of the clock lets a test compare it with what the container resolves, and made
    // counts constructions across scopes.
    explicit Ledger(IClock& usedClock) : clock(usedClock) { ++made; }
    IClock& clock;
    static inline int made = 0;
};

// Points at the running fixture's lines. The Construct methods write through it without a null
// check, so these components may only be injected between SetUp and TearDown.
std::vector<std::string>* journal = nullptr;

// A scene component whose injection method asks for what its test wants.
class Panel : public Component {
public:
    // Construct can be private because its address is taken inside the class; Invoke resolves an
    // argument for each parameter type.
    void Inject(IObjectResolver& from) override { from.Invoke(this, &Panel::Construct); }
    IClock* clock = nullptr;
    IObjectResolver* resolver = nullptr;
    int injections = 0;

private:
    void Construct(IClock* c, IObjectResolver* r) {
        clock = c;
        resolver = r;
        ++injections;
        journal->push_back("Panel");
    }
};
class Wallet : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &Wallet::Construct); }
    void Construct(Panel* p) {
        panel = p;
        // Taken during injection, because after Build the panel is injected in either order.
        panelWasInjected = p->injections > 0;
        journal->push_back("Wallet");
    }
    Panel* panel = nullptr;
    bool panelWasInjected = false;
};
class Shop : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &Shop::Construct); }
    // The wallet is not used; asking for it is enough to put Shop after Wallet.
    void Construct(Wallet*) { journal->push_back("Shop"); }
};
// Two components that ask for each other.
class Egg;
class Hen : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &Hen::Construct); }
    void Construct(Egg*) {}
};
class Egg : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &Egg::Construct); }
    void Construct(Hen*) {}
};

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &lines;
        Ledger::made = 0;
    }
    void TearDown() override { journal = nullptr; }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world.GetScene().CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    // Empty when Build succeeds, so a search for the expected text then fails the test.
    static std::string ErrorOf(ContainerBuilder& builder) {
        try {
            (void)builder.Build();
        } catch (const DiError& e) {
            return e.what();
        }
        return "";
    }

    std::vector<std::string> lines;
    World world;
};

TEST_F(ContainerTest, SingletonsAreSharedAndScopedServicesAreMadeOncePerScope) {
    ContainerBuilder builder;
    builder.Register<Clock>(Lifetime::Singleton).As<IClock>();
    builder.Register<Ledger, IClock>(Lifetime::Scoped);
    auto root = builder.Build();
    EXPECT_EQ(Ledger::made, 0); // made on first resolve only
    Ledger* ledger = root->Resolve<Ledger>();
    EXPECT_EQ(root->Resolve<Ledger>(), ledger);
    EXPECT_EQ(&ledger->clock, root->Resolve<IClock>());
    EXPECT_EQ(ledger->clock.Now(), 7);

    auto child = root->CreateScope();
    EXPECT_NE(child->Resolve<Ledger>(), ledger);
    EXPECT_EQ(child->Resolve<IClock>(), root->Resolve<IClock>());
    // One Ledger for the root and one for the child; the repeated resolve in the root added none.
    EXPECT_EQ(Ledger::made, 2);
}

TEST_F(ContainerTest, FactoriesAndInstances) {
    // Declared before the container so that it outlives it; the container only points at this
    // clock.
    Clock existing;
    ContainerBuilder builder;
    builder.RegisterInstance<Clock>(&existing).As<IClock>();
    builder.Register<Ledger>(Lifetime::Singleton,
                             [](IObjectResolver& r) { return std::make_unique<Ledger>(*r.Resolve<IClock>()); });
    auto container = builder.Build();
    EXPECT_EQ(&container->Resolve<Ledger>()->clock, &existing);
}

TEST_F(ContainerTest, WiringMistakesNameTheType) {
    struct Case {
        const char* what;
        std::function<void(ContainerBuilder&)> configure;
        std::function<void(Container&)> use;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"class behind an interface-only registration",
         [](ContainerBuilder& b) { b.Register<Clock>(Lifetime::Singleton).As<IClock>(); },
         [](Container& c) { (void)c.Resolve<Clock>(); }, "Clock: it is registered but exposed only as IClock"},
        {"nothing registered", [](ContainerBuilder&) {}, [](Container& c) { (void)c.Resolve<IClock>(); },
         "cannot resolve IClock: nothing is registered"},
        {"missing constructor dependency", [](ContainerBuilder& b) { b.Register<Ledger, IClock>(Lifetime::Scoped); },
         [](Container& c) { (void)c.Resolve<Ledger>(); }, "IClock"},
        {"null instance", [](ContainerBuilder& b) { b.RegisterInstance<IClock>(nullptr); },
         [](Container& c) { (void)c.Resolve<IClock>(); }, "registered instance is null"},
    };
    for (const auto& c : cases) {
        ContainerBuilder builder;
        c.configure(builder);
        // Build must succeed in these cases: a missing dependency or null instance shows up only
        // when something is resolved, so a DiError thrown here would fail the test.
        auto container = builder.Build();
        std::string error;
        try {
            c.use(*container);
        } catch (const DiError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
    }
}

// Refused by Build itself, though the two registrations differ in lifetime, since a resolve of
// IClock could not tell which one is meant.
TEST_F(ContainerTest, ExposingOneTypeTwiceIsRefused) {
    ContainerBuilder builder;
    builder.Register<Clock>(Lifetime::Singleton).As<IClock>();
    builder.Register<Clock>(Lifetime::Scoped).As<IClock>();
    EXPECT_NE(ErrorOf(builder).find("exposed by two registrations"), std::string::npos);
}

// Registration runs Shop, Wallet, Panel, but Shop needs Wallet and Wallet needs Panel, so
// injecting Shop first pulls in the others and the journal reads in reverse. Wallet and Panel are
// then already done when their own turn comes, which keeps injections at 1.
TEST_F(ContainerTest, RegisteredComponentsAreInjectedInOrderWithDependenciesFirstAndOnce) {
    Make("shop")->AddComponent<Shop>();
    GameObject* closed = Make("closedArea");
    closed->SetActive(false);
    auto* wallet = Make("wallet", closed)->AddComponent<Wallet>(); // inactive: still found
    auto* panel = Make("panel")->AddComponent<Panel>();

    ContainerBuilder builder(&world.GetScene());
    builder.Register<Clock>(Lifetime::Singleton).As<IClock>();
    builder.RegisterComponentInHierarchy<Shop>();
    builder.RegisterComponentInHierarchy<Wallet>().AsSelf();
    builder.RegisterComponentInHierarchy<Panel>();
    auto container = builder.Build();

    EXPECT_EQ(lines, (std::vector<std::string>{"Panel", "Wallet", "Shop"}));
    EXPECT_TRUE(wallet->panelWasInjected);
    EXPECT_EQ(wallet->panel, panel);
    EXPECT_EQ(panel->injections, 1);
    // A parameter of type IObjectResolver receives the container itself, with no registration for
    // it.
    EXPECT_EQ(panel->resolver, container.get());
    EXPECT_EQ(panel->clock, container->Resolve<IClock>());
}

// Panel is present and registered first, yet must not be injected: the lookup of Wallet has to
// fail before the first Construct runs.
TEST_F(ContainerTest, MissingComponentFailsBeforeAnythingIsInjected) {
    Make("panel")->AddComponent<Panel>();
    ContainerBuilder builder(&world.GetScene());
    builder.Register<Clock>(Lifetime::Singleton).As<IClock>();
    builder.RegisterComponentInHierarchy<Panel>();
    builder.RegisterComponentInHierarchy<Wallet>();
    EXPECT_NE(ErrorOf(builder).find("has no Wallet"), std::string::npos);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ContainerTest, CycleIsReportedWithItsLinks) {
    Make("hen")->AddComponent<Hen>();
    Make("egg")->AddComponent<Egg>();
    ContainerBuilder builder(&world.GetScene());
    builder.RegisterComponentInHierarchy<Hen>();
    builder.RegisterComponentInHierarchy<Egg>();
    // The chain starts at Hen, the first registered, and repeats the type that closes the loop.
    EXPECT_NE(ErrorOf(builder).find("dependency cycle: Hen -> Egg -> Hen"), std::string::npos);
}

TEST_F(ContainerTest, InjectGameObjectReachesInactiveDescendants) {
    GameObject* root = Make("root");
    GameObject* off = Make("off", root);
    off->SetActive(false);
    auto* deep = Make("deep", off)->AddComponent<Panel>();
    auto* top = root->AddComponent<Panel>();
    ContainerBuilder builder;
    builder.Register<Clock>(Lifetime::Singleton).As<IClock>();
    auto container = builder.Build();
    // Works on components that were never registered; it walks down from root and through the
    // inactive off object.
    container->InjectGameObject(*root);
    EXPECT_EQ(top->injections, 1);
    EXPECT_EQ(deep->injections, 1);
    EXPECT_NE(deep->clock, nullptr);
}

class FailingScope : public LifetimeScope {
protected:
    void Configure(ContainerBuilder& builder) override { builder.RegisterComponentInHierarchy<Shop>(); }
};

TEST_F(ContainerTest, ScopeLogsOneErrorAndHasNoContainerWhenWiringFails) {
    auto* scope = Make("scope")->AddComponent<FailingScope>();
    LogCapture log;
    // Called by hand, as no scene file is loaded here. The wiring fault must end as a log line,
    // not as an exception reaching the caller.
    scope->OnSceneLoaded();
    EXPECT_EQ(scope->GetContainer(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("scene 'Untitled' has no Shop"), std::string::npos) << log.Lines()[0];
}

} // namespace
