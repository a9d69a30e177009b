/*
 * Checks how CommandLine turns a list of words into values, switches, free words, help text or a
 * refusal. Three of the tests go through one helper struct, whose Parse registers its options with
 * callbacks that write into the struct's own fields and hands back the text from
 * CommandLine::Parse, empty when nothing was refused. The last test builds its own line because it
 * also collects free words. Each case starts from new objects, so no value carries over to the
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// A command with one checked value, one plain value and a switch, as the clinic commands use them.
struct Words {
    int count = 0;
    std::string name;
    bool loud = false;
    std::string help;

    std::string Parse(const std::vector<std::string>& words) {
        CommandLine line("clinic test", "A command for the test.");
        line.Value("--count", "N", "how many", [this](const std::string& v) {
            // The empty check has to be there: find_first_not_of finds nothing in "", so an empty
            // value would pass as digits and std::stoi would throw. A sign is refused too, so "-5"
            // never reaches count.
            if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
                return std::string("--count needs a whole number");
            count = std::stoi(v);
            return std::string();
        });
        line.Value("--name", "TEXT", "what to call it", [this](const std::string& v) {
            name = v;
            return std::string();
        });
        line.Flag("--loud", "say it loudly", [this] { loud = true; });
        return line.Parse(words, help);
    }
};

TEST(CommandLine, ReadsValuesAndSwitchesInLineOrder) {
    Words w;
    EXPECT_EQ(w.Parse({"--count", "2", "--loud", "--name", "a", "--count", "5"}), "");
    EXPECT_EQ(w.count, 5) << "the later value wins";
    EXPECT_EQ(w.name, "a");
    EXPECT_TRUE(w.loud);
    EXPECT_TRUE(w.help.empty());
}

TEST(CommandLine, RefusalsNameWhatIsWrong) {
    const struct {
        std::vector<std::string> words;
        // Only a part of the message to look for, so the wording around it may change freely.
        const char* says;
    } cases[] = {
        {{"--count", "x"}, "--count needs a whole number"},
        {{"--count", "x", "--count", "y1"}, "--count needs a whole number"}, // the first refusal
        {{"--count"}, "--count"},                                            // no value at all
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
    };
    for (const auto& c : cases) {
        Words w;
        const std::string problem = w.Parse(c.words);
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.words.front() << ": " << problem;
    }
}

TEST(CommandLine, HelpListsEveryOptionAndChecksNothingElse) {
    Words w;
    // The count callback would refuse "x", yet the result is empty: help wins even when it stands
    // after a bad value.
    EXPECT_EQ(w.Parse({"--count", "x", "--help"}), "");
    for (const char* part : {"clinic test", "--count N", "how many", "--name TEXT", "--loud", "say it loudly"})
        EXPECT_NE(w.help.find(part), std::string::npos) << part;
}

TEST(CommandLine, WordsComeInLineOrderAndOneDashMakesNoOption) {
    const struct {
        std::vector<std::string> line;
        std::vector<std::string> words;
        std::string name;
    } cases[] = {
        {{"set", "--name", "a", "KEY", "-5"}, {"set", "KEY", "-5"}, "a"},
        {{"-x", "--name", "-y"}, {"-x"}, "-y"}, // a value may start with one dash too
        {{"--", "--name", "b", "-h"}, {"--name", "b", "-h"}, ""},
    };
    // In the third case "--" ends the options, so "--name" and "b" arrive as plain words, name
    // stays empty and "-h" asks for no help.
    for (const auto& c : cases) {
        std::vector<std::string> words;
        std::string name;
        std::string help;
        CommandLine line("clinic test", "A command for the test.");
        line.Value("--name", "TEXT", "what to call it", [&name](const std::string& v) {
            name = v;
            return std::string();
        });
        // Parse fills this vector, so it must outlive the call.
        line.Words("WORDS", "what to do", words);
        EXPECT_EQ(line.Parse(c.line, help), "") << ::testing::PrintToString(c.line);
        EXPECT_EQ(words, c.words) << ::testing::PrintToString(c.line);
        EXPECT_EQ(name, c.name) << ::testing::PrintToString(c.line);
        EXPECT_TRUE(help.empty());
    }
}

} // namespace
