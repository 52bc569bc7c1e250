/*
 * Tests the animator's state machine and the skeleton animation on small controllers and data
 * built in code, plus one skeleton from the content pack. Tests add components to objects in a
 * World, step it by fixed times and compare the state, event texts, positions, pixels or materials
 * that result. Most expectations rest on counting steps, so a changed step length or count moves
 * the frame in which a transition or event falls. The log sink and the resource root belong to the
 * process, and tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace engine;

namespace {

// Eight steps make one second and four make half a second, with no rounding error to push an event
// or a state's end into a neighbouring step.
constexpr float Frame = 0.125f;  // exact in binary, so state times land on their marks

// Offers one handler for each kind of argument: the whole event, its text, its whole number, or
// nothing. The calls are written down as text, so a single comparison checks order and arguments
// together.
struct Receiver : Component {
    std::vector<std::string> got;
    void onHit(AnimationEvent e) {
        got.push_back("hit " + e.stringParameter + " @" + std::to_string(e.time));
    }
    void onText(std::string s) { got.push_back("text " + s); }
    void onCount(int n) { got.push_back("count " + std::to_string(n)); }
    void onPing() { got.push_back("ping"); }
};

// Has an "onHit" like Receiver's but without a parameter, so one event has to reach two components
// whose methods differ in signature.
struct PingOnly : Component {
    int pings = 0;
    void onHit() { ++pings; }
};

// Events find their methods by these registered names. The variable exists so that its initialiser
// runs the registration at program start, before the tests.
const bool registered = [] {
    reflect::define<Receiver>("Test::AnimReceiver")
        .method("onHit", &Receiver::onHit)
        .method("onText", &Receiver::onText)
        .method("onCount", &Receiver::onCount)
        .method("onPing", &Receiver::onPing);
    reflect::define<PingOnly>("Test::AnimPingOnly").method("onHit", &PingOnly::onHit);
    return true;
}();

AnimatorState makeState(std::string name, float length, bool loop) {
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
}

AnimatorTransition onTrigger(std::string to, std::string trigger) {
    // Parameter, mode and threshold form the one condition. The `false` means the transition need
    // not wait for the state's end, and an If condition does not use the threshold of 0.
    return {std::move(to), {{std::move(trigger), AnimatorConditionMode::If, 0}}, false, 1};
}
AnimatorTransition atEnd(std::string to) {
    // No conditions: the transition is due once one whole play-through, normalised time 1, has
    // been reached.
    return {std::move(to), {}, true, 1};
}

/// Idle (looping) goes to Fire on "Shoot"; Fire plays half a second and goes back.
std::shared_ptr<AnimatorController> shooter() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Shoot", AnimatorParameterType::Trigger}};
    AnimatorState idle = makeState("Idle", 1, true);
    idle.transitions = {onTrigger("Fire", "Shoot")};
    AnimatorState fire = makeState("Fire", 0.5f, false);
    fire.transitions = {atEnd("Idle")};
    c->states = {idle, fire};
    return c;
}

// The log pointer is shared by the pattern and its copies, so their calls land in one list, while
// the update counter belongs to the single copy. That is how the test can tell separate copies
// apart.
struct Tracker : StateBehaviourOf<Tracker> {
    std::vector<std::string>* log = nullptr;
    int updates = 0;
    /// Writes "state" = 2 on its third update, as a loop counter would.
    bool countLoops = false;
    void onStateEnter(Animator&, const AnimatorStateInfo& i, int) override {
        log->push_back("enter " + i.name);
    }
    void onStateUpdate(Animator& a, const AnimatorStateInfo& i, int) override {
        log->push_back("update " + i.name + " " + std::to_string(++updates));
        // Compares with exactly 3, so the parameter is written once and not again on later
        // updates.
        if (countLoops && updates == 3) a.setInteger("state", 2);
    }
    void onStateMove(Animator&, const AnimatorStateInfo& i, int) override {
        log->push_back("move " + i.name);
    }
    void onStateExit(Animator&, const AnimatorStateInfo& i, int) override {
        log->push_back("exit " + i.name + " at " + std::to_string(i.normalizedTime));
    }
};

}  // namespace

TEST(Animator, TriggersTakeOneTransitionAndAreUsedUp) {
    engine::testing::World world;
    auto& anim = world.add<Animator>("ship");
    anim.setController(shooter());
    world.step(Frame);
    EXPECT_TRUE(anim.currentStateInfo().isName("Idle"));
    anim.setTrigger("Shoot");
    world.step(Frame);
    EXPECT_TRUE(anim.currentStateInfo().isName("Fire"));
    // The step that takes the transition also plays the new state for its full length: 0.125 s of
    // a 0.5 s state is 0.25.
    EXPECT_FLOAT_EQ(anim.currentStateInfo().normalizedTime, 0.25f);
    world.step(Frame, 3);  // 0.5 s into Fire: its end, still there
    EXPECT_TRUE(anim.currentStateInfo().isName("Fire"));
    EXPECT_FLOAT_EQ(anim.currentStateInfo().normalizedTime, 1.0f);
    world.step(Frame);  // the trigger was used up: back to Idle and it stays
    EXPECT_TRUE(anim.currentStateInfo().isName("Idle"));
    world.step(Frame, 8);
    EXPECT_TRUE(anim.currentStateInfo().isName("Idle"));
    // One step on returning to Idle and eight more make 1.125, past the end of the one-second loop
    // without wrapping to 0.125.
    EXPECT_FLOAT_EQ(anim.currentStateInfo().normalizedTime,
                    9 * Frame);  // a looping state's time keeps growing

    // A trigger no transition of the playing state wants waits until one does.
    anim.play("Fire");
    anim.setTrigger("Shoot");
    // Four steps bring Fire to its end and the fifth goes back to Idle. The trigger is still set
    // then and is taken by the next step, since one step takes one transition.
    world.step(Frame, 5);
    EXPECT_TRUE(anim.currentStateInfo().isName("Idle"));
    world.step(Frame);
    EXPECT_TRUE(anim.currentStateInfo().isName("Fire"));
    // Withdrawn before it is taken, it moves nothing.
    anim.setTrigger("Shoot");
    anim.resetTrigger("Shoot");
    // Fire is already one step in, so three more end it and the fourth returns to Idle. A trigger
    // still set would lead to Fire again in the two steps left.
    world.step(Frame, 6);
    EXPECT_TRUE(anim.currentStateInfo().isName("Idle"));
}

TEST(Animator, BoolAndIntConditions) {
    struct Case {
        AnimatorConditionMode mode;
        const char* parameter;
        bool flag;
        int number;
        bool moves;
    };
    // The threshold is 2 for every row. Greater is strict, so 3 moves and 2 does not. A condition
    // on a parameter the controller does not have counts as not met, so the last row stays in A
    // even though the flag is true.
    const Case cases[] = {
        {AnimatorConditionMode::If, "armed", true, 0, true},
        {AnimatorConditionMode::If, "armed", false, 0, false},
        {AnimatorConditionMode::IfNot, "armed", false, 0, true},
        {AnimatorConditionMode::IfNot, "armed", true, 0, false},
        {AnimatorConditionMode::Greater, "state", false, 3, true},
        {AnimatorConditionMode::Greater, "state", false, 2, false},
        {AnimatorConditionMode::Less, "state", false, 1, true},
        {AnimatorConditionMode::Equals, "state", false, 2, true},
        {AnimatorConditionMode::Equals, "state", false, 3, false},
        {AnimatorConditionMode::NotEqual, "state", false, 3, true},
        {AnimatorConditionMode::If, "missing", true, 0, false},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        auto controller = std::make_shared<AnimatorController>();
        controller->parameters = {{"armed", AnimatorParameterType::Bool},
                                  {"state", AnimatorParameterType::Int}};
        AnimatorState a = makeState("A", 1, true);
        a.transitions = {{"B", {{c.parameter, c.mode, 2}}, false, 1}};
        controller->states = {a, makeState("B", 1, true)};
        auto& anim = world.add<Animator>();
        anim.setController(controller);
        anim.setBool("armed", c.flag);
        anim.setInteger("state", c.number);
        // B has no transitions of its own, so once entered it is still the current state after the
        // second step.
        world.step(Frame, 2);
        EXPECT_EQ(anim.currentStateInfo().isName("B"), c.moves)
            << static_cast<int>(c.mode) << " " << c.parameter << " " << c.flag << " " << c.number;
    }
}

TEST(Animator, EventsReachTheObjectsComponentsByName) {
    std::vector<std::string> warnings;  // outlives the world
    // The sink holds a reference to the local list, so it is removed at the end of the test, after
    // the World inside the block is gone.
    Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    {
        engine::testing::World world;
        SceneObject& o = SceneObject::create("ship");
        auto& anim = o.addComponent<Animator>();
        auto& receiver = o.addComponent<Receiver>();
        auto& pingOnly = o.addComponent<PingOnly>();
        auto controller = std::make_shared<AnimatorController>();
        AnimatorState loop = makeState("Loop", 1, true);
        // Listed out of time order on purpose: 0.5, 0, 0.25, 0.75, 0.9. They have to go out by
        // time, as ping, count, text and hit. The number 7 is what onCount receives and the
        // strings go to onText and onHit.
        loop.events = {{"onText", "hi", 0, 0, 0.5f},
                       {"onPing", "", 0, 0, 0},
                       {"onCount", "", 0, 7, 0.25f},
                       {"onHit", "boom", 0, 0, 0.75f},
                       {"nobodyListens", "", 0, 0, 0.9f}};
        controller->states = {loop};
        anim.setController(controller);
        // Eight steps end exactly at 1.0. The ping at time 0 of the second play-through is not
        // sent yet, as a step covers its start but not its end; otherwise there would be a fifth
        // entry.
        world.step(Frame, 8);  // one play-through
        EXPECT_EQ(receiver.got,
                  (std::vector<std::string>{"ping", "count 7", "text hi", "hit boom @0.750000"}));
        EXPECT_EQ(pingOnly.pings, 1);  // a method taking nothing still hears it
        // The event without a listener, at 0.9, is passed in the last of the eight steps and gives
        // one warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("nobodyListens"), std::string::npos);
        world.step(Frame, 8);  // and again on the second
        EXPECT_EQ(receiver.got.size(), 8u);
        EXPECT_FLOAT_EQ(anim.currentStateInfo().normalizedTime, 2.0f);
        // A long step passes several play-throughs: every event of each goes out, in order.
        anim.step(2.0f);
        ASSERT_EQ(receiver.got.size(), 16u);
        EXPECT_EQ(receiver.got[8], "ping");
        EXPECT_EQ(receiver.got[12], "ping");
        EXPECT_EQ(receiver.got[15], "hit boom @0.750000");
    }
    Log::setSink(nullptr);
}

TEST(Animator, NonLoopingStatesSendTheirEventsOnce) {
    engine::testing::World world;
    SceneObject& o = SceneObject::create("o");
    auto& anim = o.addComponent<Animator>();
    auto& receiver = o.addComponent<Receiver>();
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState once = makeState("Once", 0.5f, false);
    // The second event lies exactly on the state's end and must still be sent, though the state
    // does not start over.
    once.events = {{"onPing", "", 0, 0, 0.25f}, {"onText", "end", 0, 0, 0.5f}};
    controller->states = {once};
    anim.setController(controller);
    // Runs on to 1.5 s, three times the length. The time keeps growing after the end, but neither
    // event is repeated.
    world.step(Frame, 12);
    EXPECT_EQ(receiver.got, (std::vector<std::string>{"ping", "text end"}));
    EXPECT_FLOAT_EQ(anim.currentStateInfo().normalizedTime, 3.0f);
    anim.play("Once");  // played again from its start
    // Four steps stop exactly at 0.5. An event is sent by the step that starts on or passes over
    // its time, so this adds the ping, and "end" would need a fifth step: three entries, not four.
    world.step(Frame, 4);
    EXPECT_EQ(receiver.got.size(), 3u);
}

TEST(Animator, StateBehavioursAreCalledInOrderOnTheirOwnCopies) {
    std::vector<std::string> log;  // outlives the world
    engine::testing::World world;
    auto pattern = std::make_shared<Tracker>();
    pattern->log = &log;
    pattern->countLoops = true;
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"state", AnimatorParameterType::Int}};
    AnimatorState attack = makeState("Attack", 0.25f, true);
    attack.behaviours = {pattern};
    // Due when the tracker writes 2 into "state". The animator tests this in the following frame,
    // not in the one that wrote it.
    attack.transitions = {{"Reset", {{"state", AnimatorConditionMode::Equals, 2}}, false, 1}};
    controller->states = {attack, makeState("Reset", 1, true)};
    auto& a = world.add<Animator>("a");
    a.setController(controller);
    world.step(Frame);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Attack", "update Attack 1", "move Attack"}));
    log.clear();
    world.step(Frame, 3);  // the third update writes the parameter; the next frame leaves the state
    // After the third update Attack has played 0.375 s of its 0.25 s length, which is 1.5. The
    // fourth step leaves before adding time or calling update, so the exit reports 1.5. Reset has
    // no behaviours and adds no line.
    EXPECT_EQ(log, (std::vector<std::string>{"update Attack 2", "move Attack", "update Attack 3",
                                             "move Attack", "exit Attack at 1.500000"}));
    EXPECT_TRUE(a.currentStateInfo().isName("Reset"));
    EXPECT_EQ(pattern->updates, 0);  // the pattern itself is never run

    // A second animator counts from nothing on its own copy; re-enabling starts the first one over.
    log.clear();
    auto& b = world.add<Animator>("b");
    b.setController(controller);
    // Re-enabling puts the parameters back to their defaults as well. If "state" kept its 2, the
    // first animator would leave Attack at once instead of counting from 1.
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(a.getInteger("state"), 0);
    world.step(Frame);
    // Both animators write the same three lines, each starting at update 1; a shared counter would
    // show a 2 in one of them.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Attack", "update Attack 1", "move Attack", "enter Attack",
                                             "update Attack 1", "move Attack"}));
}

TEST(Animator, BadNamesAreReportedAndChangeNothing) {
    std::vector<std::string> warnings;
    Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    {
        engine::testing::World world;
        auto& anim = world.add<Animator>("ship");
        // Not remembered for later: after the controller is set, two steps still leave the
        // animator in Idle.
        anim.setTrigger("Shoot");  // no controller yet
        anim.setController(shooter());
        anim.setBool("Shoot", true);  // a trigger, not a bool
        anim.setInteger("Nothing", 3);
        // Reading an unknown parameter gives 0 and is reported like a write to it.
        EXPECT_EQ(anim.getInteger("Nothing"), 0);
        EXPECT_FALSE(anim.play("Nowhere"));
        EXPECT_TRUE(anim.hasState("Fire"));
        EXPECT_FALSE(anim.hasState("Nowhere"));
        world.step(Frame, 2);
        EXPECT_TRUE(anim.currentStateInfo().isName("Idle"));
        // One warning for each of the five bad calls: the trigger without a controller, the wrong
        // kind, the unknown write, the unknown read and the unknown state. Asking hasState about
        // an unknown name is not an error and adds none.
        EXPECT_EQ(warnings.size(), 5u);
    }
    Log::setSink(nullptr);
}

namespace {
// Being on the object is enough to take the motion over from the animator. It writes down the
// offered position and deliberately moves nothing.
struct MoveTaker : Component, AnimatorMoveListener {
    std::vector<Vector3> roots;
    void onAnimatorMove(Animator& a) override { roots.push_back(a.rootPosition()); }
};
}  // namespace

TEST(Animator, RootMotionMovesTheObjectUnlessSwitchedOffOrTaken) {
    engine::testing::World world;
    auto c = std::make_shared<AnimatorController>();
    AnimatorState walk = makeState("Walk", 1, true);
    // Four units a second give 0.5 in each step of 0.125 s, so two steps move an object by exactly
    // 1 along x.
    walk.rootVelocity = {4, 0, 0};
    c->states = {walk};
    auto make = [&](const char* name) -> Animator& {
        auto& o = SceneObject::create(name);
        o.transform().setPosition({0, 1, 0});
        auto& a = o.addComponent<Animator>();
        a.setController(c);
        return a;
    };
    Animator& applied = make("Applied");
    Animator& off = make("Off");
    off.applyRootMotion = false;
    Animator& taken = make("Taken");
    auto& taker = taken.sceneObject().addComponent<MoveTaker>();
    // Before any step the root is the object's own position, not the origin.
    EXPECT_EQ(off.rootPosition(), Vector3(0, 1, 0));

    world.step(Frame, 2);
    EXPECT_EQ(applied.transform().position(), Vector3(1, 1, 0));
    EXPECT_EQ(off.transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(off.rootPosition(), Vector3(0.5f, 1, 0)) << "where one step would take it";
    EXPECT_EQ(taken.transform().position(), Vector3(0, 1, 0))
        << "a listener keeps the animator from moving it";
    // Both entries are the same because the root is worked out from where the object now stands.
    // Since nobody moved it, the offered half unit does not add up to 1.
    EXPECT_EQ(taker.roots, (std::vector<Vector3>{{0.5f, 1, 0}, {0.5f, 1, 0}}));
}

TEST(Skeleton, EventsGoToSubscribersAsTracksPassThem) {
    engine::testing::World world;
    auto& skeleton = world.add<SkeletonAnimation>("boss");
    auto data = std::make_shared<SkeletonData>();
    // The first braces hold the event's shared defaults, then come its time and its own values.
    // "bang" and "bang-now" differ so that the listener's text shows which of the two it read.
    SkeletonEvent hit{{"hit", "bang", 0, 0}, 0.5f, "bang-now", 1, 0};
    SkeletonEvent step{{"step", "", 0, 0}, 0.25f, "", 0, 0};
    data->animations = {{"attack", 1, {hit}}, {"walk", 0.5f, {step}}};
    skeleton.setData(data);
    std::vector<std::string> heard;
    auto id = skeleton.addEventListener([&](SkeletonTrackEntry& entry, const SkeletonEvent& e) {
        heard.push_back(std::to_string(entry.trackIndex) + " " + entry.animationName + " " + e.data.name +
                        " " + e.data.stringValue + " " + e.stringValue);
    });
    ASSERT_NE(skeleton.setAnimation(0, "attack", true), nullptr);
    ASSERT_NE(skeleton.setAnimation(1, "walk", false), nullptr);
    // An unknown animation gives null and starts nothing on that track.
    EXPECT_EQ(skeleton.setAnimation(2, "fly", true), nullptr);
    world.step(0.25f, 8);  // two seconds
    // The walk does not loop, so its event at 0.25 s comes once, and first. The one-second attack
    // loops and passes 0.5 twice, at 0.5 s and 1.5 s. The walk line ends in two spaces because
    // both of its strings are empty.
    EXPECT_EQ(heard, (std::vector<std::string>{"1 walk step  ", "0 attack hit bang bang-now",
                                               "0 attack hit bang bang-now"}));
    // The track's time is not wrapped into the one-second animation; it counts both rounds.
    EXPECT_FLOAT_EQ(skeleton.current(0)->trackTime, 2.0f);
    skeleton.removeEventListener(id);
    // This second passes the attack's event once more, at 2.5 s, so the unchanged count shows that
    // the listener is really gone.
    world.step(0.25f, 4);
    EXPECT_EQ(heard.size(), 3u);
    skeleton.clearTrack(0);
    EXPECT_EQ(skeleton.current(0), nullptr);
}

namespace {
// The content pack's root for the duration of a test.
struct PackRoot {
    // Initialised before the constructor's body runs, so it holds the earlier root and not the
    // pack's. The destructor restores it even when a failed assertion leaves the test early.
    std::filesystem::path saved = Resources::root();
    PackRoot() { Resources::setRoot(KESTROVA_CONTENT_DIR); }
    ~PackRoot() { Resources::setRoot(saved); }
};
}  // namespace

// The player's plane of the content pack: five parts on their bones, drawn through the object's mesh
// renderer, idling (the hull bobs, the wings turn, the flame flickers) with its event, and a second skin.
TEST(Skeleton, ThePlaneIdlesOnItsBonesAndDrawsItsSkinThroughTheMeshRenderer) {
    PackRoot pack;
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    auto& cam = SceneObject::create("Camera").addComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});
    // The view is two units high on 200 pixels, which gives the 100 pixels a unit.
    cam.orthographicSize = 1;  // 100 pixels a unit, as the atlas
    auto& plane = SceneObject::create("Plane");
    plane.addComponent<MeshRenderer>();
    auto& skeleton = plane.addComponent<SkeletonAnimation>();
    auto data = SkeletonData::loadResource("Skeletons/MainPlane1");
    // Stops the test on null, as the code below uses the data directly.
    ASSERT_TRUE(data);
    skeleton.setData(data);
    skeleton.animationName = "idle";
    std::vector<std::string> heard;
    skeleton.addEventListener(
        [&](SkeletonTrackEntry&, const SkeletonEvent& e) { heard.push_back(e.stringValue); });
    world.step(1.0f / 60);
    ASSERT_TRUE(skeleton.mesh());
    // Five parts, each a quad of two triangles, with three indexes to a triangle.
    EXPECT_EQ(skeleton.mesh()->triangles.size(), 5u * 6);
    // The renderer must hold the very mesh the skeleton fills, not a copy that would stop
    // following the pose.
    EXPECT_EQ(plane.getComponent<MeshRenderer>()->mesh, skeleton.mesh());
    const Color32 hull = g.readPixel(100, 110);
    EXPECT_GT(hull.b, 200) << "the white hull";
    const int hullBone = data->findBone("hull"), wing = data->findBone("wingL"),
              flame = data->findSlot("flame");
    // Taken after the first step, so the bob is measured against the pose at 1/60 s. The tolerance
    // below has room for that small offset.
    const float restY = skeleton.pose().bones[hullBone].ty;
    // Kept as a string of its own, because the pose goes on changing with the steps that follow.
    const std::string firstFlame = skeleton.pose().slots[flame].attachment;
    world.step(1.0f / 60, 35);  // to 0.6 s: the top of the bob
    EXPECT_NEAR(skeleton.pose().bones[hullBone].ty - restY, 0.05f, 0.003f);
    EXPECT_NEAR(skeleton.pose().bones[wing].rotation, -4, 0.3f);
    EXPECT_NE(skeleton.pose().slots[flame].attachment, firstFlame);
    world.step(1.0f / 60, 2);
    // Two more steps bring the time to about 0.63 s, by which the idle's event has been heard
    // exactly once.
    EXPECT_EQ(heard, (std::vector<std::string>{"Pulse"}));
    skeleton.setSkin("gold");
    // The new skin has to be drawn by a frame before the pixel can show it.
    world.step(1.0f / 60);
    const Color32 gold = g.readPixel(100, 110);
    EXPECT_GT(gold.r, 200);
    // Red is high for white as well as gold, so the low blue is what tells this skin from the
    // first, whose blue was above 200 at the same pixel.
    EXPECT_LT(gold.b, 170) << "the gold hull of the second skin";
    // A picture to look at by eye; no check depends on it.
    g.saveScreenshot(std::filesystem::temp_directory_path() / "kestrova-skeleton.png");
}

// Content authors have to find the mistake from the message alone, so it must hold the file's name
// and the path to the bad value, with an index for lists and names for objects. The last case has
// a list at the top, where no field can be named, so the message says what was expected instead.
TEST(Skeleton, BadSkeletonFilesNameTheFileAndTheField) {
    engine::testing::TempDir dir;
    struct Case {
        const char* text;
        const char* field;
    };
    for (Case c :
         {Case{R"({"bones": [{"name": "a", "parent": "b"}]})", "bones[0].parent"},
          Case{R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "slots[0].bone"},
          Case{R"({"bones": [{"name": "a", "x": "far"}]})", "bones[0].x"},
          Case{R"({"animations": {"idle": {"bones": {"nobody": {}}}}})", "animations.idle.bones.nobody"},
          Case{R"([1, 2])", "JSON object"}}) {
        auto file = dir.path() / "Bad.json";
        std::ofstream(file) << c.text;
        try {
            SkeletonData::load(file);
            // Reached when the load did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST(SkeletonMaterials, TheFirstOverrideSwitchedOnDrawsTheSkeletonAndSwitchingOffGivesItsMaterialBack) {
    engine::testing::World world;
    auto& o = SceneObject::create("Skeleton");
    auto& renderer = o.addComponent<MeshRenderer>();
    auto own = std::make_shared<Material>("Spine/Skeleton");
    renderer.setSharedMaterial(own);
    auto& custom = o.addComponent<SkeletonRendererCustomMaterials>();
    auto gold = std::make_shared<Material>("Spine/Gold"), red = std::make_shared<Material>("Spine/Red");
    // The flag says that an entry is off, so {true, gold} is skipped and red is the first that
    // applies.
    custom.customMaterialOverrides = {{true, gold}, {false, red}};
    custom.setCustomMaterialOverrides();
    EXPECT_EQ(renderer.sharedMaterial(), red) << "the first override that is on";
    // Now both entries are on, and gold wins by its place in the list although red was the one in
    // use.
    custom.customMaterialOverrides[0].overrideDisabled = false;
    custom.setCustomMaterialOverrides();
    EXPECT_EQ(renderer.sharedMaterial(), gold);
    custom.setEnabled(false);
    // What comes back is the material from before the first override, not red, which was on the
    // renderer when gold was applied. The component must not take one of its own overrides for the
    // original.
    EXPECT_EQ(renderer.sharedMaterial(), own);
    for (auto& c : custom.customMaterialOverrides) c.overrideDisabled = true;
    // Switching on with every entry off has to leave the renderer's material alone rather than
    // clear it.
    custom.setEnabled(true);
    EXPECT_EQ(renderer.sharedMaterial(), own) << "none on";
}
