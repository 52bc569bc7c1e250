// Pool managers: scene-wide singletons that own one simple pooler per template and hand out instances by
// template, making the pooler ("[Pool]" + the template's name, a child of the manager) on first use. The
// templates authored on a manager are pooled from its creation, with their preload counts.
//     engine::SceneObject* spark = ParticleEnviroment::Instance()->createEffect(sparkTemplate, x, y, 0, 0,
//     false);
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/object_pooler.h"
#include "core/singleton.h"

/// Pool settings of one template.
class TemplateInfoMain {
public:
    /// Instances wanted when the manager starts.
    int countPreload = 0;
    /// Further instances wanted, made with the preload ones.
    int countloadSequenceInGame = 0;
    /// Set by the manager.
    engine::Ref<ObjectPooler> pooler;
    /// The pooler's container survives scene loads.
    bool dontDestroyOnload = false;
};

class TemplateInfo {
public:
    engine::Ref<engine::SceneObject> key;
    TemplateInfoMain info;
};

/// Template → settings, kept in authored order; templates compared by identity, first match wins.
class DictionnaryTemplateInfo {
public:
    std::vector<TemplateInfo> _array;

    const DictionnaryTemplateInfo& Keys() const { return *this; }
    int Count() const { return static_cast<int>(_array.size()); }
    /// Template of entry `i`; null outside the list.
    engine::SceneObject* ElementAt(int i) const;
    /// Settings of the first entry of `key`, or null. (Pointers last until the next `Add` or `Remove`.)
    TemplateInfoMain* operator[](const engine::SceneObject* key);
    bool ContainsKey(const engine::SceneObject* key) const;
    /// Sets the settings of the first entry of `key`, or appends an entry.
    void Add(const engine::SceneObject* key, const TemplateInfoMain& settings);
    /// Removes the first entry of `key` (nothing when there is none).
    void Remove(const engine::SceneObject* key);

private:
    int indexOf(const engine::SceneObject* key) const;
};

/// Anything that can list the templates it pools.
class IPool {
public:
    virtual ~IPool() = default;
    /// Appends the pooled templates (and those of the poolers inside them) to `list`.
    virtual void SceneObjectPools(std::vector<engine::Ref<engine::SceneObject>>& list) = 0;
};

namespace pool_detail {
/// Makes "[Pool]" + the template's name under `manager` with a simple pooler set up and filled.
SimpleObjectPooler* makePool(engine::Component& manager, engine::SceneObject& pTemplate,
                             bool dontDestroyOnload, int poolSize, int remainPoolSize,
                             std::function<void(engine::SceneObject*, engine::SceneObject*)> onNew);
void collectTemplates(const DictionnaryTemplateInfo& storage,
                      std::vector<engine::Ref<engine::SceneObject>>& list);
}  // namespace pool_detail

template <class T>
class PoolManagerGeneric : public VexaEngine::Tools::Singleton<T>, public IPool {
public:
    DictionnaryTemplateInfo _storage;
    /// The authored pools have been made.
    bool isInit = false;

    PoolManagerGeneric() = default;
    PoolManagerGeneric(const PoolManagerGeneric& o)
        : VexaEngine::Tools::Singleton<T>(o), _storage(o._storage) {}

    /// An inactive instance of `pObject` (never activated here), or null.
    engine::SceneObject* getObjectFromPool(engine::SceneObject* pObject) { return fromPool(pObject, 1); }
    /// As `getObjectFromPool`; a pool made by this call wants `pCount` instances.
    engine::SceneObject* getObjectFromPoolWithNumberPreload(engine::SceneObject* pObject, int pCount) {
        return fromPool(pObject, pCount);
    }
    void SceneObjectPools(std::vector<engine::Ref<engine::SceneObject>>& list) override {
        pool_detail::collectTemplates(_storage, list);
    }
    /// Called for every instance one of the manager's poolers makes.
    virtual void onNewCreateObject(engine::SceneObject* instance, engine::SceneObject* pTemplate) {
        (void)instance;
        (void)pTemplate;
    }

protected:
    void awake() override {
        VexaEngine::Tools::Singleton<T>::awake();
        // Filling may add entries (a template asking for a pool of its own); those already have a pooler.
        const std::size_t authored = _storage._array.size();
        for (std::size_t i = 0; i < authored; ++i) {
            engine::SceneObject* t = _storage._array[i].key.get();
            if (!t) continue;
            const TemplateInfoMain& info = _storage._array[i].info;
            const int remain = std::max(0, info.countPreload + info.countloadSequenceInGame - 1);
            SimpleObjectPooler* pooler =
                pool_detail::makePool(*this, *t, info.dontDestroyOnload, 1, remain, newInstanceHook());
            _storage._array[i].info.pooler = pooler;
        }
        isInit = true;
    }

private:
    std::function<void(engine::SceneObject*, engine::SceneObject*)> newInstanceHook() {
        engine::Ref<T> self(static_cast<T*>(this));
        return [self](engine::SceneObject* instance, engine::SceneObject* pTemplate) {
            if (T* m = self.get()) m->onNewCreateObject(instance, pTemplate);
        };
    }

    engine::SceneObject* fromPool(engine::SceneObject* pObject, int pCount) {
        if (engine::isAbsent(pObject)) return nullptr;
        if (TemplateInfoMain* info = _storage[pObject];
            info && !info->pooler && (isInit || info->countPreload == 0))
            _storage.Remove(pObject);
        if (!_storage.ContainsKey(pObject)) {
            SimpleObjectPooler* pooler =
                pool_detail::makePool(*this, *pObject, false, pCount, 0, newInstanceHook());
            _storage.Add(pObject, TemplateInfoMain{});
            _storage[pObject]->pooler = pooler;
        }
        TemplateInfoMain* info = _storage[pObject];
        ObjectPooler* pooler = info ? info->pooler.get() : nullptr;
        return pooler ? pooler->GetPooledSceneObject() : nullptr;
    }
};

/// Effects: placed, sorted and activated as they are taken.
class ParticleEnviroment : public PoolManagerGeneric<ParticleEnviroment> {
public:
    /// An instance of `pObject` at (x, y, z) (local with `isLocal`, else world), activated; null when none
    /// can be had. A non-zero `orderLayer` is the sorting order of the effect's particle renderers.
    engine::SceneObject* createEffect(engine::SceneObject* pObject, float x, float y, float z, int orderLayer,
                                      bool isLocal);
    /// Takes `pCount` instances as `createEffect` does, then deactivates them all; stops at the first that
    /// cannot be had, leaving those taken active.
    void preloadEffect(int pCount, engine::SceneObject* pObject, engine::Vector3 position, int orderLayer,
                       bool isLocal);
};

/// Common objects.
class PoolManagerComon : public PoolManagerGeneric<PoolManagerComon> {
public:
    engine::SceneObject* createNewObject(engine::SceneObject* pObject) { return getObjectFromPool(pObject); }
};

enum class PoolType : int { Normal = 0, Particle = 1, Item = 2, Enemy = 3, Common = 4 };

struct PoolElement {
    PoolType poolType = PoolType::Normal;
    engine::Ref<engine::SceneObject> objectToPool;
    int count = 0;
};

/// Warms the pools of the four managers from a list when it is created.
class PoolPreload : public engine::Component {
public:
    std::vector<PoolElement> pools;

protected:
    void awake() override;
};
