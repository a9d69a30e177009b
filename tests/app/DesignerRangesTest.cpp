/*
 * Writes small JSON scenes and records to a temporary folder, loads them through DataLoader and
 * compares the resulting error text with the expected one. The fixture first registers the
 * component types and makes the folders; LoadError then writes one file, loads it and returns the
 * message, or an empty string on success. A bad record throws a DataError while a bad scene
 * returns false and logs, and LoadError turns both into a plain string, so one table can hold both
 * kinds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "game/hospital/HospitalComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/progression/ProgressionComponents.h"
#include "tests/support/TempSaveDir.h"

namespace {

// The game's designer fields whose nonsense used to load silently and fail in play.
class DesignerRangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlayerComponents(registry);
        RegisterHospitalComponents(registry);
        RegisterProgressionComponents(registry);
        // std::ofstream creates no folders, so these must exist before the first Write.
        std::filesystem::create_directories(dir.Path() / "scenes");
        std::filesystem::create_directories(dir.Path() / "records");
        std::filesystem::create_directories(dir.Path() / "templates");
        Write("templates/Patient.json", R"({"id": "patient", "components": [{"type": "Customer"}]})");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it. Opening truncates, so cases that share a path replace each other's text.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.Path() / rel) << text; }

    // The one error line of loading the file, empty when it loaded.
    std::string LoadError(const std::string& path, const std::string& text) {
        Write(path, text);
        DataLoader loader(registry, dir.Path());
        if (path.starts_with("records/")) {
            try {
                (void)loader.LoadRecord(path);
                return {};
            } catch (const DataError& e) {
                return e.what();
            }
        }
        // Must be in place before LoadScene runs, as the scene's error is read from the captured
        // lines.
        LogCapture log;
        World world;
        if (loader.LoadScene(world.ResetScene("Test"), "Test")) return {};
        // Any count but one gives text such as "(2 lines)", which matches no expected message, so
        // a mistake reported twice or not at all fails its case.
        return log.Lines().size() == 1 ? log.Lines()[0] : "(" + std::to_string(log.Lines().size()) + " lines)";
    }
    // The fields are spliced in right after the type, so they must be empty or begin with a comma:
    // ', "saveId": 4' gives {"type": "OpenScript", "saveId": 4}.
    static std::string Zone(const std::string& id, const std::string& fields) {
        return R"({"id": ")" + id + R"(", "components": [{"type": "OpenScript")" + fields + "}]}";
    }

    TempSaveDir dir;
    ComponentRegistry registry;
};

TEST_F(DesignerRangesTest, NonsenseIsRefusedAtLoadNamingFileObjectComponentAndField) {
    struct Case {
        std::string path, text, expected;
    };
    const std::string zoneAt = "scenes/Test.json: object 'zone', component 'OpenScript', field ";
    // A saveId of -1 fits an int and gets the bounds message, while 2147483648 is one past the
    // largest int and is refused as a number. 4294967297 would turn into a valid 1 if it were cut
    // to 32 bits. In the last case the second 4 sits in a child of an inactive object and still
    // counts as a duplicate.
    const Case cases[] = {
        {"scenes/Test.json", R"({"objects": [)" + Zone("zone", R"(, "priceValue": -1)") + "]}",
         zoneAt + "'priceValue': must be at least 0, found -1"},
        {"scenes/Test.json", R"({"objects": [)" + Zone("zone", R"(, "collectStartAmount": -3)") + "]}",
         zoneAt + "'collectStartAmount': must be at least 0, found -3"},
        {"scenes/Test.json", R"({"objects": [)" + Zone("zone", R"(, "saveId": -1)") + "]}",
         zoneAt + "'saveId': must be between 0 and 2147483647, found -1"},
        {"scenes/Test.json", R"({"objects": [)" + Zone("zone", R"(, "saveId": 4294967297)") + "]}",
         zoneAt + "'saveId': the whole number 4294967297 is out of range"},
        {"scenes/Test.json", R"({"objects": [)" + Zone("zone", R"(, "saveId": 2147483648)") + "]}",
         zoneAt + "'saveId': the whole number 2147483648 is out of range"},
        {"records/Player.json", R"({"type": "PlayerDataSO", "movementSpeed": -2})",
         "records/Player.json: record 'PlayerDataSO', field 'movementSpeed': must be at least 0, found -2"},
        {"records/Customers.json", R"({"type": "CustomerDataSO", "customerList": []})",
         "records/Customers.json: record 'CustomerDataSO', field 'customerList': must not be empty"},
        {"records/Customers.json", R"({"type": "CustomerDataSO"})",
         "records/Customers.json: record 'CustomerDataSO', field 'customerList' (not given): must not be empty"},
        {"scenes/Test.json",
         R"({"objects": [)" + Zone("left", R"(, "saveId": 4)") + "," + Zone("mid", R"(, "saveId": 5)") + "," +
             R"({"id": "wing", "active": false, "children": [)" + Zone("right", R"(, "saveId": 4)") + "]}]}",
         "scenes/Test.json: objects 'left' and 'right', component 'OpenScript', field 'saveId': both use 4"},
    };
    for (const auto& c : cases) {
        const std::string error = LoadError(c.path, c.text);
        // Only the start is compared, so a message may go on after the expected text. A file that
        // loads gives an empty string and fails here.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.text << "\n" << error;
    }

    EXPECT_EQ(LoadError("scenes/Test.json", R"({"objects": [)" + Zone("a", R"(, "saveId": 0, "priceValue": 0)") + "," +
                                                Zone("b", R"(, "saveId": 2147483647)") + "]}"),
              "")
        << "the bounds themselves load";
    EXPECT_EQ(LoadError("records/Customers.json",
                        R"({"type": "CustomerDataSO", "customerList": ["templates/Patient.json"]})"),
              "");
}

} // namespace
