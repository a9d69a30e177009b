/*
 * Checks tweens and sequences by running a world in fixed frames and comparing object state with
 * values worked out by hand. Each factory call hands back a Tween handle whose chained calls set
 * ease, delay, loops and callbacks, while the TweenManager added to the world moves the values on
 * each tick. The manager must therefore exist before a tween is created. Sequences put tweens,
 * pauses and callbacks on one timeline and end as a whole. End values are compared exactly, values
 * along the way with a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    // `world` is declared first because the manager is added to it here, and `box` is then created
    // in its scene. The world owns the manager; the fixture keeps just a reference.
    TweenTest() : manager(world.AddSystem(std::make_unique<TweenManager>())) {}

    Transform& Make(const std::string& name) { return world.GetScene().CreateGameObject(name)->GetTransform(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }

    World world;
    TweenManager& manager;
    Transform& box = Make("box");
};

TEST_F(TweenTest, JumpLandsExactlyOnItsEndAndPeaksAtJumpPowerAboveTheLine) {
    box.SetPosition({1.0f, 0.5f, -2.0f});
    const Vector3 end{4.0f, 0.5f, 3.0f};
    Tween::Jump(box, end, 2.0f, 1, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.Tick(kFrame);
        // Start and end both have y = 0.5, so the straight line is flat and subtracting 0.5 leaves
        // the height of the hop alone.
        peak = std::max(peak, box.Position().y - 0.5f);
    }
    EXPECT_EQ(box.Position(), end);
    EXPECT_NEAR(peak, 2.0f, 0.01f);
}

TEST_F(TweenTest, LocalJumpsWithSeveralHopsTouchTheLineBetweenThem) {
    box.SetLocalPosition({0.0f, 0.0f, 0.0f});
    // Two hops share one second while the line climbs from 0 to 1. At 0.5 s the hop height is 0,
    // leaving 0.5; at 0.75 s the line is at 0.75 and the second hop adds its full 1.0.
    Tween::LocalJump(box, {0.0f, 1.0f, 0.0f}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    Frames(30); // halfway: between the two hops, on the straight line
    EXPECT_NEAR(box.LocalPosition().y, 0.5f, 1e-3f);
    Frames(15); // top of the second hop
    EXPECT_NEAR(box.LocalPosition().y, 0.75f + 1.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(box.LocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
}

TEST_F(TweenTest, PropertyTweensSetExactlyTheirEndValues) {
    Transform& parent = Make("parent");
    parent.SetPosition({1.0f, 2.0f, 3.0f});
    Transform& child = Make("child");
    child.SetParent(&parent);
    const Vector3 target{0.3f, -7.1f, 2.9f};
    const Quaternion turned = Math::Euler({10.0f, 123.0f, -40.0f});

    Tween::Move(box, target, 0.7f);
    Tween::LocalMove(child, target, 0.7f);
    // The parent is scaled while its child is tweened. The child's tweens write local values, so
    // the parent's change must not disturb them.
    Tween::Scale(parent, 0.5f, 0.7f);
    Tween::LocalRotate(child, turned, 0.7f).SetEase(Ease::OutBack);
    Frames(42);

    EXPECT_EQ(box.Position(), target);
    EXPECT_EQ(child.LocalPosition(), target);
    EXPECT_EQ(parent.LocalScale(), Vector3(0.5f));
    EXPECT_LT(Math::Angle(child.LocalRotation(), turned), 1e-3f);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

// From 350 to 10 degrees the short way is 20 degrees through zero, so frame 30 of 60 must face
// zero and the turn stays within 10 degrees of it. Interpolating the raw angles would pass through
// 180.
TEST_F(TweenTest, RotationTakesTheShortestWay) {
    box.SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    Tween::LocalRotate(box, Vector3(0.0f, 10.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    float farthestFromZero = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.Tick(kFrame);
        farthestFromZero = std::max(farthestFromZero, Math::Angle(box.LocalRotation(), Math::Identity()));
        if (i == 29) {
            EXPECT_LT(Math::Angle(box.LocalRotation(), Math::Identity()), 0.1f);
        }
    }
    EXPECT_LE(farthestFromZero, 10.01f); // never swings through 180
    EXPECT_NEAR(box.LocalEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0.0f;
    Tween::Value(world, 0.0f, 100.0f, 1.0f, [&](float v) { value = v; });
    Frames(30);
    // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75, hence 75 of 100.
    EXPECT_NEAR(value, 75.0f, 0.01f);
    Frames(30);
    EXPECT_EQ(value, 100.0f);
}

TEST_F(TweenTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it covers the curves up to OutElastic; one placed after it
    // would need the bound moved.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
        // Catches a curve that reaches 1 only because the last point is forced to it.
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 0.999f), 1.0f, 0.02f); // no jump at the end
    }
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_NEAR(Easing::Evaluate(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
}

TEST_F(TweenTest, IntValueCountsThroughWholeNumbers) {
    std::vector<int> seen;
    Tween::ValueInt(world, 0, 5, 0.5f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Frames(30);
    // The tween runs for 30 frames but reports six numbers, so the callback is called when the
    // whole number changes and not on each frame.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TweenTest, OnCompleteRunsOnceAfterTheEndValueInTheFrameTheDurationElapses) {
    int calls = 0;
    Vector3 seenAtCallback{0.0f};
    Tween::Move(box, {5.0f, 0.0f, 0.0f}, 0.5f).OnComplete([&] {
        ++calls;
        seenAtCallback = box.Position();
    });
    Frames(29);
    EXPECT_EQ(calls, 0);
    world.Tick(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenAtCallback, Vector3(5.0f, 0.0f, 0.0f));
    Frames(10);
    EXPECT_EQ(calls, 1);
}

// The start value is read when the delay ends. Halfway from the moved position 1 to 2 is 1.5; a
// start read at creation, 0, would give 1.0 there.
TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    Tween tween = Tween::LocalMove(box, {2.0f, 0.0f, 0.0f}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(15);
    box.SetLocalPosition({1.0f, 0.0f, 0.0f}); // moved by someone else while the tween waits
    Frames(15);
    EXPECT_EQ(box.LocalPosition().x, 1.0f);
    Frames(30);
    EXPECT_NEAR(box.LocalPosition().x, 1.5f, 1e-3f);
    EXPECT_TRUE(tween.IsPlaying());
    Frames(30);
    EXPECT_EQ(box.LocalPosition().x, 2.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillStopsQuietlyAndKillWithCompleteFinishesAtOnce) {
    int calls = 0;
    Tween stopped = Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++calls; });
    Frames(30);
    const float where = box.LocalPosition().x;
    // A plain Kill leaves the value where it is and skips OnComplete. Kill(true) further down sets
    // the end value and runs the callback.
    stopped.Kill();
    Frames(60);
    EXPECT_EQ(box.LocalPosition().x, where);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(stopped.IsActive());

    Transform& other = Make("other");
    Tween finished = Tween::Scale(other, 3.0f, 1.0f).OnComplete([&] { ++calls; });
    Frames(10);
    finished.Kill(true);
    EXPECT_EQ(other.LocalScale(), Vector3(3.0f));
    EXPECT_EQ(calls, 1);
    finished.Kill(true); // a handle of an ended tween does nothing
    EXPECT_EQ(calls, 1);
}

// A tween's memory goes to the next tween once it is freed; the old handle still reads
// as ended and cannot reach the new tween in its place.
TEST_F(TweenTest, AHandleOfAFreedTweenStaysEndedWhenANewTweenTakesItsPlace) {
    std::vector<Tween> ended;
    for (int i = 0; i < 3; ++i) {
        ended.push_back(Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 0.1f));
        Frames(10);
    }
    int calls = 0;
    Tween live = Tween::LocalMove(box, {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++calls; });
    for (Tween& t : ended) {
        EXPECT_FALSE(t.IsActive());
        // If an old handle reached the tween now using its memory, this would complete `live`
        // early and raise `calls`.
        t.Kill(true);
    }
    EXPECT_TRUE(live.IsActive());
    EXPECT_EQ(calls, 0);
    Frames(70);
    EXPECT_EQ(box.LocalPosition().x, 5.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillTweensOfTargetLeavesOtherObjectsAlone) {
    Transform& other = Make("other");
    Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f);
    Tween::Scale(box, 2.0f, 1.0f);
    Tween keep = Tween::LocalMove(other, {1.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(Tween::KillTweensOf(box.GetGameObject()), 2);
    Frames(60);
    EXPECT_EQ(box.LocalPosition(), Vector3(0.0f));
    EXPECT_EQ(other.LocalPosition(), Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsQuietly) {
    int calls = 0;
    Tween tween = Tween::Jump(box, {3.0f, 0.0f, 0.0f}, 1.0f, 1, 1.0f).OnComplete([&] { ++calls; });
    float counted = 0.0f;
    auto* owner = world.GetScene().CreateGameObject("label")->AddComponent<Component>();
    Tween::Value(*owner, 0.0f, 1.0f, 1.0f, [&](float v) { counted = v; }).OnComplete([&] { ++calls; });
    Frames(10);
    world.GetScene().Destroy(&box.GetGameObject());
    // Destroys just the owning component, not its object, so a value tween must follow the life of
    // the component it was given.
    world.GetScene().Destroy(owner);
    world.Tick(kFrame); // both are freed at the end of this frame
    const float countedBefore = counted;
    Frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(counted, countedBefore);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

// Unlike routines, which end when their object is switched off, a tween depends only on the
// object's existence.
TEST_F(TweenTest, TweensKeepRunningOnAnInactiveObject) {
    Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 0.5f);
    box.GetGameObject().SetActive(false);
    Frames(30);
    EXPECT_EQ(box.LocalPosition(), Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, SequenceAppendsAfterAndJoinsWithThePreviousPart) {
    std::vector<std::string> log;
    Transform& other = Make("other");
    auto seq = Sequence::Create(world);
    // Timeline: the move runs from 0 to 1 s with the scale joined at 0, the pause lasts to 1.25 s,
    // and the second move ends at 1.75 s, where the callback and then the sequence's own
    // OnComplete run. That is 105 frames, the sum of the steps below.
    seq.Append(Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear))
        .Join(Tween::Scale(other, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.emplace_back("scaled"); }))
        .AppendInterval(0.25f)
        .Append(Tween::LocalMove(other, {0.0f, 4.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.emplace_back("callback"); });
    seq.OnComplete([&] { log.emplace_back("done"); });

    Frames(15); // 0.25 s
    EXPECT_NEAR(box.LocalPosition().x, 0.25f, 1e-3f);
    EXPECT_NEAR(other.LocalScale().x, 1.5f, 1e-3f);
    Frames(30); // 0.75 s: the join finished, the first move still goes
    EXPECT_EQ(log, (std::vector<std::string>{"scaled"}));
    EXPECT_EQ(other.LocalScale(), Vector3(2.0f));
    Frames(30); // 1.25 s: the interval is over, the last move has just started
    EXPECT_EQ(box.LocalPosition().x, 1.0f);
    EXPECT_NEAR(other.LocalPosition().y, 0.0f, 1e-3f);
    Frames(15); // 1.5 s
    EXPECT_NEAR(other.LocalPosition().y, 2.0f, 1e-3f);
    Frames(14);
    EXPECT_TRUE(seq.IsActive());
    world.Tick(kFrame); // 1.75 s
    EXPECT_EQ(other.LocalPosition().y, 4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"scaled", "callback", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, CompletingASequenceSetsEveryPartsEndAndRunsItsCallbacks) {
    std::vector<std::string> log;
    auto seq = Sequence::Create(world);
    seq.Append(Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { log.emplace_back("moved"); }))
        .AppendCallback([&] { log.emplace_back("callback"); })
        .Append(Tween::Scale(box, 3.0f, 1.0f));
    seq.OnComplete([&] { log.emplace_back("done"); });
    Frames(3);
    // After 3 frames the scale has not begun, yet completing the sequence still applies its end
    // value. Callbacks run in timeline order, the sequence's own last.
    seq.Kill(true);
    EXPECT_EQ(box.LocalPosition(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(box.LocalScale(), Vector3(3.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"moved", "callback", "done"}));
}

TEST_F(TweenTest, SequenceWhosePartLosesItsObjectEndsQuietly) {
    int calls = 0;
    auto seq = Sequence::Create(world);
    // OnComplete stands outside Append here, so it belongs to the sequence and not to the move.
    seq.Append(Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f)).OnComplete([&] { ++calls; });
    Frames(5);
    world.GetScene().Destroy(&box.GetGameObject());
    Frames(70);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    Transform& other = Make("other");
    Tween victim = Tween::LocalMove(other, {9.0f, 0.0f, 0.0f}, 1.0f);
    Tween follow;
    // This callback runs while the manager is updating its tweens, so both ending one and adding
    // one must work in the middle of that pass.
    Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 0.25f).OnComplete([&] {
        victim.Kill();
        follow = Tween::LocalMove(box, {1.0f, 1.0f, 0.0f}, 0.25f);
    });
    Frames(15);
    EXPECT_TRUE(follow.IsActive());
    EXPECT_FALSE(victim.IsActive());
    const float otherX = other.LocalPosition().x;
    Frames(15);
    EXPECT_EQ(box.LocalPosition(), Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(other.LocalPosition().x, otherX);
}

TEST_F(TweenTest, PunchScaleSwingsAroundTheStartAndSettlesOnIt) {
    box.SetLocalScale(Vector3(2.0f));
    Tween::PunchScale(box, Vector3(0.5f), 0.5f, 10, 1.0f);
    float highest = 0.0f;
    float lowest = 10.0f;
    for (int i = 0; i < 30; ++i) {
        world.Tick(kFrame);
        highest = std::max(highest, box.LocalScale().x);
        lowest = std::min(lowest, box.LocalScale().x);
    }
    EXPECT_GT(highest, 2.1f);
    EXPECT_LT(lowest, 1.9f);
    // The punch of 0.5 around a scale of 2 may not exceed 2.5.
    EXPECT_LE(highest, 2.5f);
    EXPECT_EQ(box.LocalScale(), Vector3(2.0f));
}

TEST_F(TweenTest, YoyoLoopsComeBackAndRestartLoopsRepeat) {
    // Two passes of 0.5 s: at 0.75 s the box is halfway back, at 0.5, and at 1 s it ends on its
    // start value, not on the target.
    Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 0.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    Frames(45);
    EXPECT_NEAR(box.LocalPosition().x, 0.5f, 1e-3f);
    Frames(15);
    EXPECT_EQ(box.LocalPosition().x, 0.0f);

    int calls = 0;
    // A loop count of -1 repeats without end. The 300 frames cover ten passes, and OnComplete does
    // not run between them.
    Tween forever = Tween::Scale(box, 2.0f, 0.5f).SetLoops(-1).OnComplete([&] { ++calls; });
    Frames(300);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, SceneSwitchEndsEveryTween) {
    Tween tween = Tween::LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f);
    // Bound to the world rather than to an object, so the scene reset has to end it as well.
    Tween value = Tween::Value(world, 0.0f, 1.0f, 1.0f, [](float) {});
    world.ResetScene("Next");
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST(TweenNoManagerTest, MissingManagerIsReportedWithTheFix) {
    World world;
    Transform& t = world.GetScene().CreateGameObject("box")->GetTransform();
    LogCapture capture;
    // With no manager the call still returns a handle, so chained setters work on it, but it reads
    // as inactive.
    Tween tween = Tween::Move(t, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(capture.Contains("world.AddSystem(std::make_unique<TweenManager>())"));
}

} // namespace
