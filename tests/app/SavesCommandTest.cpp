/*
 * Runs the saves command in process, with string streams in place of the console, and checks the
 * exit code, both outputs and what ends up in the SQLite file. The fixture gives each test its own
 * temporary folder, and successive calls in a test build on what earlier ones stored there. Exit
 * code 0 means done, 1 means the request failed, and 2 means the words given were wrong. Several
 * tests then open saves.db directly to see the values as typed data, not as printed text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/save/RDataMoney.h"
#include "app/SavesCommand.h"
#include "platform/sqlite/SqliteSaveStore.h"
#include "tests/support/TempSaveDir.h"

namespace {
struct Result {
    int code;
    std::string out;
    std::string err;
};

class SavesCommandTest : public ::testing::Test {
protected:
    // Runs `clinic saves ARGS --save-dir <temporary folder>`.
    Result Saves(std::vector<std::string> args) {
        // The option goes last, so arguments containing a bare "--" cannot come through here: the
        // folder would then be read as plain values. Such tests place --save-dir themselves and
        // call SavesWithoutDir.
        args.emplace_back("--save-dir");
        args.push_back(dir.Path().string());
        return SavesWithoutDir(args);
    }
    static Result SavesWithoutDir(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        int code = RunSavesCommand(args, out, err);
        return {code, out.str(), err.str()};
    }

    TempSaveDir dir;
};
} // namespace

TEST_F(SavesCommandTest, SetGetListDeleteRoundTrip) {
    Result set = Saves({"set", "MONEY", "120"});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "Data with key MONEY saved to SQLite save store\n") << "it goes through SaveManager";
    EXPECT_EQ(Saves({"get", "MONEY"}).out, "120\n");
    EXPECT_EQ(Saves({"list"}).out, "MONEY = 120\n");
    Result del = Saves({"delete", "MONEY"});
    EXPECT_EQ(del.code, 0) << del.err;
    EXPECT_EQ(del.out, "Data with key MONEY deleted\n");
    // RDataMoney falls back to 50 when the key is absent, so 50 here and not 120 shows that the
    // key is really gone.
    SqliteSaveStore store(dir / "saves.db");
    EXPECT_EQ(RDataMoney(store).GetMoneyValue(), 50) << "a deleted MONEY reads as a new player's 50";
}

TEST_F(SavesCommandTest, ListPrintsOneKeyEqualsValueLinePerKeyInKeyOrder) {
    // The keys are written out of order so that the sorted listing proves something, and the
    // values cover a bool, an int, a list, a fraction and a string, with no --type given.
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"OPEN_DONE_7", "true"}, {"MONEY", "-5"}, {"LEVEL_LIST", "[1, 2,3]"}, {"RATIO", "1.5"}, {"NAME", "clinic"}};
    for (const auto& [key, value] : writes) ASSERT_EQ(Saves({"set", key, value}).code, 0) << key;
    Result list = Saves({"list"});
    EXPECT_EQ(list.code, 0);
    // Values are printed from their stored form: the list loses the space typed after its first
    // comma, and the string gains quotes.
    EXPECT_EQ(list.out, "LEVEL_LIST = [1,2,3]\n"
                        "MONEY = -5\n"
                        "NAME = \"clinic\"\n"
                        "OPEN_DONE_7 = true\n"
                        "RATIO = 1.5\n");
    SqliteSaveStore store(dir / "saves.db");
    EXPECT_TRUE(store.GetBool("OPEN_DONE_7", false)) << "typed as the game reads it";
    EXPECT_EQ(store.GetIntList("LEVEL_LIST", {}), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(SavesCommandTest, ListOnAFolderThatNeverSavedSaysSoAndCreatesNothing) {
    // Listing must stay a pure read. The remark goes to the error stream, so the normal output
    // stays empty for a script that reads it.
    Result list = Saves({"list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("no save file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(SavesCommandTest, AMissingKeyIsAFailureNamingTheKey) {
    Result get = Saves({"get", "MONEY"});
    EXPECT_EQ(get.code, 1);
    EXPECT_NE(get.err.find("no key MONEY"), std::string::npos);
    EXPECT_EQ(Saves({"delete", "MONEY"}).code, 1);
}

TEST_F(SavesCommandTest, AnExistingKeyKeepsItsTypeUnlessTypeSaysOtherwise) {
    ASSERT_EQ(Saves({"set", "MONEY", "10"}).code, 0);
    // The key already holds an int, so "lots" is refused and the 10 survives. Only an explicit
    // --type changes the type, and the hint in the error text names that option.
    Result wrong = Saves({"set", "MONEY", "lots"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("--type"), std::string::npos);
    EXPECT_EQ(Saves({"get", "MONEY"}).out, "10\n");
    EXPECT_EQ(Saves({"set", "MONEY", "lots", "--type", "string"}).code, 0);
    EXPECT_EQ(Saves({"get", "MONEY"}).out, "\"lots\"\n");
    // Covers the other spelling, with an equals sign and ahead of the key, and turns the string
    // back into an int.
    EXPECT_EQ(Saves({"set", "--type=int", "MONEY", "-7"}).code, 0);
    EXPECT_EQ(Saves({"get", "MONEY"}).out, "-7\n");
}

TEST_F(SavesCommandTest, ValuesThatCannotBeStoredAreUsageErrors) {
    // 99999999999 is above 2147483647, the largest 32-bit int, and must be refused rather than cut
    // down to fit.
    EXPECT_EQ(Saves({"set", "MONEY", "99999999999"}).code, 2);
    EXPECT_EQ(Saves({"set", "LIST", "[1,"}).code, 2);
    EXPECT_EQ(Saves({"set", "X", "1", "--type", "float"}).code, 2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing was written";
}

TEST_F(SavesCommandTest, UsageErrorsExitWithTwoAndShowTheUsage) {
    // Saves adds a valid folder to each of these, so the fault lies in the remaining words; the
    // first case is a call with no subcommand at all.
    const std::vector<std::vector<std::string>> wrong = {{},
                                                         {"frobnicate"},
                                                         {"get"},
                                                         {"set", "MONEY"},
                                                         {"list", "extra"},
                                                         {"list", "--verbose"},
                                                         {"get", "MONEY", "--type", "int"}};
    for (const auto& args : wrong) {
        Result r = Saves(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: clinic saves"), std::string::npos) << ::testing::PrintToString(args);
    }
    EXPECT_EQ(SavesWithoutDir({"list", "--save-dir"}).code, 2);
    EXPECT_EQ(SavesWithoutDir({"list", "--save-dir="}).code, 2) << "an empty folder name";
    // Help wins over the missing key: "get" alone would be a usage error, yet this exits with 0
    // and prints to the normal output.
    for (const char* asks : {"--help", "-h"}) {
        Result help = SavesWithoutDir({"get", asks});
        EXPECT_EQ(help.code, 0) << asks;
        for (const char* part : {"usage: clinic saves", "--save-dir DIR", "--type"})
            EXPECT_NE(help.out.find(part), std::string::npos) << asks << " " << part;
    }
}

TEST_F(SavesCommandTest, AWordWithOneDashAndEveryWordAfterTwoAreValues) {
    ASSERT_EQ(Saves({"set", "NOTE", "-x"}).code, 0);
    EXPECT_EQ(Saves({"get", "NOTE"}).out, "\"-x\"\n");
    const std::string folder = dir.Path().string();
    // The folder and the type must stand before "--", since every later word is taken as a value.
    ASSERT_EQ(SavesWithoutDir({"set", "--save-dir", folder, "--type", "string", "--", "NOTE", "--verbose"}).code, 0);
    EXPECT_EQ(Saves({"get", "NOTE"}).out, "\"--verbose\"\n");
    ASSERT_EQ(SavesWithoutDir({"set", "--save-dir", folder, "--", "NOTE", "-h"}).code, 0) << "after --, -h is a value";
    EXPECT_EQ(Saves({"get", "NOTE"}).out, "\"-h\"\n");
}

TEST_F(SavesCommandTest, AnUnusableFolderIsAFailure) {
    std::ofstream(dir / "file") << "x";
    Result set = SavesWithoutDir({"set", "MONEY", "1", "--save-dir", (dir / "file").string()});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("error:"), std::string::npos);
}

TEST_F(SavesCommandTest, WithoutTheOptionTheEnvironmentVariableChoosesTheFolder) {
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv. The optional keeps "was not set" apart from "was set to nothing".
    const char* previous = std::getenv("CLINIC_SAVE_DIR");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("CLINIC_SAVE_DIR", dir.Path().c_str(), 1);
    Result set = SavesWithoutDir({"set", "STAR", "4"});
    // The variable belongs to the whole process, so it is put back before anything is checked and
    // later tests find it as it was.
    if (saved)
        setenv("CLINIC_SAVE_DIR", saved->c_str(), 1);
    else
        unsetenv("CLINIC_SAVE_DIR");
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(Saves({"get", "STAR"}).out, "4\n");
}

TEST_F(SavesCommandTest, SetWritesTheTypeTheGameReadsOrRefuses) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::optional<SaveValue> stored; // what the key holds afterwards; none: absent
    };
    // All cases share one folder but use different keys, so no earlier value decides a type.
    // MONEY, OPEN_7 and the OPEN_DONE keys refuse a value of the wrong type even when absent,
    // while NOTE takes whatever type the word looks like.
    const Case cases[] = {
        {{"set", "OPEN_DONE_1", "TRUE"}, 0, SaveValue(true)}, // a bool in any case, not the string "TRUE"
        {{"set", "OPTION_OPEN_DONE_-3", "False"}, 0, SaveValue(false)},
        {{"set", "OPEN_DONE_2", "yes"}, 2, std::nullopt},
        {{"set", "MONEY", "lots"}, 2, std::nullopt},
        {{"set", "OPEN_7", "[1,2]"}, 2, std::nullopt},
        {{"set", "LEVEL_LIST", "[1,2]"}, 0, SaveValue(std::vector<std::int32_t>{1, 2})},
        {{"set", "NOTE", "TRUE"}, 0, SaveValue(true)},
        {{"set", "", "5"}, 2, std::nullopt},
        {{"set", "TWO\nLINES", "5"}, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        // Reads the second and third word of each case, so a new case needs at least three.
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const Result r = Saves(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_FALSE(r.err.empty());
        }
        // Opened after the command has returned and closed at the end of each round, so the next
        // command does not meet this connection.
        SqliteSaveStore store(dir / "saves.db");
        EXPECT_EQ(store.GetValue(c.args[1]), c.stored);
    }
}

TEST_F(SavesCommandTest, ASaveDirThatIsAFileFailsWithAMessage) {
    std::ofstream(dir / "a-file") << "x";
    const Result r = SavesWithoutDir({"list", "--save-dir", (dir / "a-file").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
}
