/*
 * Follows events through the scene's relay components: activation in delayed groups, collider
 * switching, trigger zones, life-cycle hooks, and triggers passing between animators, skeletons
 * and listeners. The tests wire up objects, advance a test world by fixed steps and compare a log
 * or counter with the expected sequence. Several components subscribe or look up their partners
 * when they wake or start, so the order of creation, activation and stepping matters throughout.
 */
#include <gtest/gtest.h>

#include "combat/character.h"
#include "core/activation.h"
#include "core/animator_relays.h"
#include "core/event_hooks.h"
#include "core/event_relays.h"
#include "engine/physics/physics.h"
#include "engine/reflect/reflect.h"
#include "support/world.h"

using namespace engine;
using VexaEngine::Space::Character;
using VexaEngine::Space::DelayActive;
using VexaEngine::Space::ListSceneObject;
using VexaEngine::Tools::ActiveGroupComponent;
using VexaEngine::Tools::AnimatorTriggerReceive;
using VexaEngine::Tools::IListenerTriggerAnimator;
using VexaEngine::Tools::TriggerEventHandle;

namespace {

constexpr float Step = 0.02f;  // one fixed step per frame

/// A listener as health and weapon handlers are: it notes what the animator relays to it.
struct Listener : Component, IListenerTriggerAnimator {
    // Not owned. It has to be set before the first event arrives and stay alive as long as events
    // can reach the listener.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    bool registerListen() override { return true; }
    void TriggerFromAnimator(const AnimationEvent& e) override { log->push_back(tag + ":" + e.stringParameter); }
};

// Builds a controller that starts in Idle and has one looping state per trigger, named after it.
// No state leads back to Idle, so the state name after a step tells which trigger got through.
std::shared_ptr<AnimatorController> triggerMachine(std::vector<std::string> triggers) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorState idle;
    idle.name = "Idle";
    idle.loop = true;
    for (auto& t : triggers) {
        c->parameters.push_back({t, AnimatorParameterType::Trigger});
        idle.transitions.push_back({t, {{t, AnimatorConditionMode::If, 0}}, false, 1});
    }
    // Idle is stored after its transitions are filled in, because push_back copies it. It goes
    // first, ahead of the states it leads to.
    c->states.push_back(idle);
    for (auto& t : triggers) {
        AnimatorState s;
        s.name = t;
        s.loop = true;
        c->states.push_back(s);
    }
    return c;
}

}  // namespace

// ---- DelayActive -----------------------------------------------------------------------------------------

