// The action runner: one per moving object. Every action given to it is stepped once a frame, newest
// first, each on its own clock (its own time source, else real or scaled engine time), and writes its value
// to the runner's object, until it reports that it has finished or is stopped. It also runs the named
// groups of action descriptions it keeps, and starts the default ones when it starts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/time_groups.h"
#include "engine/anim/animator.h"
#include "presentation/actions/action_info.h"
#include "presentation/actions/vexa_action.h"

namespace engine {
class Animator;
}

/// Root mode of a runner: `ACTION` while actions run; the runner returns to the mode before when its list
/// empties.
enum class TypeRoot : int { NONE = 0, ANIMATOR = 1, ACTION = 2 };

/// One entry of a runner's list.
class CustomMoveTarget {
public:
    engine::Ref<engine::SceneObject> _targetObject;
    VexaCustomAction::VexaActionPtr _action;
    /// Removed while the list was being stepped; the entry leaves when the walk ends.
    bool _removed = false;

    CustomMoveTarget() = default;
    CustomMoveTarget(VexaCustomAction::VexaActionPtr pAction, engine::SceneObject* pObject)
        : _targetObject(pObject), _action(std::move(pAction)) {}
};

/// A runner's running list: one entry kept inside the runner itself, more in a heap block. Most runners run
/// one action at a time, and the frame's walk then reads no list block of its own. Entries stay contiguous
/// and in order; a list that has gone to the heap comes back inside once it empties.
class CustomMoveList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    CustomMoveTarget* begin() { return data(); }
    CustomMoveTarget* end() { return data() + size_; }
    const CustomMoveTarget* begin() const { return data(); }
    const CustomMoveTarget* end() const { return data() + size_; }
    CustomMoveTarget& operator[](std::size_t i) { return data()[i]; }
    const CustomMoveTarget& operator[](std::size_t i) const { return data()[i]; }
    CustomMoveTarget& front() { return data()[0]; }
    CustomMoveTarget& back() { return data()[size_ - 1]; }

    template <class... Args>
    CustomMoveTarget& emplace_back(Args&&... args) {
        if (!onHeap_ && size_ == 0) {
            inline_ = CustomMoveTarget(std::forward<Args>(args)...);
            size_ = 1;
            return inline_;
        }
        if (!onHeap_) {
            heap_.clear();
            heap_.push_back(std::move(inline_));
            inline_ = CustomMoveTarget();
            onHeap_ = true;
        }
        heap_.emplace_back(std::forward<Args>(args)...);
        ++size_;
        return heap_.back();
    }
    void clear() {
        inline_ = CustomMoveTarget();
        heap_.clear();  // keeps its room
        onHeap_ = false;
        size_ = 0;
    }
    /// Removes the entries `pred` picks, keeping the order of the others.
    template <class Pred>
    void eraseIf(Pred pred) {
        if (onHeap_) {
            std::erase_if(heap_, pred);
            size_ = static_cast<std::uint32_t>(heap_.size());
            if (size_ == 0) onHeap_ = false;
        } else if (size_ == 1 && pred(inline_)) {
            inline_ = CustomMoveTarget();
            size_ = 0;
        }
    }

private:
    CustomMoveTarget* data() { return onHeap_ ? heap_.data() : &inline_; }
    const CustomMoveTarget* data() const { return onHeap_ ? heap_.data() : &inline_; }

    CustomMoveTarget inline_;
    std::uint32_t size_ = 0;
    bool onHeap_ = false;
    std::vector<CustomMoveTarget> heap_;
};

class RootMotionController : public TimeControlBehavior, public engine::AnimatorMoveListener {
public:
    using EventAnimator = VexaCustomAction::ActionDelegate<void(const engine::AnimationEvent&)>;

    // What the frame's walk reads comes first, next to the component's own state, so that a runner costs
    // the walk as few cache lines as it can; the editor data follows.
    /// Current root mode.
    TypeRoot enableRootMotion = TypeRoot::NONE;
    /// Root mode to return to when the running list empties.
    TypeRoot _beforeRootType = TypeRoot::NONE;
    /// Actions without their own time source step on unscaled time.
    bool _isRunOnRealTime = false;

private:
    bool stepping_ = false;
    bool removedAny_ = false;

public:
    /// The running list (run time only).
    CustomMoveList _listCustom;
    std::vector<VexaActionInfo> infoTest;
    /// Outside play: stops recording `defaultPos`.
    bool _applyDefaultPos = false;
    engine::Vector3 defaultPos;
    std::vector<engine::Vector3> cachePos;
    /// Named groups of (target, description) pairs.
    std::vector<VexaActionInfoGroup> _arrayAction;
    /// The animator's root position, recorded while the root mode is `NONE`.
    engine::Vector3 _offsetToAnimation;
    engine::Ref<engine::SceneObject> _parrentMoveBy;
    engine::Vector3 _offsetParrent;
    engine::Vector3 _lockPosition;
    bool _isLock = false;
    bool ignoreActive = false;
    engine::Ref<RootMotionController> _mainRoot;
    float _rotateRoot = 0;
    engine::Vector3 _pointPivotPos;
    engine::Vector3 _pointPivotRotate;
    engine::EventHook<> _onLaterUpdate;
    EventAnimator _eventAnimator;
    engine::Ref<RootMotionController> objectPreview;
    int indexIgnore = -1;

