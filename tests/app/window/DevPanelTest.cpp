#include <gtest/gtest.h>

#include "app/window/DevPanel.h"
#include "platform/memory/MemorySaveStore.h"

namespace {

TEST(DevPanel, AnEditKeepsTheKeysTypeAndNamesWhatIsWrong) {
    MemorySaveStore store;
    store.SetInt("MONEY", 50);
    store.SetBool("OPEN_3", false);

    struct Case {
        const char* key;
        const char* text;
        std::optional<SaveValue> stored; // after the edit
        const char* problemMentions;     // empty: accepted
    };
    const Case cases[] = {
        {"MONEY", "120", SaveValue(int32_t{120}), ""},
        {"MONEY", "lots", SaveValue(int32_t{120}), "MONEY"}, // refused; the last good value stays
        {"MONEY", "true", SaveValue(int32_t{120}), "MONEY"}, // an int key stays an int
        {"OPEN_3", "true", SaveValue(true), ""},
        {"NOTE", "\"hello\"", SaveValue(std::string("hello")), ""}, // a new key takes the type its text has
        {"LEVEL", "[1,2]", SaveValue(std::vector<int32_t>{1, 2}), ""},
        {"", "5", std::nullopt, "name"},
    };
    for (const Case& c : cases) {
        const std::string problem = DevPanel::ApplyEdit(store, c.key, c.text);
        if (*c.problemMentions == '\0')
            EXPECT_EQ(problem, "") << c.key << " = " << c.text;
        else
            EXPECT_NE(problem.find(c.problemMentions), std::string::npos)
                << c.key << " = " << c.text << ": " << problem;
        if (*c.key != '\0') {
            EXPECT_EQ(store.GetValue(c.key), c.stored) << c.key << " = " << c.text;
        }
    }
}

} // namespace