TEST(DelayActive, GroupsComeOnOneDelayApartAndGoOffTogether) {
    engine::testing::World world;
    SceneObject& host = SceneObject::create("host");
    // Kept inactive while the groups are filled, so the later activation starts the sequence with
    // its complete list.
    host.setActive(false);
    auto& delayed = host.addComponent<DelayActive>();
    std::vector<SceneObject*> objects;
    for (int g = 0; g < 3; ++g) {
        ListSceneObject group;
        for (int k = 0; k < 2; ++k) {
            SceneObject& o = SceneObject::create("g" + std::to_string(g) + "-" + std::to_string(k));
            o.setActive(false);
            group.objects.emplace_back(&o);
            objects.push_back(&o);
        }
        delayed.groups.push_back(group);
    }
    delayed.groups[1].objects.emplace_back(nullptr);  // a missing object is passed over
    // One digit per object in creation order, two per group: 110000 means that group 0 is on and
    // groups 1 and 2 are still off.
    auto active = [&] {
        std::string s;
        for (auto* o : objects) s += o->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_FLOAT_EQ(delayed.delay, 0.2f);
    host.setActive(true);
    EXPECT_EQ(active(), "000000");  // even group 0 waits (for a wait of 0 s)
    // Group g is due g times 0.2 s after enabling: 0, 0.2 and 0.4 s. The first step brings on
    // group 0, whose wait of zero still needs a frame.
    world.step(0.1f);
    EXPECT_EQ(active(), "110000");
    world.step(0.1f);
    EXPECT_EQ(active(), "111100");  // 0.2 s
    world.step(0.1f);
    // At 0.3 s nothing new is due, so the picture is the same as at 0.2 s.
    EXPECT_EQ(active(), "111100");
    world.step(0.1f);
    EXPECT_EQ(active(), "111111");  // 0.4 s
    delayed.setEnabled(false);
    // Disabling takes effect at once, with no step in between.
    EXPECT_EQ(active(), "000000");

    // Disabled midway, the waiting activations do not come back later.
    delayed.setEnabled(true);
    world.step(0.1f);
    EXPECT_EQ(active(), "110000");
    delayed.setEnabled(false);
    // Five steps make 0.5 s, enough for the groups due at 0.2 and 0.4 s to have appeared if their
    // waits had survived.
    world.step(0.1f, 5);
    EXPECT_EQ(active(), "000000");
}

// ---- ActiveGroupComponent --------------------------------------------------------------------------------

TEST(ActiveGroupComponent, EverySameNamedGroupIsSwitched) {
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("ship");
    auto& body = ship.addComponent<BoxCollider2D>();
    auto& wingL = ship.addComponent<CircleCollider2D>();
    auto& wingR = ship.addComponent<CircleCollider2D>();
    auto& groups = ship.addComponent<ActiveGroupComponent>();
    // Two groups share a name, and the second also holds a null entry. A switch that stopped at
    // the first match would leave wingR on.
    groups.groups = {{"wings", {&wingL}}, {"body", {&body}}, {"wings", {&wingR, nullptr}}};
    groups.disableComponents("wings");
    EXPECT_FALSE(wingL.enabled());
    EXPECT_FALSE(wingR.enabled());
    EXPECT_TRUE(body.enabled());
    // Disabling takes the collider out of the physics world as well, beyond clearing its flag.
    EXPECT_FALSE(wingL.inWorld());
    groups.enableComponents("wings");
    EXPECT_TRUE(wingL.enabled() && wingR.enabled());
    // The second argument is the state to set, so this call switches the group off despite the
    // method's name.
    groups.enableComponents("body", false);
    EXPECT_FALSE(body.enabled());
    // A name that matches no group changes nothing and does not fail.
    groups.enableComponents("nothing", false);
    EXPECT_TRUE(wingL.enabled());
}

// ---- TriggerEventHandle and EventMono --------------------------------------------------------------------

TEST(TriggerEventHandle, OnlyCollidersOnMaskedLayersFireIt) {
    engine::testing::World world;
    SceneObject& zone = SceneObject::create("zone");
    zone.addComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
    zone.addComponent<BoxCollider2D>().setIsTrigger(true);
    auto& handle = zone.addComponent<TriggerEventHandle>();
    // Accepts layer 9 alone. The stranger on layer 8 sits in the same place as the player, so the
    // layer is what keeps it from firing.
    handle.mask = LayerMask::of(9);
    int fired = 0;
    handle.onTrigger2DEnter.addListener([&] { ++fired; });

    SceneObject& stranger = SceneObject::create("stranger");
    stranger.setLayer(8);
    stranger.addComponent<BoxCollider2D>();
    world.step(Step, 3);
    EXPECT_EQ(fired, 0);
    SceneObject& player = SceneObject::create("player");
    player.setLayer(9);
    player.addComponent<CircleCollider2D>();
    // Three frames of overlap still count as one entry.
    world.step(Step, 3);
    EXPECT_EQ(fired, 1);  // on entering only
}

TEST(EventMono, LifeHooksAndTheFirstLateUpdateOnce) {
    // Locals are destroyed in reverse order, so a hook that fires while the world is torn down can
    // still write here. Declaring the log after the world would leave such a hook with a dead
    // reference.
    std::vector<std::string> log;  // outlives the world
    engine::testing::World world;
    SceneObject& o = SceneObject::create("o");
    // The hooks have to be attached before the object first wakes, or awake and enable would pass
    // unrecorded.
    o.setActive(false);
    auto& mono = o.addComponent<EventMono>();
    EXPECT_TRUE(mono.isFirst);
    // The returned listener outlives this call, so it copies the text pointer; the log is held by
    // reference and has to stay in scope.
    auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
    mono._onAwake.addListener(note("awake"));
    mono._onEnable.addListener(note("enable"));
    mono._onStart.addListener(note("start"));
    mono._onDisable.addListener(note("disable"));
    mono._onFirstLateUpdate.addListener(note("first late"));
    mono._onTrigger2D.addListener(note("contact"));
    o.setActive(true);
    // Awake and enable run during activation itself. Start and the first late update wait for the
    // next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    world.step(Step);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "first late"}));
    EXPECT_FALSE(mono.isFirst);
    o.setActive(false);
    o.setActive(true);
    world.step(Step, 3);
    // Switching off and on again repeats disable and enable, while awake, start and the first late
    // update stay at one call each, even after three more frames.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "first late", "disable", "enable"}));

    // Any collider entering a contact fires the contact hook.
    o.addComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
    o.addComponent<CircleCollider2D>().setIsTrigger(true);
    SceneObject::create("rock").addComponent<BoxCollider2D>();
    world.step(Step, 2);
    EXPECT_EQ(log.back(), "contact");
    // The overlap lasts for two frames but is reported once, on entering.
    EXPECT_EQ(std::count(log.begin(), log.end(), "contact"), 1);
}

TEST(EventMono, AFirstLateUpdateAlreadySpentNeverFires) {
    engine::testing::World world;
    auto& mono = world.add<EventMono>();
    // The flag can be cleared from outside. Doing so before the first frame suppresses the hook
    // altogether.
    mono.isFirst = false;
    int fired = 0;
    mono._onFirstLateUpdate.addListener([&] { ++fired; });
    world.step(Step, 3);
    EXPECT_EQ(fired, 0);
}

// ---- EventRelay and persistent calls ---------------------------------------------------------------------

TEST(EventRelay, ExcuteInvokesItsHookWiredByName) {
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("ship");
    auto& wing = ship.addComponent<BoxCollider2D>();
    auto& groups = ship.addComponent<ActiveGroupComponent>();
    groups.groups = {{"wings", {&wing}}};
    auto& relay = world.add<EventRelay>("button");
    // As the editor wires it: a call of a method by name with a fixed argument.
    relay._event.persistentCalls.push_back({RefBase(&groups), "disableComponents", {std::string("wings")}, false});
    // The hook looks up disableComponents on the groups component by name and passes the stored
    // string as its argument.
    relay.excute();
    EXPECT_FALSE(wing.enabled());
    // And the relay itself, reached by name.
    relay._event.persistentCalls = {{RefBase(&groups), "enableComponents", {std::string("wings"), true}, false}};
    std::vector<std::any> none;
    // Goes through reflection twice: excute is found by name, and its hook then finds
    // enableComponents by name. The wing coming back on proves that both lookups worked.
    EXPECT_TRUE(reflect::invokeMethod(relay, "excute", none));
    EXPECT_TRUE(wing.enabled());
}

TEST(EventHooks, TypedHooksPassTheirArguments) {
    engine::testing::World world;
    SceneObject& a = SceneObject::create("a");
    SceneObject& b = SceneObject::create("b");
    EventBool toggled;
    VexaEngine::Space::EventFloat loading;
    EventSceneObject paged;
    EventHook2SceneObject fired;
    std::string log;
    toggled.addListener([&](bool v) { log += v ? "on " : "off "; });
    // to_string gives 0.500000, and the first four characters make 0.50.
    loading.addListener([&](float p) { log += std::to_string(p).substr(0, 4) + " "; });
    paged.addListener([&](SceneObject* o) { log += o->name() + " "; });
    fired.addListener([&](SceneObject* from, SceneObject* to) { log += from->name() + ">" + to->name(); });
    toggled.invoke(true);
    loading.invoke(0.5f);
    paged.invoke(&a);
    fired.invoke(&a, &b);
    EXPECT_EQ(log, "on 0.50 a a>b");
}

// ---- EventOnRunTime --------------------------------------------------------------------------------------

TEST(EventOnRunTime, FiresOnceEachTimeTheThresholdIsReached) {
    EventOnRunTime runTime;
    runTime.percent = 0.5f;
    std::vector<float> firedAt;
    // The hook passes no argument, so the value being applied is noted here before each call for
    // the listener to pick up.
    float driven = 0;
    runTime.onUpdate.addListener([&] { firedAt.push_back(driven); });
    for (float p : {0.2f, 0.6f, 0.7f, 0.3f, 0.8f}) {
        driven = p;
        // 0.6 reaches 0.5 and fires, 0.7 stays above it and does not, 0.3 falls below and re-arms,
        // and 0.8 fires again.
        runTime.apply(p);
    }
    EXPECT_EQ(firedAt, (std::vector<float>{0.6f, 0.8f}));
    EXPECT_TRUE(runTime.isInvoke);
    runTime.apply(0.5f);  // exactly at the threshold counts as reached; still armed off
    EXPECT_EQ(firedAt.size(), 2u);
}

// ---- SpaceAnimator ---------------------------------------------------------------------------------------

TEST(SpaceAnimator, SetTriggerGoesWhereItsEntriesSay) {
    // The entries decide the route. Without one for the fired name, the trigger goes straight to
    // the animator if there is a model, and otherwise nowhere. An Animator entry with no model
    // falls back to its hook, and several entries with the same name each take effect.
    struct Case {
        const char* name;
        std::vector<TriggerControl> entries;
        bool withModel;
        const char* fire;
        const char* state;  // of the model after a frame; empty without a model
        // Total hook calls over all the entries. Two entries named Hurt, one EventHook and one
        // Both, give 2.
        int hooks;
    };
    auto entry = [](const char* trigger, TargetTrigger target) {
        TriggerControl c;
        c._trigger = trigger;
        c.targetTrigger = target;
        return c;
    };
    std::vector<Case> cases = {
        {"no entry, no model", {}, false, "Hurt", "", 0},
        {"no entry: straight to the animator", {entry("Shoot", TargetTrigger::EventHook)}, true, "Hurt", "Hurt", 0},
        {"hook entry only fires the hook", {entry("Hurt", TargetTrigger::EventHook)}, true, "Hurt", "Idle", 1},
        {"animator entry", {entry("Hurt", TargetTrigger::Animator)}, true, "Hurt", "Hurt", 0},
        {"animator entry without a model fires the hook", {entry("Hurt", TargetTrigger::Animator)}, false, "Hurt", "", 1},
        {"both", {entry("Hurt", TargetTrigger::Both)}, true, "Hurt", "Hurt", 1},
        {"every entry of the name", {entry("Hurt", TargetTrigger::EventHook), entry("Hurt", TargetTrigger::Both)},
         true, "Hurt", "Hurt", 2},
    };
    for (Case& c : cases) {
        engine::testing::World world;
        // A plain local object, not a component, so it is called directly and needs no place in
        // the scene.
        SpaceAnimator machine;
        Animator* model = nullptr;
        if (c.withModel) {
            model = &world.add<Animator>("model");
            model->setController(triggerMachine({"Hurt", "Shoot"}));
            machine.model = model;
        }
        int hooks = 0;
        machine.triggerInfos = c.entries;
        // Taken by reference, after the entries are copied into the machine. A listener added to a
        // copy, or to c.entries now, would not be heard.
        for (auto& e : machine.triggerInfos) e._onTrigger.addListener([&] { ++hooks; });
        machine.SetTrigger(c.fire);
        // The animator changes state during a frame, so its state is read after this step. Hooks
        // need no such wait.
        world.step(Step);
        EXPECT_EQ(hooks, c.hooks) << c.name;
        EXPECT_EQ(model ? model->currentStateInfo().name : std::string(), c.state) << c.name;
    }
}

// ---- AnimatorTriggerReceive ------------------------------------------------------------------------------

TEST(AnimatorTriggerReceive, HookByStringThenTheOwnersListenersThenTheNearest) {
    std::vector<std::string> log;  // outlives the world
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("ship");
    auto& character = ship.addComponent<Character>();
    auto& health = ship.addComponent<Listener>();
    health.log = &log;
    health.tag = "health";
    // Sits between the two listeners to show that a component which does not listen is passed over
    // without ending the search.
    ship.addComponent<BoxCollider2D>();
    auto& weapons = ship.addComponent<Listener>();
    weapons.log = &log;
    weapons.tag = "weapons";
    // The receiver sits on a child, so the listeners on the ship are reached through the owner or
    // by searching up the parents.
    SceneObject& model = SceneObject::create("model", ship.transform());
    auto& receive = model.addComponent<AnimatorTriggerReceive>();
    receive._charOwner = &character;
    receive._onTrigger["ShootDone"].addListener([&] { log.push_back("hook"); });

    receive.trigger(std::string("ShootDone"));
    // The receiver's own hook runs first, then the owner's listeners in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "health:ShootDone", "weapons:ShootDone"}));
    log.clear();
    receive.trigger(std::string("ReloadDone"));  // no hook for it, still forwarded
    EXPECT_EQ(log, (std::vector<std::string>{"health:ReloadDone", "weapons:ReloadDone"}));

    // Without an owner, the nearest listener up the parents hears it.
    log.clear();
    receive._charOwner = nullptr;
    receive.triggerNearestParrent = true;
    AnimationEvent e;
    e.stringParameter = "Open";
    receive.trigger(e);
    // The search ends at the first listener it meets, so weapons, on the same object but added
    // later, hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"health:Open"}));
    log.clear();
    receive.triggerNearestParrent = false;
    // With neither an owner nor the parent search, the event goes nowhere and nothing fails.
    receive.trigger(e);
    EXPECT_TRUE(log.empty());
}

TEST(AnimatorTriggerReceive, AnimationEventsOfTheAnimatorReachItByName) {
    std::vector<std::string> log;  // outlives the world
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("ship");
    auto& character = ship.addComponent<Character>();
    auto& health = ship.addComponent<Listener>();
    health.log = &log;
    health.tag = "health";
    SceneObject& model = SceneObject::create("model", ship.transform());
    auto& animator = model.addComponent<Animator>();
    model.addComponent<AnimatorTriggerReceive>()._charOwner = &character;
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState shoot;
    shoot.name = "Shoot";
    shoot.length = 0.1f;
    // The first string is the method called on the receiver; the second is the text handed on. The
    // last number is the time within the clip, 0.05 of 0.1 s.
    shoot.events = {{"trigger", "ShootDone", 0, 0, 0.05f}};
    controller->states = {shoot};
    animator.setController(controller);
    // Five steps of 0.02 s cover 0.1 s and pass the event time once.
    world.step(Step, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"health:ShootDone"}));
}

