/*
 * Runs the plainest actions on a Stage and steps its clock by hand, so that the moment an action
 * ends can be checked. The integer handed to `run` counts end callbacks: it proves that an action
 * ended, and that it did not end a second time.
 */
#include <gtest/gtest.h>

#include "actions_support.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "presentation/actions/vexa_action.h"

using namespace VexaCustomAction;
using actions_testing::Stage;

namespace {

struct Pinged : engine::Component {
    std::vector<int> got;
    void onPing(int v) { got.push_back(v); }
};

void registerPinged() {
    // The static's initialiser runs once per process, so calling this from several tests defines
    // the type only once.
    static bool done = [] {
        engine::reflect::define<Pinged>("ActionsTest::Pinged").method("onPing", &Pinged::onPing);
        return true;
    }();
    (void)done;
}

}  // namespace

TEST(ActionBase, CallFuncCallsBackOnceInItsFirstStep) {
    Stage s;
    std::vector<int> order;
    int ends = 0;
    s.run(CallFunc::create({[&] { order.push_back(1); }, [&] { order.push_back(2); }}), &ends);
    s.step(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ends, 1);
    s.step(0.1f);
    EXPECT_EQ(order.size(), 2u);
}

TEST(ActionBase, CallFuncMessagesScriptsAndSceneObjectsOnly) {
    registerPinged();
    Stage s;
    auto& receiver = engine::SceneObject::create("Receiver");
    auto& pinged = receiver.addComponent<Pinged>();
    auto& sprite = receiver.addComponent<engine::SpriteRenderer>();
    auto material = std::make_shared<engine::Material>();
    s.runner.runAction({CallFunc::create(&pinged, "onPing", 1), CallFunc::create(&receiver, "onPing", 2),
                        CallFunc::create(&sprite, "onPing", 3),
                        CallFunc::create(material.get(), "onPing", 4)});
    s.step(0.1f);
    // Sorted so that the check does not depend on the order in which the runner steps the four
    // actions.
    std::sort(pinged.got.begin(), pinged.got.end());
    EXPECT_EQ(pinged.got, (std::vector<int>{1, 2}))
        << "a built-in component or a plain object receives nothing";
}

TEST(ActionBase, DelaysEndOnTheirOwnClockAndForeverNeverDoes) {
    Stage s;
    int quick = 0, clocked = 0, forever = 0;
    s.run(DelayTime::create(0), &quick);
    auto own = DelayTime::create(1);
    // This source gives 0.5 on each step whatever the stage passes, so one second takes two steps
    // even though each stage step is 0.01.
    own->setCustomDeltaTime([] { return 0.5f; });
    s.run(own, &clocked);
    auto never = DelayTime::createForever();
    s.run(never, &forever);
    EXPECT_FLOAT_EQ(never->getTime(), -1);
    s.step(0.01f);
    EXPECT_EQ(quick, 1);
    EXPECT_EQ(clocked, 0);
    s.step(0.01f);
    EXPECT_EQ(clocked, 1) << "two steps of its own half-second source";
    s.step(100);
    EXPECT_EQ(forever, 0);
    s.runner.stopAllAction(false);
    EXPECT_EQ(s.runner.actionCount(), 0u);
}

TEST(ActionBase, ResetTimeReturnsToTheFirstRun) {
    Stage s;
    auto delay = DelayTime::create(0.2f);
    delay->loop(3);
    s.run(delay);
    s.step(0.25f);
    EXPECT_TRUE(delay->IsDone);
    // Pretends that two of the three loops are used up, so the reset has to restore the count as
    // well as the time.
    delay->_currentLoop = 1;
    delay->resetTime();
    EXPECT_FALSE(delay->IsDone);
    EXPECT_EQ(delay->_currentTime, 0);
    EXPECT_EQ(delay->_currentLoop, 3);
}
