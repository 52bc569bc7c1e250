// Object pools: instances of a template made ahead of need, parked inactive out of view, handed out on
// request and given back by deactivating them. The pooler never destroys an instance. Instances live in
// containers shared by the whole run: every pooler of one template (or of one bullet group) hands out
// from the same list.
//     auto& gun = object.addComponent<SimpleObjectPooler>();
//     gun.SceneObjectToPool = laserTemplate;
//     gun.FillObjectPool();
//     if (engine::SceneObject* shot = gun.GetPooledSceneObject()) shot->setActive(true);  // back:
//     setActive(false)
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/time_groups.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"

/// The instances of one template (or bullet group) and the object they are parked under. It watches its
/// instances' activation and keeps the inactive ones in a set in list order, so the first free one is found
/// without walking those in use.
class PoolerContainer final : public engine::ActivationWatcher {
public:
    PoolerContainer() = default;
    PoolerContainer(const PoolerContainer&) = delete;
    PoolerContainer& operator=(const PoolerContainer&) = delete;
    ~PoolerContainer();

    /// The parent survives scene loads.
    bool dontDestroyOnload = false;
    engine::Ref<engine::SceneObject> parrent;
    /// Every instance, in creation order. Instances appended here are watched from the next hand-out on.
    std::vector<engine::Ref<engine::SceneObject>> poolObjects;

    /// The first instance in list order that is alive, inactive in the hierarchy and not reserved, or null.
    engine::SceneObject* firstFree();
    void activationChanged(engine::SceneObject& object, std::uint32_t key) override;

private:
    void watchNew();
    void setFree(std::size_t index, bool free);

    std::vector<std::uint64_t> free_;     // bit i: instance i is inactive
    std::vector<std::uint64_t> summary_;  // bit w: word w of `free_` has a bit set
    std::size_t watched_ = 0;
};

/// A template and its container; the template is kept so a destroyed one is told from a live one.
struct PoolerEntry {
    engine::Ref<engine::SceneObject> key;
    std::shared_ptr<PoolerContainer> container;
};

/// Containers by template identity (the template's instance id, never reused).
class PoolerMap {
public:
    /// The container of a live template, or null.
    PoolerContainer* find(const engine::SceneObject* pTemplate) const;
    std::shared_ptr<PoolerContainer> shared(const engine::SceneObject* pTemplate) const;
    bool contains(const engine::SceneObject* pTemplate) const { return find(pTemplate) != nullptr; }
    /// Puts `container` under the template, in place of what was there.
    void set(const engine::SceneObject* pTemplate, std::shared_ptr<PoolerContainer> container);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    /// Removes every entry for which `drop(entry)` holds.
    template <class Fn>
    void removeIf(Fn&& drop) {
        std::erase_if(entries_, [&](auto& e) { return drop(e.second); });
    }
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (auto& [id, e] : entries_) fn(e);
    }

private:
    std::unordered_map<std::uint64_t, PoolerEntry> entries_;
};

class ObjectPooler : public TimeControlBehavior {
public:
    /// Every container of the run, by template.
    static inline PoolerMap poolManager;
    /// The containers this pooler uses, by template.
    PoolerMap poolLocal;

    ObjectPooler() = default;
    /// A copy starts with no containers of its own.
    ObjectPooler(const ObjectPooler& other) : TimeControlBehavior(other) {}

    virtual bool isDontDestroyOnload() { return false; }
    virtual engine::SceneObject* getHostPooler() { return nullptr; }
    /// Finds or makes the container of a template (shared with its bullet group) and records it here.
    virtual void CreateWaitingPool(engine::SceneObject* pTemplate);
    /// "[ObjectPooler] " and the name of the pooler's object: the name of the containers it makes.
    virtual std::string DetermineObjectPoolName();
    /// Makes the pooler's instances.
    virtual void FillObjectPool() {}
    /// An inactive instance to use, or null. The caller places and activates it, and deactivates it to give
    /// it back.
    virtual engine::SceneObject* GetPooledSceneObject() { return nullptr; }
    /// The template of what was handed out last.
    virtual engine::SceneObject* GetLastOriginal() { return nullptr; }

    /// True for a name that a user reserved ("[block]..."): such an instance is never handed out.
    static bool isBlocked(std::string_view name) { return name.starts_with("[block]"); }

protected:
    void awake() override { FillObjectPool(); }
    /// The live container of a template in `poolLocal`; made (again) when missing or its parent is gone.
    PoolerContainer* containerFor(engine::SceneObject* pTemplate);
};

/// Pools one template.
class SimpleObjectPooler : public ObjectPooler {
public:
    /// Called once for every instance made, with the instance (still as instantiated) and the template.
    std::function<void(engine::SceneObject*, engine::SceneObject*)> onNewSceneObjectCreated;
    engine::Ref<engine::SceneObject> SceneObjectToPool;
    /// The template's resource path ("Assets/Resources/Variants/prefabs/Laser.prefab"), used when the
    /// template is missing.
    std::string backUpPath;
    int PoolSize = 20;
    int RemainPoolSize = 0;
    /// Grows by one when every instance is taken.
    bool PoolCanExpand = true;
    bool dontDestroyOnload = false;
    /// The container's list, shared.
    std::shared_ptr<std::vector<engine::Ref<engine::SceneObject>>> _pooledSceneObjects;
    /// Instances still to be made over frames while a scene loads.
    int _remainPoolsize = 0;

