/*
 * Checks the text, level and number of lines the Debug calls write, by putting a sink in their
 * way: either a lambda given to SetSink or a LogCapture, which takes the lines until its scope
 * ends. The sink and the minimum level outlast a single test, so a test that changes them sets
 * them back before it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

TEST(LogTest, CaptureSeesEveryLevelAndRestoresPreviousSink) {
    std::vector<std::string> outer;
    auto previous = Debug::SetSink([&](LogLevel, std::string_view line) { outer.emplace_back(line); });
    {
        // Replaces the outer sink for this block, so the three lines below never reach outer,
        // which ends up with "after" alone.
        LogCapture capture;
        Debug::Log("Prefab null");
        Debug::LogWarning("careful");
        Debug::LogError("broken");
        EXPECT_EQ(capture.Count("Prefab null"), 1);
        EXPECT_TRUE(capture.Contains("brok"));
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    Debug::Log("after");
    // Restored before the ASSERT, which may return early: the lambda refers to outer and must not
    // stay installed once outer is gone.
    Debug::SetSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

// The formatted calls must write exactly the text the concatenated lines wrote before them:
// std::to_string for numbers, the six decimals of a float among them.
TEST(LogTest, FormattedLinesKeepTheTextOfTheirValues) {
    const std::string name = "Nurse";
    const std::string_view view = "room 3";
    // Six decimals give 0.007812, not 0.007813.
    const float tie = 0.0078125f; // halfway between two sixth decimals: rounded to even
    const size_t count = 18;
    struct Case {
        std::function<void()> write;
        std::string expected;
    };
    // Braces are read only when arguments follow: with one, {{kept}} becomes {kept}; with none,
    // the text goes out untouched.
    const std::vector<Case> cases = {
        {[&] { Debug::Log("{} on '{}'", 7, name); }, "7 on '" + name + "'"},
        {[&] { Debug::Log("{} in {}", -3, view); }, std::to_string(-3) + " in room 3"},
        {[] { Debug::Log("{} zones, {}", size_t{18}, -9000000000LL); },
         std::to_string(count) + " zones, " + std::to_string(-9000000000LL)},
        {[] { Debug::Log("scale {:.6f}", 0.25f); }, "scale " + std::to_string(0.25f)},
        {[&] { Debug::Log("tie {:.6f}", tie); }, "tie " + std::to_string(tie)},
        {[] { Debug::Log("big {:.6f}", 12345.678901234); }, "big " + std::to_string(12345.678901234)},
        {[] { Debug::Log("zero {:.6f}", -0.0f); }, "zero " + std::to_string(-0.0f)},
        {[] { Debug::Log("tiny {:.6f}", 1e-9); }, "tiny " + std::to_string(1e-9)},
        {[] { Debug::Log("{}", "a C string"); }, "a C string"},
        {[] { Debug::Log("braces {{kept}} around {}", 1); }, "braces {kept} around 1"},
        {[] { Debug::Log("as it stands: {} {{}}"); }, "as it stands: {} {{}}"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so exactly one line is expected and Lines()[0] belongs to
        // this case.
        LogCapture capture;
        c.write();
        ASSERT_EQ(capture.Lines().size(), 1u) << c.expected;
        EXPECT_EQ(capture.Lines()[0], c.expected);
    }
}

TEST(LogTest, FormattedLinesKeepTheirLevel) {
    std::vector<LogLevel> levels;
    std::vector<std::string> lines;
    auto previous = Debug::SetSink([&](LogLevel level, std::string_view line) {
        levels.push_back(level);
        lines.emplace_back(line);
    });
    Debug::Log("info {}", 1);
    Debug::LogWarning("warning {}", 2);
    Debug::LogError("error {}", 3);
    Debug::Write(LogLevel::Warning, "written {}", 4);
    Debug::SetSink(std::move(previous));
    EXPECT_EQ(levels, (std::vector<LogLevel>{LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Warning}));
    // The level reaches a sink as its own argument; the "warning: " prefix seen on stderr is not
    // part of the line.
    EXPECT_EQ(lines, (std::vector<std::string>{"info 1", "warning 2", "error 3", "written 4"}));
}

namespace {
// Counts how often a line asks for its text, to see which lines are formatted at all.
struct CountedValue {
    // A pointer, because format gets the value as const yet must raise the test's counter.
    int* formats;
};
} // namespace

template <> struct fmt::formatter<CountedValue> {
    // Consumes nothing, so only a plain {} fits this type.
    constexpr auto parse(fmt::format_parse_context& context) { return context.begin(); }
    auto format(const CountedValue& value, fmt::format_context& context) const {
        ++*value.formats;
        return fmt::format_to(context.out(), "counted");
    }
};

// Headless sims drop lines below Warning; building their text would be work for nobody.
TEST(LogTest, ALineBelowTheMinimumLevelIsNotFormattedUnlessASinkListens) {
    int formats = 0;
    Debug::SetMinimumLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    Debug::Log("dropped {}", CountedValue{&formats});
    Debug::LogWarning("kept {}", CountedValue{&formats});
    const std::string written = testing::internal::GetCapturedStderr();
    // One, from the warning alone. EXPECT rather than ASSERT, so a failure still reaches the level
    // reset below.
    EXPECT_EQ(formats, 1);
    EXPECT_EQ(written, "warning: kept counted\n");
    {
        LogCapture capture; // a sink hears every level
        Debug::Log("heard {}", CountedValue{&formats});
        EXPECT_EQ(capture.Count("heard counted"), 1);
    }
    Debug::SetMinimumLevel(LogLevel::Info);
    // The captured Info line added the second, though the minimum was still Warning.
    EXPECT_EQ(formats, 2);
}
