/*
 * Checks that JSON scenes, templates and records turn into live objects, and that a faulty file is
 * refused with one log line and leaves the scene empty. The sample types declare their fields
 * through Describe; the fixture registers the components and the record, and writes small asset
 * files into a temporary folder. Load makes a new loader, writes the given text as
 * scenes/Test.json and loads it into a reset scene. Probes report lifecycle calls to a journal
 * reached through a static pointer, which must be set before a load and cleared before the fixture
 * goes away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "tests/support/TempSaveDir.h"

namespace {

// The order must match the names in EnumNames<Colour> below. A file may give a colour by name or
// by index, so 1 reads as Green.
enum class Colour { Red, Green, Blue };

struct Tuning : Record {
    float speed = 1.0f;
    int count = 0;
    static void Describe(FieldList<Tuning>& f) { f.Field("speed", &Tuning::speed).Field("count", &Tuning::count); }
};

struct Slot {
    Colour colour = Colour::Red;
    std::shared_ptr<Template> spawn;
    static void Describe(FieldList<Slot>& f) { f.Field("colour", &Slot::colour).Field("spawn", &Slot::spawn); }
};

class Probe : public Component, public ISceneLoadedListener {
public:
    int number = 0;
    float ratio = 0.0f;
    bool flag = false;
    std::string label;
    Vector3 offset{0.0f};
    Colour colour = Colour::Red;
    GameObject* target = nullptr;
    Probe* peer = nullptr;
    std::shared_ptr<Tuning> tuning;
    std::vector<Slot> slots;
    std::vector<int> values;

    std::vector<std::string>* journal = nullptr;
    // Static because the loader creates the Probes and wakes them before Load returns, too early
    // for a test to hand each one a pointer.
    static std::vector<std::string>* sharedJournal;

    static void Describe(FieldList<Probe>& f) {
        f.Field("number", &Probe::number)
            .Field("ratio", &Probe::ratio)
            .Field("flag", &Probe::flag)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("colour", &Probe::colour)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("tuning", &Probe::tuning)
            .Field("slots", &Probe::slots)
            .Field("values", &Probe::values);
    }
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void OnSceneLoaded() override { Note("Loaded"); }

private:
    void Note(const std::string& what) {
        if (sharedJournal) sharedJournal->push_back(Name() + "." + what);
    }
};
std::vector<std::string>* Probe::sharedJournal = nullptr;

// Fields that declare the values they may take.
class Gauge : public Component {
public:
    int level = 0;
    float rate = 0.0f;
    // Starts with one item so that a file leaving steps out still satisfies NotEmpty.
    std::vector<int> steps{1};
    std::string label = "x";
    static void Describe(FieldList<Gauge>& f) {
        // Both bounds are inclusive: 0 and 10 load, -1 and 11 are refused.
        f.Field("level", &Gauge::level, FieldRange::Between(0, 10))
            .Field("rate", &Gauge::rate, FieldRange::AtLeast(0))
            .Field("steps", &Gauge::steps, FieldRange::NotEmpty())
            .Custom("label", &Gauge::label, FieldRange::NotEmpty(),
                    [](Gauge& g, const nlohmann::json& j, LoadContext& ctx) {
                        // Only stores the text; an empty label is turned down by the NotEmpty
                        // range given beside this reader.
                        FieldReader<std::string>::Read(j, ctx, g.label);
                    });
    }
};

} // namespace

// An explicit specialization must stand in a namespace enclosing its template, so the unnamed
// namespace is closed before it and opened again after.
template <> struct EnumNames<Colour> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Red", "Green", "Blue"};
};

namespace {

class DataLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ofstream does not create missing folders, so these must exist before the first Write.
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "records");
        registry.Register<Probe>("Probe");
        registry.Register<Gauge>("Gauge");
        registry.RegisterRecord<Tuning>("Tuning");
        Write("records/Fast.json", R"({"type": "Tuning", "speed": 4.5, "count": 3})");
        Write("templates/Note.json",
              R"({"id": "note", "name": "Note", "components": [{"type": "Probe", "number": 7}],
                  "children": [{"id": "face", "position": [0, 0.1, 0]}]})");
        Probe::sharedJournal = &journal;
        loader = std::make_unique<DataLoader>(registry, root);
    }
    // The journal is a member of the fixture while the pointer is static, so the pointer would
    // otherwise dangle after the test.
    void TearDown() override { Probe::sharedJournal = nullptr; }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the loader opens the file. An existing file is overwritten.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

    std::vector<std::string> journal;
    TempSaveDir tempDir; // a folder of its own, so two build trees testing at once never share one
    // Must stay below tempDir: members are initialised in declaration order and this one calls
    // tempDir.Path().
    std::filesystem::path root = tempDir.Path();
    ComponentRegistry registry;
    World world;
    std::unique_ptr<DataLoader> loader;
    // Returns what LoadScene reports, false for a refused file. The journal is not cleared here,
    // so its lines add up over several loads in one test.
    bool Load(const std::string& sceneJson) {
        loader = std::make_unique<DataLoader>(registry, root); // fresh caches for every load
        Write("scenes/Test.json", sceneJson);
        return loader->LoadScene(world.ResetScene("Test"), "Test");
    }
};

// Object a refers to b, which comes later in the file, so references can only be filled in once
// the objects exist.
TEST_F(DataLoaderTest, FieldsOfEveryKindAndReferencesAcrossTheFile) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "a", "name": "Alpha", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "number": 5, "ratio": 0.5, "flag": true, "label": "hi",
                         "offset": {"x": 1, "y": 0, "z": -1}, "colour": "Blue", "target": "b", "peer": "b",
                         "tuning": "records/Fast.json", "values": [1, 2, 3],
                         "slots": [{"colour": 1, "spawn": "templates/Note.json"}]}]},
        {"id": "b", "name": "Beta", "active": false, "components": [{"type": "Probe"}]}
    ]})"));
    Scene& scene = world.GetScene();
    GameObject* a = scene.Find("Alpha");
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    EXPECT_EQ(a->Tag(), "Player");
    EXPECT_EQ(a->Layer(), 8);
    EXPECT_FLOAT_EQ(a->GetTransform().Position().y, 2.0f);
    EXPECT_NEAR(a->GetTransform().Forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(p->number, 5);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->colour, Colour::Blue);
    EXPECT_EQ(p->offset, Vector3(1, 0, -1));
    ASSERT_NE(p->target, nullptr);
    EXPECT_EQ(p->target->Name(), "Beta");
    EXPECT_FALSE(p->target->ActiveSelf());
    // Both fields hold the id b; the field's type decides whether the object or its Probe is
    // stored. Being inactive does not hide b from either.
    EXPECT_EQ(p->peer, p->target->GetComponent<Probe>());
    ASSERT_NE(p->tuning, nullptr);
    EXPECT_FLOAT_EQ(p->tuning->speed, 4.5f);
    EXPECT_EQ(p->values, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p->slots.size(), 1u);
    EXPECT_EQ(p->slots[0].colour, Colour::Green);
    ASSERT_NE(p->slots[0].spawn, nullptr);
    EXPECT_EQ(p->slots[0].spawn, loader->LoadTemplate("templates/Note.json")) << "templates are shared by path";
}

TEST_F(DataLoaderTest, EveryObjectIsAwakeBeforeTheLoadedCallAndNothingStartsBeforeTheFirstFrame) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "Probe"}]},
        {"id": "b", "name": "B", "components": [{"type": "Probe"}]}]})"));
    // Both Awake calls come before the first Loaded, so OnSceneLoaded may rely on objects listed
    // later being awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "B.Awake", "A.Loaded", "B.Loaded"}));
    world.Tick(1.0f / 60);
    EXPECT_EQ(journal.back(), "B.Start");
}

TEST_F(DataLoaderTest, InstanceIdsAreDerivedFromTheFile) {
    // No names are given, and Find looks up by name, so an object without one must take its id as
    // its name.
    const std::string scene = R"({"objects": [{"id": "room", "children": [{"id": "bed"}]}]})";
    ASSERT_TRUE(Load(scene));
    const int first = world.GetScene().Find("bed")->GetInstanceID();
    ASSERT_TRUE(Load(scene));
    // The second load uses a new loader and a reset scene, so the id must not depend on how many
    // objects were made before.
    EXPECT_EQ(world.GetScene().Find("bed")->GetInstanceID(), first);
    EXPECT_GT(first, 0);
    EXPECT_NE(world.GetScene().Find("room")->GetInstanceID(), first);
}

TEST_F(DataLoaderTest, TemplatesAreCopiedFreshEachTime) {
    ASSERT_TRUE(Load(R"({"objects": []})"));
    auto tpl = loader->LoadTemplate("templates/Note.json");
    GameObject* one = tpl->Instantiate(world.GetScene(), Vector3(1, 0, 0), Math::Identity());
    GameObject* two = tpl->Instantiate(world.GetScene(), Vector3(2, 0, 0), Math::Identity());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // Altering one copy must not reach the template or the other copy, which keeps the file's 7.
    one->GetComponent<Probe>()->number = 99;
    EXPECT_EQ(two->GetComponent<Probe>()->number, 7);
    EXPECT_EQ(two->GetTransform().ChildCount(), 1);
    EXPECT_FLOAT_EQ(two->GetTransform().GetChild(0)->Position().x, 2.0f);
    EXPECT_LT(one->GetInstanceID(), 0) << "run-time copies get run-time ids";
}

// In the first test below, scene is a whole file; in the second it is a single component, which
// that test wraps in a scene.
struct BadFile {
    const char* scene;
    const char* expected; // fragment of the one error line
};

TEST_F(DataLoaderTest, WrongFilesStopLoadingWithOneMessageNamingWhere) {
    // The cases fail at different stages: parsing, the objects list, ids, types, fields and
    // references. Ids must be unique over the whole file, so a child may not repeat its parent's,
    // and a fault inside a list names each level down to it, as in slots, item 0, colour.
    const BadFile cases[] = {
        {R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         "object 'a': unknown component type 'Nope'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "number": "five"}]}]})",
         "object 'a', component 'Probe', field 'number': expected a number"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "peer": "ghost"}]}]})",
         "field 'peer': no object with id 'ghost'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "colour": "Pink"}]}]})",
         "field 'colour': unknown value \"Pink\""},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "numbr": 1}]}]})",
         "field 'numbr': no such field"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "tuning": "records/Missing.json"}]}]})",
         "records/Missing.json: cannot open"},
        {R"({"objects": [{"id": "a", "children": [{"id": "a"}]}]})", "the id 'a' is used twice"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "slots": [{"colour": 9.5}]}]}]})",
         "field 'slots': item 0: field 'colour'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "tuning": "../outside.json"}]}]})",
         "may not leave the asset folder"},
        {R"({"things": []})", "needs an \"objects\" list"},
        {R"({"objects": [ {"id": "a"} )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Load(c.scene)) << c.scene;
        ASSERT_EQ(log.Lines().size(), 1u) << c.scene;
        EXPECT_NE(log.Lines()[0].find(c.expected), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("scenes/Test.json"), std::string::npos) << log.Lines()[0];
        EXPECT_TRUE(world.GetScene().RootObjects().empty()) << "nothing half-built stays behind";
        // A single Awake in an earlier case would show up here as well, as the journal is kept
        // through the loop.
        EXPECT_TRUE(journal.empty()) << "nothing of a broken file wakes up";
    }
}

TEST_F(DataLoaderTest, ValuesOutsideTheDeclaredRangeOrTheFieldsTypeStopLoading) {
    // Level and rate break a declared range, while number breaks the limits of a 32-bit int:
    // 2147483648 is one above the largest, -2147483649 one below the smallest. Wrapped to int,
    // 4294967296 would become 0 and 18446744073709551615 would become -1, both plausible values.
    // 1e300 is far beyond float's largest value, about 3.4e38.
    const BadFile cases[] = {
        {R"({"type": "Gauge", "level": -1})", "field 'level': must be between 0 and 10, found -1"},
        {R"({"type": "Gauge", "level": 11})", "field 'level': must be between 0 and 10, found 11"},
        {R"({"type": "Gauge", "rate": -0.5})", "field 'rate': must be at least 0, found -0.5"},
        {R"({"type": "Gauge", "steps": []})", "field 'steps': must not be empty"},
        {R"({"type": "Gauge", "label": ""})", "field 'label': must not be empty"},
        // Whole numbers beyond the field's type used to wrap round into range.
        {R"({"type": "Probe", "number": 4294967296})", "field 'number': the whole number 4294967296 is out of range"},
        {R"({"type": "Probe", "number": 2147483648})", "field 'number': the whole number 2147483648 is out of range"},
        {R"({"type": "Probe", "number": -2147483649})", "field 'number': the whole number -2147483649 is out of range"},
        {R"({"type": "Probe", "values": [1, 18446744073709551615]})", "field 'values': item 1: the whole number"},
        {R"({"type": "Probe", "ratio": 1e300})", "field 'ratio': the number"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const std::string scene = std::string(R"({"objects": [{"id": "a", "components": [)") + c.scene + "]}]}";
        EXPECT_FALSE(Load(scene)) << scene;
        ASSERT_EQ(log.Lines().size(), 1u) << scene;
        EXPECT_NE(log.Lines()[0].find("scenes/Test.json: object 'a', component '"), std::string::npos)
            << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.expected), std::string::npos) << log.Lines()[0];
    }

    ASSERT_TRUE(Load(R"({"objects": [{"id": "a", "components": [
        {"type": "Gauge", "level": 10, "rate": 0, "steps": [0]}, {"type": "Gauge", "level": 0},
        {"type": "Probe", "number": -2147483648, "values": [2147483647]}]}]})"))
        << "the bounds themselves and fields left at a valid default are kept";
    EXPECT_EQ(world.GetScene().FindObjectsOfType<Gauge>()[0]->level, 10);
}

TEST_F(DataLoaderTest, SceneChecksRunOnceTheFileIsBuilt) {
    registry.AddSceneCheck([](const Scene& scene) {
        // Passing true counts components on inactive objects too. Object a is inactive, so without
        // it only c's Gauge would be found and the file would pass.
        if (scene.FindObjectsOfType<Gauge>(true).size() > 1) FieldDetail::Fail("two gauges");
    });
    LogCapture log;
    EXPECT_FALSE(Load(R"({"objects": [{"id": "a", "active": false, "components": [{"type": "Gauge"}]},
                                      {"id": "b", "children": [{"id": "c", "components": [{"type": "Gauge"}]}]}]})"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("scenes/Test.json: two gauges"), std::string::npos) << log.Lines()[0];
    EXPECT_TRUE(world.GetScene().RootObjects().empty());
    EXPECT_TRUE(Load(R"({"objects": [{"id": "a", "components": [{"type": "Gauge"}]}]})"));
}

TEST_F(DataLoaderTest, RecordsAreLoadedOncePerPath) {
    auto first = loader->LoadRecordAs<Tuning>("records/Fast.json");
    auto second = loader->LoadRecordAs<Tuning>("records/Fast.json");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->count, 3);
    Write("records/Odd.json", R"({"type": "Unknown"})");
    // Called directly, LoadRecord throws; LoadScene instead returns false and logs the message.
    EXPECT_THROW(loader->LoadRecord("records/Odd.json"), DataError);
}

TEST_F(DataLoaderTest, WorldLoadsScenesByName) {
    Write("scenes/Other.json", R"({"objects": [{"id": "x", "name": "X"}]})");
    // The world is asked for a scene by name alone; this gives it the function that turns Other
    // into scenes/Other.json.
    world.SetSceneLoader(loader->SceneLoader());
    world.LoadScene("Other");
    EXPECT_EQ(world.GetScene().Find("X"), nullptr) << "the switch waits for the end of the frame";
    world.Tick(1.0f / 60);
    EXPECT_EQ(world.GetScene().Name(), "Other");
    EXPECT_NE(world.GetScene().Find("X"), nullptr);
}

} // namespace
