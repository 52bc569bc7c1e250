// The frame loop: scaled and unscaled frame time, time scale, fixed step, target frame rate, frame count;
// routines, delayed calls, deferred destruction and the scenes. Everything runs on the main thread.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/scene.h"
#include "engine/runtime/routine.h"

namespace engine {

/// Where in a frame a hook runs.
enum class FramePhase {
    BeforeUpdate,  // after input, before the fixed steps
    Physics,       // once per fixed step, after every fixedUpdate
    AfterUpdate,   // after update and the routines, before lateUpdate (polling of loads and HTTP)
    Render,        // after lateUpdate
    EndOfFrame,    // after the end-of-frame routines, before deferred destruction
};

class RoutineEntry {
public:
    std::uint64_t id = 0;
    RefBase owner;
    Routine::Handle root;
    Routine::Handle leaf;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    /// The owner's own list of routines, so that stopping a component's routines walks only those.
    Component* ownerComponent = nullptr;
    RoutineEntry* prevOfOwner = nullptr;
    RoutineEntry* nextOfOwner = nullptr;
};

/// An engine service that lives exactly as long as one runtime (drawing, tweens, ...).
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;

    /// The runtime in use, or null.
    static Runtime* instance() { return current_; }
    static Runtime& get() { return *current_; }

    /// Runs one frame whose unscaled length is `unscaledDelta` seconds.
    void step(float unscaledDelta);

    Scenes& scenes() { return *scenes_; }

    // Time.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 1e-4f ? s : 1e-4f; }
    /// Longest scaled frame the loop accepts (a long stall is cut to this).
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    std::int64_t frameCount() const { return frameCount_; }
    /// Frames per second the host aims for; -1 means as fast as the display allows.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool isPlaying() const { return playing_; }
    void setPlaying(bool playing) { playing_ = playing; }
    bool inFixedStep() const { return inFixedStep_; }

    /// Adds a hook run at `phase` of every frame; returns an id for `removeHook`.
    int addHook(FramePhase phase, std::function<void()> hook);
    void removeHook(int id);

    /// Tells every component of the loaded scenes that the app gained or lost focus / was paused.
    void sendFocus(bool focused);
    void sendPause(bool paused);

    // Used by components.
    void queueDestroy(Object* object, float delay);
    std::uint64_t startRoutine(Component* owner, Routine routine);
    void stopRoutine(std::uint64_t id);
    void stopRoutines(const Component* owner);
    std::size_t routineCount() const;
    void addInvoke(Component* owner, std::string method, float delay, float repeat);
    void cancelInvokes(const Component* owner, std::string_view method);
    bool isInvoking(const Component* owner, std::string_view method) const;

    void addToLoops(Component& c);
    void removeFromLoops(Component& c);
    /// Takes the component out of (or back into) the `update` loop, or with `late` the `lateUpdate` one.
    void sleep(Component& c, bool late);
    void wake(Component& c, bool late);
    void queueStart(Component& c);
    void resumeRoutine(RoutineEntry& entry);

    /// Components currently in the per-frame loop.
    std::size_t updateCount() const { return updates_.size(); }
    /// The component `ahead` places after `c` in the `update` loop when its most derived type is `c`'s own;
    /// else null (past the end, a hole, another type, or `c` not in the loop). For a component that asks the
    /// memory early for what the next ones of its kind will read: the loop's order is the order they run in.
    template <class T>
    const T* updateAhead(const T& c, std::size_t ahead) const {
        const Component& self = c;
        if (self.updateSlot_ < 0) return nullptr;
        const std::size_t k = static_cast<std::size_t>(self.updateSlot_) + ahead;
        if (k >= updates_.size()) return nullptr;
        const Component* n = updates_[k];
        return n && n->typeIndex_ == self.typeIndex_ ? static_cast<const T*>(n) : nullptr;
    }

    /// The module of type T, made with `T(Runtime&)` on first use. Modules end after the scenes, newest
    /// first.
    template <class T>
    T& module() {
        if (T* m = findModule<T>()) return *m;
        return installModule(std::make_unique<T>(*this));
    }
    /// The module of type T when one has been made, else null.
    template <class T>
    T* findModule() const {
        for (auto& [type, m] : modules_)
            if (type == typeid(T)) return static_cast<T*>(m.get());
        return nullptr;
    }
    /// Puts a module made elsewhere in place of any module of the same type.
    template <class T>
    T& installModule(std::unique_ptr<T> module) {
        T& ref = *module;
        removeModule(typeid(T));
        modules_.emplace_back(typeid(T), std::move(module));
        return ref;
    }
    void removeModule(std::type_index type);

private:
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct PendingDestroy {
        RefBase object;
        double due;
    };
    struct Invoke {
        RefBase owner;
        std::string method;
        double due;
        float repeat;
        bool cancelled = false;
    };

    void runHooks(FramePhase phase);
    void runStarts();
    void runFixedSteps();
    template <class Fn>
    void runLoop(std::vector<Component*>& list, int Component::*slot, Fn call);
    void runRoutines(WaitKind phase);
    void runInvokes();
    void runDestroys();
    void compact(std::vector<Component*>& list, int Component::*slot);
    static void unlinkRoutine(RoutineEntry& e);

    static Runtime* current_;

    std::unique_ptr<Scenes> scenes_;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f, maximumDeltaTime_ = 1.0f / 3;
    double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool playing_ = true;
    bool inFixedStep_ = false;

    std::vector<Component*> updates_, lateUpdates_, fixedUpdates_;
    std::vector<RefBase> starts_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<Invoke> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeModule>>> modules_;

    friend class Component;
};

/// Frame time of the running runtime, in the shape the game reads it.
struct Time {
    static float deltaTime() { return Runtime::get().deltaTime(); }
    static float unscaledDeltaTime() { return Runtime::get().unscaledDeltaTime(); }
    static float time() { return static_cast<float>(Runtime::get().time()); }
    static float unscaledTime() { return static_cast<float>(Runtime::get().unscaledTime()); }
    static float timeScale() { return Runtime::get().timeScale(); }
    static void setTimeScale(float s) { Runtime::get().setTimeScale(s); }
    static float fixedDeltaTime() { return Runtime::get().fixedDeltaTime(); }
    static void setFixedDeltaTime(float s) { Runtime::get().setFixedDeltaTime(s); }
    static std::int64_t frameCount() { return Runtime::get().frameCount(); }
};

/// App-wide settings the game changes at start-up.
struct Application {
    static bool isPlaying() { return Runtime::instance() && Runtime::get().isPlaying(); }
    static int targetFrameRate() { return Runtime::get().targetFrameRate(); }
    static void setTargetFrameRate(int fps) { Runtime::get().setTargetFrameRate(fps); }
    /// Priority of background loading: low keeps frames smooth while content streams in.
    static bool lowBackgroundLoadingPriority;
    /// Keep the screen awake while the game runs.
    static bool neverSleep;
    /// The app's version text.
    static std::string version();
    /// Folder the game keeps its files in (save, preferences, caches).
    static const std::string& persistentDataPath();
    static void setPersistentDataPath(std::string path);
};

}  // namespace engine