    RootMotionController() = default;
    /// A copy keeps the editor data; its running list starts empty.
    RootMotionController(const RootMotionController& other);

    /// Runs the actions on the object's runner, adding one when it has none; nothing for a missing object.
    static void runAction(engine::SceneObject* pObject, std::vector<VexaCustomAction::VexaActionPtr> pAction);
    static void stopAllAction(engine::SceneObject* pObject);

    void runAction(std::vector<VexaCustomAction::VexaActionPtr> pAction);
    void runActionByName(const std::string& name);
    /// Every group of that name, in list order: each pair's description built and run on its target; with
    /// `isStopAll`, each target's runner stopped once, before the first of the groups runs.
    void runActionExist(const std::string& name, bool isStopAll);
    /// Root mode `NONE` and the list cleared; with `pBoolInCuleChild`, also every runner on the active
    /// objects below this one.
    void stopAllAction(bool pBoolInCuleChild);
    void stopAllActionWithTarget(engine::SceneObject* pObject);
    void stopActionIndex(int pIndex);
    void stopActionByName(const std::string& pName);
    void pauseAllAction();
    void resumeAllAction();
    void pauseActionByName(const std::string& pName);
    void resumeActionByName(const std::string& pName);
    void updateSkin(VexaCustomAction::VexaAction& pMove);
    void updateSkinAll() {}
    bool isEnabled() const;
    void init();
    void reNew();
    void setEventAnimator(EventAnimator::Callback callback) { _eventAnimator = std::move(callback); }
    void addEventAnimator(EventAnimator::Callback callback) { _eventAnimator += std::move(callback); }
    void onEventAnimator(const engine::AnimationEvent& e);
    void setOnLateUpdate(std::function<void()> callback);
    /// Editor preview: a copy of this object under the same parent, whose runner `objectPreview` keeps.
    void saveData();
    void resetData();
    void runActionPreview(std::vector<VexaCustomAction::VexaActionPtr> pAction);
    void resetDefaultPos();
    /// The stepping of a frame outside play: actions' own time sources are not asked.
    void EditorUpdate();

    bool IsLock() const { return _isLock; }
    void IsLock(bool value);
    engine::Vector3 DefaultPos() const { return defaultPos; }
    void DefaultPos(engine::Vector3 v) { defaultPos = v; }
    RootMotionController* ObjectPreview() const { return objectPreview.get(); }
    void ObjectPreview(RootMotionController* v) { objectPreview = v; }
    const std::vector<engine::Vector3>& CachePos() const { return cachePos; }
    void CachePos(std::vector<engine::Vector3> v) { cachePos = std::move(v); }

    /// Entries in the running list.
    std::size_t actionCount() const;

    void onAnimatorMove(engine::Animator& animator) override;

protected:
    void awake() override;
    void start() override;
    void onDisable() override;
    void update() override;

private:
    /// Steps every entry listed when the walk began, newest first; `ownClocks` asks the actions' sources.
    void stepActions(float scaled, float real, bool ownClocks);
    /// Asks the memory for what the runners a few places further on will step next.
    void prefetchAhead() const;
    bool listed(const CustomMoveTarget& e) const { return !e._removed; }
    engine::Animator* animator();

    /// Removes the entries `remove` picks: at once, or, while the list is being stepped, by marking them.
    template <class Pred>
    void removeEntries(Pred remove);

    engine::Ref<engine::Animator> animator_;
    bool animatorLooked_ = false;
};

/// Re-bases a position that an animation writes relative to zero onto the object's resting position.
class RootMotionCurves : public engine::Component {
public:
    engine::Vector3 defaultPos;
    bool applyRoot = false;

    engine::Vector3 DefaultPos() const { return defaultPos; }
    void DefaultPos(engine::Vector3 v) { defaultPos = v; }
    bool ApplyRoot() const { return applyRoot; }
    void ApplyRoot(bool v) { applyRoot = v; }

protected:
    void update() override;
    void lateUpdate() override;
};
