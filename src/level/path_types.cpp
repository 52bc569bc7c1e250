/*
 * Registers the path, walker and formation types with the content reader under their text names.
 * Each `define` ties field and method names to members, and each `enumeration` ties value names to
 * constants. Both spline types also get `checkPath`, which reports point and mode lists that curve
 * evaluation could not read. Everything runs once, on the first call, beginning with the action
 * types and ending with the wave types.
 */
#include "level/path_types.h"

#include <string>

#include "engine/serial/codec.h"
#include "level/bezier_enviroment.h"
#include "level/bezier_spline.h"
#include "level/bezier_spline_raw.h"
#include "level/follow_object.h"
#include "level/formation_info.h"
#include "level/jump_action.h"
#include "level/spline_walker.h"
#include "level/static_rotation.h"
#include "level/wave_types.h"
#include "presentation/actions/action_info.h"

namespace VexaEngine::Space {

namespace {

/// Evaluation reads whole curves of four points and one mode entry per anchor: a path authored otherwise
/// would read past its lists.
template <class Path>
void checkPath(engine::serial::ReadContext& c, const void* instance) {
    // The pointer arrives untyped, so `Path` must be the very type the check was registered for.
    const Path& path = *static_cast<const Path*>(instance);
    std::size_t n = path.points.size();
    {
        // The inner block closes this scope before the one for "modes" opens, so each failure is
        // reported under its own field.
        engine::serial::ReadContext::Scope s(c, "points");
        // The minimum is tested first because `n` is unsigned: for an empty path `n - 1` would
        // wrap round to a huge number.
        if (n < 4) c.fail("a path needs at least 4 points, not " + std::to_string(n));
        // The first curve takes four points and each further one adds three, since neighbours
        // share an end point: 7 points are two curves, while 6 leave one incomplete.
        if ((n - 1) % 3 != 0) c.fail("a path has 3n + 1 points (4, 7, 10 ...), not " + std::to_string(n));
    }
    // Anchors are the points where curves begin or end. Seven points have them at 0, 3 and 6, so
    // three modes are needed; extra modes are accepted.
    std::size_t anchors = (n - 1) / 3 + 1;
    engine::serial::ReadContext::Scope s(c, "modes");
    if (path.modes.size() < anchors)
        c.fail("a path of " + std::to_string(anchors) + " anchors needs as many modes, not " +
               std::to_string(path.modes.size()));
}

}  // namespace

void registerPathTypes() {
    // Initialising a local static runs the lambda once, even if several threads arrive together,
    // and later calls do nothing. Nothing called inside may call `registerPathTypes` again,
    // because re-entering the initialisation is undefined behaviour.
    static bool done = [] {
        using namespace engine::serial;
        // The prefix and the names below are plain strings, not derived from the C++ names.
        // Renaming a member leaves the content key as it was, while changing a string breaks
        // content that uses it.
        const std::string S = "VexaEngine::Space::";
        VexaCustomAction::registerActionTypes();  // the animation curve

        // Modes are matched by name, so reordering the C++ constants does not alter what a name
        // means.
        enumeration<BezierControlPointMode>({{"Free", BezierControlPointMode::Free},
                                             {"Aligned", BezierControlPointMode::Aligned},
                                             {"Mirrored", BezierControlPointMode::Mirrored}});
        define<BezierSplineRaw>(S + "BezierSplineRaw")
            .field("points", &BezierSplineRaw::points)
            .field("modes", &BezierSplineRaw::modes)
            .field("loop", &BezierSplineRaw::loop)
            .field("lineMode", &BezierSplineRaw::lineMode)
            .field("relative", &BezierSplineRaw::relative)
            .field("snap", &BezierSplineRaw::snap)
            .field("snapGrid", &BezierSplineRaw::snapGrid)
            .field("totalDistanceLine", &BezierSplineRaw::totalDistanceLine)
            .field("currentNode", &BezierSplineRaw::currentNode);
        // The check is attached by type, so each spline class needs its own call even though the
        // template is shared.
        addCheck(typeid(BezierSplineRaw), checkPath<BezierSplineRaw>);
        // Registers a smaller set than the raw spline: `relative`, `snap`, `snapGrid` and
        // `currentNode` have no key for this type.
        define<BezierSpline>(S + "BezierSpline")
            .field("points", &BezierSpline::points)
            .field("modes", &BezierSpline::modes)
            .field("loop", &BezierSpline::loop)
            .field("lineMode", &BezierSpline::lineMode)
            .field("totalDistanceLine", &BezierSpline::totalDistanceLine);
        addCheck(typeid(BezierSpline), checkPath<BezierSpline>);
        define<BezierEnviroment>(S + "BezierEnviroment").field("isFirstTime", &BezierEnviroment::isFirstTime);

        enumeration<SplineWalkerMode>({{"Once", SplineWalkerMode::Once},
                                       {"Loop", SplineWalkerMode::Loop},
                                       {"PingPong", SplineWalkerMode::PingPong}});
        // Methods are listed beside the fields so that they can be found by name. Odd spellings
        // such as "onRevie" and "flipp" are part of those names and must stay in step with
        // whatever refers to them.
        define<SplineWalker>(S + "SplineWalker")
            .field("model", &SplineWalker::model)
            .field("spline", &SplineWalker::spline)
            .field("duration", &SplineWalker::duration)
            .field("lookForward", &SplineWalker::lookForward)
            .field("isLocal", &SplineWalker::isLocal)
            .field("isFlip", &SplineWalker::isFlip)
            .field("mode", &SplineWalker::mode)
            .field("curve", &SplineWalker::curve)
            .field("onStart", &SplineWalker::onStart)
            .field("onComplete", &SplineWalker::onComplete)
            .field("onUpdate", &SplineWalker::onUpdate)
            .refsWithin("onUpdate",
                        [](void* p, const std::function<void(engine::RefBase&)>& fn) {
                            // The targets sit inside the event's list of calls, one level below
                            // the field itself. This visitor passes each of them to `fn` by
                            // reference, so the callback can work on the stored reference and not
                            // on a copy.
                            for (auto& call : static_cast<EventOnRunTime*>(p)->onUpdate.persistentCalls)
                                fn(call.target);
                        })
            .method("startMove", &SplineWalker::startMove)
            .method("stopMove", &SplineWalker::stopMove)
            .method("restart", &SplineWalker::restart)
            .method("onRevie", &SplineWalker::onRevie)
            .method("Movement", &SplineWalker::Movement)
            .method("flipp", &SplineWalker::flipp);
        define<JumpAction>(S + "JumpAction")
            .field("startPos", &JumpAction::startPos)
            .field("endPos", &JumpAction::endPos)
            .field("time", &JumpAction::time)
            .field("height", &JumpAction::height)
            .field("onComplete", &JumpAction::onComplete)
            .method("startJump", &JumpAction::startJump);
        // "isActive" is the stored flag and "active" the callable method; the two names are
        // separate entries.
        define<FollowObject>(S + "FollowObject")
            .field("source", &FollowObject::source)
            .field("offset", &FollowObject::offset)
            .field("activeOnStart", &FollowObject::activeOnStart)
            .field("isActive", &FollowObject::isActive)
            .method("active", &FollowObject::active);
        // No fields or methods are exposed, but the type name still has to be known.
        define<StaticRotation>(S + "StaticRotation");

        // Each name offered here has a case in `getPointFormat`; "Circle" and "Diamond" produce
        // the same points there.
        enumeration<Formations>({{"None", Formations::None},
                                 {"DomainRandom", Formations::DomainRandom},
                                 {"Grid", Formations::Grid},
                                 {"Circle", Formations::Circle},
                                 {"Triangle", Formations::Triangle},
                                 {"Diamond", Formations::Diamond}});
        enumeration<TypeSpawn>({{"Random", TypeSpawn::Random},
                                {"Queue", TypeSpawn::Queue},
                                {"RandomForAll", TypeSpawn::RandomForAll}});
        // Which fields matter depends on the shape. In `getPointFormat` the random area reads
        // `sizeDomain` and `distanceEmiter`, the grid `distanceEmiter`, `maxCollum` and `AxisX`,
        // the triangle `distanceEmiter` alone, and the circle `radius`. No check is attached here,
        // so a `maxCollum` below 1 gets through and is raised to 1 by the grid code.
        define<FormationInfo>(S + "FormationInfo")
            .field("templateEnemies", &FormationInfo::templateEnemies)
            .field("pathEnemies", &FormationInfo::pathEnemies)
            .field("quantity", &FormationInfo::quantity)
            .field("typeSpawn", &FormationInfo::typeSpawn)
            .field("typeFomation", &FormationInfo::typeFomation)
            .field("startSpawnPos", &FormationInfo::startSpawnPos)
            .field("AxisX", &FormationInfo::AxisX)
            .field("sizeDomain", &FormationInfo::sizeDomain)
            .field("distanceEmiter", &FormationInfo::distanceEmiter)
            .field("maxCollum", &FormationInfo::maxCollum)
            .field("radius", &FormationInfo::radius)
            .field("directionStart", &FormationInfo::directionStart);
        define<Line>(S + "Line").field("p0", &Line::p0).field("p1", &Line::p1);
        // Wave data contains splines and formation settings, whose types are registered by this
        // point.
        registerWaveTypes();
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