    SimpleObjectPooler() = default;
    /// A copy takes the authored settings; its container, callback and counts start empty.
    SimpleObjectPooler(const SimpleObjectPooler& o);

    bool isDontDestroyOnload() override { return dontDestroyOnload; }
    void FillObjectPool() override;
    engine::SceneObject* GetPooledSceneObject() override;
    engine::SceneObject* GetLastOriginal() override { return SceneObjectToPool.get(); }

    /// One more instance, parked inactive; null without a template.
    virtual engine::SceneObject* AddOneObjectToThePool();
    /// As `AddOneObjectToThePool`, outside the match flag and leaving the instance in state `isActive`.
    virtual engine::SceneObject* AddOneObjectToThePoolRemainTime(bool isActive);

    /// First loading stage: the pool's first `PoolSize` instances.
    void FillObjectNow();
    /// End of the first stage: counts the instances still missing and raises a blocker for each.
    void FillRemain();
    /// Second stage, on the scene manager's object: makes `loadObjectPerFrame` instances at the end of each
    /// frame.
    engine::Routine delayCheckSpawnPool();
    /// Loads the template from `backUpPath` when it is missing.
    void recover();
    /// Deactivates `pObject` after 0.1 s of engine time.
    engine::Routine delayActionDeactive(engine::SceneObject* pObject);

    /// Instances in the container.
    int countPooled() const {
        return _pooledSceneObjects ? static_cast<int>(_pooledSceneObjects->size()) : 0;
    }

protected:
    void onDisable() override { stopAllRoutines(); }

private:
    /// Finds the container, marks it to survive loads when asked and binds its list.
    PoolerContainer* bindContainer();
    engine::SceneObject* makeInstance(bool outsideMatch, bool isActive);

    /// The container `_pooledSceneObjects` is part of (kept alive by it).
    PoolerContainer* container_ = nullptr;
};

/// One template of a `MultipleObjectPooler`.
struct MultipleObjectPoolerObject {
    engine::Ref<engine::SceneObject> SceneObjectToPool;
    int PoolSize = 0;
    bool PoolCanExpand = true;
    bool Enabled = true;
    /// Instances of this entry made per pass of the first fill.
    int countFireToNext = 1;
};

/// Pools several templates, handed out in a fixed rotation. Fills only in a level scene.
class MultipleObjectPooler : public ObjectPooler {
public:
    std::vector<MultipleObjectPoolerObject> Pool;
    int fixedIndex = -1;
    /// Every instance of this pooler (its own list), in creation order.
    std::vector<engine::Ref<engine::SceneObject>> _pooledSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _pooledSceneObjectsOriginalOrder;
    int _currentIndex = 0;
    engine::Ref<engine::SceneObject> lastOriginal;

    MultipleObjectPooler() = default;
    MultipleObjectPooler(const MultipleObjectPooler& o)
        : ObjectPooler(o), Pool(o.Pool), fixedIndex(o.fixedIndex) {}

    int FixedIndex() const { return fixedIndex; }
    void FixedIndex(int value) { fixedIndex = value; }

    void FillObjectPool() override;
    engine::SceneObject* GetPooledSceneObject() override { return GetPooledSceneObjectOriginalOrder(); }
    engine::SceneObject* GetLastOriginal() override { return lastOriginal.get(); }

    /// An instance of `pTemplate` named exactly as the template, inactive, under its container's parent.
    virtual engine::SceneObject* AddOneObjectToThePool(engine::SceneObject* pTemplate);
    /// The rotation: the instance at the current position when free, else a free one of the same name.
    virtual engine::SceneObject* GetPooledSceneObjectOriginalOrder();
    virtual engine::SceneObject* FindInactiveObject(
        std::string_view name, const std::vector<engine::Ref<engine::SceneObject>>& list);
    virtual engine::SceneObject* FindAnyInactiveObject(
        const std::vector<engine::Ref<engine::SceneObject>>& list);
    virtual engine::SceneObject* FindObject(std::string_view name,
                                            const std::vector<engine::Ref<engine::SceneObject>>& list);
    /// The first entry whose template has the instance's name, or null.
    virtual MultipleObjectPoolerObject* GetPoolObject(const engine::SceneObject* instance);
    virtual bool PoolObjectEnabled(const engine::SceneObject* instance);
    virtual void EnableObjects(std::string_view name, bool status);
    virtual void ResetCurrentIndex() { _currentIndex = 0; }

    void enableIndexPool(int index);
    /// Instance `index` of the template's container (added to this pooler's list), else a new instance.
    engine::SceneObject* getObjectPool(engine::SceneObject* pTemplate, int index);
};

/// Registers the pools' content types with the content reader.
void registerPoolTypes();
