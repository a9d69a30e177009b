/*
 * Checks the amounts that float up over the world when money is earned or paid. Show() either adds
 * to a text already rising for the same source or starts another, taking a finished one if it can.
 * The tests step the world by fractions of the text's own constants, so they hold if those timings
 * are tuned.
 */
#include <gtest/gtest.h>

#include "engine/visual/Label.h"
#include "game/core/FloatingText.h"
#include "tests/support/HeadlessWorld.h"

namespace {
class FloatingTextTest : public ::testing::Test, public HeadlessWorld {
protected:
    // A finished text is switched off, not destroyed, and this search passes over it, so an empty
    // result means none is on screen.
    [[nodiscard]] std::vector<FloatingText*> Texts() { return world.GetScene().FindObjectsOfType<FloatingText>(); }
};
} // namespace

TEST_F(FloatingTextTest, AnAmountRisesFadesAndGoes) {
    FloatingText* text = FloatingText::Show(world, Vector3(1, 2, 3), 25, 7);
    ASSERT_NE(text, nullptr);
    const Label* label = text->GetComponent<Label>();
    EXPECT_EQ(label->text, "+25");
    // The three runs reach 0.4, 0.8 and 1.1 lifetimes: fully opaque, fading, then gone.
    world.RunFor(FloatingText::Lifetime * 0.4, kFrame);
    EXPECT_GT(text->GetTransform().Position().y, 2.0f);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f) << "fully there while it can be read";
    world.RunFor(FloatingText::Lifetime * 0.4, kFrame);
    EXPECT_LT(label->color.a, 1.0f);
    world.RunFor(FloatingText::Lifetime * 0.3, kFrame);
    EXPECT_TRUE(Texts().empty());
}

// A quick run of pick-ups from one source adds up in one text; another source, a payment,
// or a pick-up after a pause gets its own.
TEST_F(FloatingTextTest, AQuickRunFromOneSourceAddsUpAndAnythingElseStandsApart) {
    FloatingText* first = FloatingText::Show(world, Vector3(0), 5, 1);
    for (int i = 0; i < 3; ++i) {
        // Each show comes half a merge window after the last, and the third is 1.5 windows after
        // the first. It still merges, so the window is counted from the latest amount: 5 + 3 * 5 =
        // 20.
        world.RunFor(FloatingText::MergeSeconds * 0.5, kFrame);
        EXPECT_EQ(FloatingText::Show(world, Vector3(0, 0, static_cast<float>(i)), 5, 1), first);
    }
    EXPECT_EQ(first->GetComponent<Label>()->text, "+20");
    EXPECT_EQ(first->GetTransform().Position().z, 2.0f) << "rises again from the latest place";
    FloatingText* other = FloatingText::Show(world, Vector3(0), 5, 2);
    FloatingText* paid = FloatingText::Show(world, Vector3(0), 5, 1, true);
    EXPECT_NE(other, first);
    EXPECT_NE(paid, first);
    EXPECT_EQ(paid->GetComponent<Label>()->text, "-5");
    world.RunFor(FloatingText::MergeSeconds + 0.05, kFrame);
    EXPECT_NE(FloatingText::Show(world, Vector3(0), 5, 1), first);
    EXPECT_EQ(FloatingText::Show(world, Vector3(0), 0, 3), nullptr) << "nothing to show";
    // The four are first, other, paid and the one shown after the pause; the zero amount added
    // none.
    EXPECT_EQ(Texts().size(), 4u);
}

// A finished text is kept switched off and the next amount reuses it, shown afresh.
TEST_F(FloatingTextTest, AFinishedTextIsReusedForTheNextAmountAsANewOne) {
    // A payment is finished first and an earning shown next, so a sign, name or amount left over
    // from the old use would show up below.
    FloatingText* paid = FloatingText::Show(world, Vector3(0), 50, 1, true);
    world.RunFor(FloatingText::Lifetime + 0.1, kFrame);
    ASSERT_TRUE(Texts().empty());
    FloatingText* earned = FloatingText::Show(world, Vector3(4, 0, 0), 5, 2);
    EXPECT_EQ(earned, paid) << "the switched-off text is taken again";
    EXPECT_TRUE(earned->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(earned->Amount(), 5) << "not added to the finished amount";
    EXPECT_FALSE(earned->Paid());
    EXPECT_EQ(earned->GetComponent<Label>()->text, "+5");
    EXPECT_EQ(earned->GetComponent<Label>()->color.a, 1.0f);
    EXPECT_EQ(earned->GetGameObject().Name(), "Earned");
    EXPECT_EQ(earned->GetTransform().Position().x, 4.0f);
    world.RunFor(FloatingText::Lifetime * 0.4, kFrame);
    EXPECT_GT(earned->GetTransform().Position().y, 0.0f) << "it rises again from where it was shown";
    EXPECT_NE(FloatingText::Show(world, Vector3(0), 5, 3), earned) << "a text on screen is not taken";
}
