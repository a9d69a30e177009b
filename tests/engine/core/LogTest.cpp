#include <gtest/gtest.h>

#include "engine/core/Log.h"

TEST(LogTest, CaptureSeesEveryLevelAndRestoresPreviousSink) {
    std::vector<std::string> outer;
    auto previous = Debug::SetSink([&](LogLevel, std::string_view line) { outer.emplace_back(line); });
    {
        LogCapture capture;
        Debug::Log("Prefab null");
        Debug::LogWarning("careful");
        Debug::LogError("broken");
        EXPECT_EQ(capture.Count("Prefab null"), 1);
        EXPECT_TRUE(capture.Contains("brok"));
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    Debug::Log("after");
    Debug::SetSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}
