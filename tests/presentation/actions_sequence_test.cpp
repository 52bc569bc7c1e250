#include <gtest/gtest.h>

#include "actions_support.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"

using namespace VexaCustomAction;
using actions_testing::Stage;
using engine::Vector3;

TEST(Sequences, DelayThenCallCostOneStepEachAndTheSequenceOneMore) {
    Stage s;
    int calls = 0, ends = 0;
    auto delay = DelayTime::create(1);
    auto call = CallFunc::create([&] { ++calls; });
    s.run(Sequences::create({delay, call}), &ends);
    s.step(0.25f, 3);
    EXPECT_FALSE(delay->IsDone);
    s.step(0.25f);  // 4
    EXPECT_TRUE(delay->IsDone);
    EXPECT_EQ(calls, 0);
    s.step(0.25f);  // 5
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ends, 0);
    s.step(0.25f);  // 6
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(calls, 1);
}

TEST(Sequences, ASecondMoveStartsWhereTheFirstEnded) {
    Stage s;
    auto second = VexaMove::to({2, 2, 0}, 1, true);
    s.run(Sequences::create({VexaMove::to({2, 0, 0}, 1, true), second}));
    s.step(1);  // the first arrives
    s.step(0.5f);
    EXPECT_EQ(second->_from, Vector3(2, 0, 0));
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(2, 1, 0));
}

TEST(Sequences, LoopReplaysAFromChildAndReReadsAToChild) {
    {  // FROM first child: not set up again, so the second run starts from its given start.
        Stage a;
        auto fromChild = VexaMove::to({1, 0, 0}, 0.5f, true);
        fromChild->from({-1, 0, 0});
        auto once = Sequences::create({fromChild});
        once->loop(2);
        a.run(once);
        a.step(0.5f);  // first run ends
        a.step(0.5f);  // the sequence turns over
        a.step(0.25f);
        EXPECT_EQ(a.object.transform().localPosition(), Vector3(0, 0, 0));
    }
    // TO first child: the object is read again when the second run starts.
    Stage b;
    auto toChild = VexaMove::to({1, 0, 0}, 0.5f, true);
    auto twice = Sequences::create({toChild});
    twice->loop(2);
    b.run(twice);
    b.step(0.5f);
    b.object.transform().setLocalPosition({3, 0, 0});
    b.step(0.5f);
    EXPECT_EQ(toChild->_from, Vector3(3, 0, 0));
    b.step(0.25f);
    EXPECT_EQ(b.object.transform().localPosition(), Vector3(2, 0, 0));
}

TEST(Sequences, NestedSequenceAndAChildDoneBeforeTheStart) {
    Stage s;
    int calls = 0, ends = 0;
    auto skipped = CallFunc::create([&] { calls += 100; });
    skipped->IsDone = true;
    auto inner = Sequences::create({CallFunc::create([&] { ++calls; })});
    s.run(Sequences::create({skipped, inner}), &ends);
    s.step(0.1f);  // skipped passed over, inner steps its call
    EXPECT_EQ(calls, 1);
    s.step(0.1f);  // inner finishes
    EXPECT_TRUE(inner->IsDone);
    EXPECT_EQ(ends, 0);
    s.step(0.1f);  // the outer one finishes a step later
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(calls, 1);
}

TEST(Sequences, EmptyOrLoopLessSequencesFinishAtOnce) {
    auto noLoops = Sequences::create({CallFunc::create([] { FAIL() << "must not run"; })});
    noLoops->loop(0);
    for (auto seq : {Sequences::create({}), Sequences::create(), noLoops}) {
        Stage s;
        int ends = 0;
        s.run(seq, &ends);
        s.step(0.1f);
        EXPECT_EQ(ends, 1);
    }
}

TEST(Sequences, MissingChildrenAreSkippedAndTheNextOneStartsFresh) {
    Stage s;
    int ends = 0;
    auto move = VexaMove::to({1, 1, 0}, 0.5f, true);
    s.run(Sequences::create({nullptr, VexaMove::to({1, 0, 0}, 0.5f, true), nullptr, nullptr, move}), &ends);
    s.step(0.5f);  // the first present child runs in the first step
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(1, 0, 0));
    s.step(0.25f);  // two missing entries skipped; the move reached reads the object now
    EXPECT_EQ(move->_from, Vector3(1, 0, 0));
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(1, 0.5f, 0));
    s.step(0.25f, 2);
    EXPECT_EQ(ends, 1);
}

TEST(Sequences, OnlyMissingChildrenFinishAtOnce) {
    Stage gaps;
    int only = 0;
    gaps.run(Sequences::create({nullptr, nullptr}), &only);
    gaps.step(0.1f);
    EXPECT_EQ(only, 1);
}

TEST(Sequences, ChildrenStepOnTheSequencesOwnClock) {
    Stage s;
    auto delay = DelayTime::create(1);
    delay->setCustomDeltaTime([] { return 100.0f; });  // never asked inside a sequence
    auto seq = Sequences::create({delay});
    seq->setCustomDeltaTime([] { return 0.5f; });
    s.run(seq);
    s.step(0.01f);
    EXPECT_FALSE(delay->IsDone);
    s.step(0.01f);
    EXPECT_TRUE(delay->IsDone);
    EXPECT_FLOAT_EQ(seq->getTime(), 1);
}