TEST(AnimatorTriggerReceive, SkeletonEventsAndTriggerSelf) {
    std::vector<std::string> log;  // outlives the world
    engine::testing::World world;
    SceneObject& boss = SceneObject::create("boss");
    // Inactive during set-up because the receiver subscribes to the skeleton as it wakes, and its
    // skeleton field has to be filled by then.
    boss.setActive(false);
    auto& character = boss.addComponent<Character>();
    auto& listener = boss.addComponent<Listener>();
    listener.log = &log;
    listener.tag = "boss";
    auto& skeleton = boss.addComponent<SkeletonAnimation>();
    auto data = std::make_shared<SkeletonData>();
    // The event carries two strings, one in its definition and one of its own. The listener gets
    // FireDone, so the definition's wins.
    data->animations = {{"attack", 1, {SkeletonEvent{{"fire", "FireDone", 0, 0}, 0.5f, "ignored", 0, 0}}}};
    skeleton.setData(data);
    auto& animator = boss.addComponent<Animator>();
    animator.setController(triggerMachine({"Start"}));
    auto& receive = boss.addComponent<AnimatorTriggerReceive>();
    receive._charOwner = &character;
    receive.skeleton = &skeleton;
    boss.setActive(true);  // created now: subscribes

    skeleton.setAnimation(0, "attack", true);
    // Four steps of 0.25 s play the one-second attack once, passing the event at 0.5 s a single
    // time.
    world.step(0.25f, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"boss:FireDone"}));  // the definition's string

    // Sends the trigger to the animator on the receiver's own object, and the next step carries
    // out the transition.
    receive.TriggerSelf("Start");
    world.step(0.25f);
    EXPECT_TRUE(animator.currentStateInfo().isName("Start"));

    // Once the receiver is gone, the skeleton plays on without it.
    Object::destroy(&receive);
    // Two more seconds of the looping attack pass its event twice more. The log stays at one
    // entry, so the subscription has ended with the receiver while the boss and its listener live
    // on.
    world.step(0.25f, 8);
    EXPECT_EQ(log.size(), 1u);
}

TEST(AnimatorEvent, SetsItsBoolOnTheAnimatorItFoundAtStart) {
    engine::testing::World world;
    SceneObject& o = SceneObject::create("o");
    auto& animator = o.addComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"open", AnimatorParameterType::Bool}};
    AnimatorState closed;
    closed.name = "Closed";
    controller->states = {closed};
    animator.setController(controller);
    auto& setter = o.addComponent<AnimatorEvent>();
    setter.setNameParameter("open");
    EXPECT_EQ(setter.NameParameter(), "open");
    // The animator is looked up when the component starts, so a frame has to run before setBool
    // can have an effect.
    world.step(Step);
    EXPECT_EQ(setter._animator.get(), &animator);
    setter.setBool(true);
    EXPECT_TRUE(animator.getBool("open"));
    // The parameter name is also reachable by string through reflection and comes back as a
    // std::string inside a std::any.
    EXPECT_EQ(std::any_cast<std::string>(reflect::getMember(setter, "NameParameter")), "open");

    auto& alone = world.add<AnimatorEvent>("alone");
    world.step(Step);
    alone.setBool(true);  // no animator: nothing
    EXPECT_FALSE(alone._animator);
}
