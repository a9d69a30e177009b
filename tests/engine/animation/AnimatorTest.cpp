/*
 * Checks how one Animator stores parameters, expires triggers, weighs its layers and answers
 * signals sent by method name. The cases mostly set a value and read it straight back; only the
 * trigger lifetime case ticks the world, since expiry belongs to the animation step. Refused calls
 * are checked through a LogCapture created just before them, and the stored value is read again
 * where it must have survived.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// Sets a trigger in its Update on the frames it is told to, and records what it sees
// after the animation step of every frame.
class TriggerProbe : public Component {
public:
    // Must be set before the first tick, as LateUpdate uses it without a null check.
    Animator* animator = nullptr;
    long fireOnFrame = -1;
    std::vector<bool> seenInLateUpdate;
    void Update() override {
        if (Time().frameCount == fireOnFrame) animator->SetTrigger("RaiseHand");
    }
    // Adds one entry per frame, so with frames counted from 1, frame 2 is at index 1.
    void LateUpdate() override { seenInLateUpdate.push_back(animator->IsTriggerSet("RaiseHand")); }
};

class AnimatorTest : public ::testing::Test {
protected:
    World world{1};
    GameObject* figure = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        world.AddSystem(std::make_unique<AnimationSystem>());
        figure = world.GetScene().CreateGameObject("Patient");
        animator = figure->AddComponent<Animator>();
    }
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesAndUnknownNamesReadAsDefaults) {
    // Nothing is declared on this figure, so the first Set of a name creates the parameter and
    // fixes its type.
    animator->SetBool("Moving", true);
    animator->SetFloat("Movement", 2.5f);
    animator->SetInteger("Seat", 3);
    EXPECT_TRUE(animator->GetBool("Moving"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Movement"), 2.5f);
    EXPECT_EQ(animator->GetInteger("Seat"), 3);
    EXPECT_FALSE(animator->GetBool("ToPedal"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Unknown"), 0.0f);
}

TEST_F(AnimatorTest, UsingAParameterAsAnotherTypeIsLoggedAndIgnored) {
    animator->SetBool("Moving", true);
    LogCapture log;
    animator->SetFloat("Moving", 1.0f);
    EXPECT_TRUE(log.Contains("Animator on 'Patient': SetFloat(\"Moving\"): the parameter is a Bool, not a Float"));
    EXPECT_TRUE(animator->GetBool("Moving"));
}

TEST_F(AnimatorTest, DeclaredParametersTurnUnknownNamesIntoErrors) {
    GameObject* gate = world.GetScene().CreateGameObject("Gate");
    // Kept inactive until the list is filled; otherwise Awake would read an empty declaration.
    gate->SetActive(false);
    auto* declared = gate->AddComponent<Animator>();
    declared->parameters = {{"isOpen", AnimatorParameterType::Bool}};
    gate->SetActive(true); // Awake reads the declaration

    LogCapture log;
    declared->SetBool("isopen", true);
    EXPECT_TRUE(log.Contains("SetBool(\"isopen\"): no such parameter"));
    declared->SetBool("isOpen", true);
    EXPECT_TRUE(declared->GetBool("isOpen"));
    // One line in all: the misspelt name was reported, and the declared one passed silently.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AnimatorTest, TriggerIsSeenForTheRestOfItsFrameAndExpiresInTheNextAnimationStep) {
    auto* probe = figure->AddComponent<TriggerProbe>();
    probe->animator = animator;
    probe->fireOnFrame = 2;
    // Frame 2 sets the trigger in Update and LateUpdate still sees it; the animation step of frame
    // 3 clears it before that frame's LateUpdate.
    for (int i = 0; i < 4; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_EQ(probe->seenInLateUpdate, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(animator->TriggerCount("RaiseHand"), 1);
    EXPECT_EQ(animator->LastTrigger(), "RaiseHand");
    EXPECT_NEAR(animator->LastTriggerTime(), 2.0 / 60.0, 1e-6); // float frame times add up in double
}

TEST_F(AnimatorTest, ConsumingATriggerClearsItOnceButCountsStay) {
    animator->SetTrigger("Drink");
    // A second Set before anyone consumes the trigger leaves one pending flag, though the count
    // rises to 2.
    animator->SetTrigger("Drink");
    EXPECT_TRUE(animator->ConsumeTrigger("Drink"));
    EXPECT_FALSE(animator->ConsumeTrigger("Drink"));
    EXPECT_EQ(animator->TriggerCount("Drink"), 2);
    EXPECT_EQ(animator->TriggerCount("Idle"), 0);

    animator->SetTrigger("Idle");
    // Reset drops the pending flag but not the history, so the count stays 1.
    animator->ResetTrigger("Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Idle"));
    EXPECT_EQ(animator->TriggerCount("Idle"), 1);
}

TEST_F(AnimatorTest, LayerWeightsDefaultClampAndRefuseNegativeIndices) {
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.0f);
    animator->SetLayerWeight(2, 0.4f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.4f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    // Setting layer 2 makes layers 0 to 2 exist, and the skipped layer 1 weighs 0.
    EXPECT_EQ(animator->LayerCount(), 3);
    animator->SetLayerWeight(2, 1.5f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 1.0f);

    LogCapture log;
    animator->SetLayerWeight(-1, 1.0f);
    EXPECT_TRUE(log.Contains("SetLayerWeight(-1): layer indices start at 0"));
}

TEST_F(AnimatorTest, DesignerBindingsReachTriggersByName) {
    // The last argument names the sender and becomes the prefix of the log line when no component
    // accepts the method.
    EXPECT_TRUE(SendSignal(figure, "SetTrigger", "Sit", "test"));
    EXPECT_TRUE(animator->IsTriggerSet("Sit"));
    EXPECT_EQ(animator->TriggerCount("Sit"), 1);

    LogCapture log;
    EXPECT_FALSE(SendSignal(figure, "Dance", "", "test"));
    EXPECT_TRUE(log.Contains("test: no component on 'Patient' has a method 'Dance'"));
}

} // namespace
