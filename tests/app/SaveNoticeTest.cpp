// While the save store cannot save, the game says so on screen, and why; the sim report
// counts every write that missed lasting storage.
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "app/SimReport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/memory/MemorySaveStore.h"
#include "tests/support/HeadlessGame.h"

namespace {
// Gives back the first matching label, or an empty string when none matches, so a test can check
// for silence by comparing with "".
std::string NoticeLine(GameHost& host) {
    for (const Text* text : host.GetWorld().GetScene().FindObjectsOfType<Text>(false))
        if (text->text.find("not being saved") != std::string::npos) return text->text;
    return {};
}
} // namespace

TEST(SaveNotice, SaysOnScreenThatProgressIsNotSavedAndWhyAndGoesWhenSavingAgain) {
    GameHost host(HeadlessGame::Options("Loading"));
    ASSERT_TRUE(host.Start());
    HeadlessGame::Frames(host, 1);
    EXPECT_EQ(NoticeLine(host), "") << "nothing while the store saves";

    // The pointer is borrowed from the host, and the cast holds only while the headless platform
    // uses the in-memory store.
    auto* store = dynamic_cast<MemorySaveStore*>(host.Platform().saveStore.get());
    ASSERT_NE(store, nullptr);
    store->SimulateTrouble(SaveTrouble::DiskFull);
    HeadlessGame::Frames(host, 1);
    EXPECT_NE(NoticeLine(host).find("the disk is full"), std::string::npos) << NoticeLine(host);
    // Two failed writes to one key count as 2, because writes are counted and not keys.
    store->SetInt("MONEY", 70);
    store->SetInt("MONEY", 80);
    EXPECT_EQ(SimReport().Summary(host.GetWorld())["save_write_failures"], 2);

    // The notice follows the store on the next frame, so one must pass before reading it.
    store->SimulateTrouble(SaveTrouble::None);
    HeadlessGame::Frames(host, 1);
    EXPECT_EQ(NoticeLine(host), "");
}
