/*
 * Reuses scene objects made from templates: instances wait inactive under a parent object, and new
 * ones are made when a pool may grow. Containers are looked up by template, so poolers bound to
 * the same one share its instances. A container tracks its inactive objects in bitmaps that
 * activation notices update, and the single-template pooler takes the first free slot from them.
 * That pooler can also spread its filling over a scene load, reporting progress to the scene
 * manager. The multi-template pooler walks its own list in fill order and matches instances to
 * entries by name.
 */
#include "core/object_pooler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "engine/render/lines.h"
#include "engine/resources/resources.h"
#include "engine/util/log.h"
#include "level/level_manger.h"

using engine::SceneObject;
using VexaEngine::Space::LevelManger;
using VexaEngine::Space::SceneManager;
using VexaEngine::Space::StateLoadingGame;
using VexaEngine::Timer::TimeControllerElement;

namespace {

const engine::Vector3 ParkingPosition{9000, 9000, 9000};

/// A handed-out instance starts without the trail it left last time.
void clearTrails(SceneObject& o) {
    for (auto& c : o.components())
        if (auto* trail = engine::componentAs<engine::TrailRenderer>(c.get()); trail && trail->alive())
            trail->clear();
    // Trails may sit on any descendant, so the whole subtree is visited.
    for (auto& child : o.children()) clearTrails(*child);
}

}  // namespace

// ---- PoolerContainer -------------------------------------------------------------------------------------

PoolerContainer::~PoolerContainer() {
    // Only slots below watched_ were registered, and another container may have taken an object
    // over since, so just this container's own registrations are removed. One left behind would
    // have the object notify a destroyed container.
    for (std::size_t i = 0; i < watched_ && i < poolObjects.size(); ++i)
        if (SceneObject* o = poolObjects[i].get(); o && o->activationWatcher() == this)
            o->setActivationWatcher(nullptr);
}

// Keeps two levels in step: a bit in free_ per slot, and a bit in summary_ per word of free_, set
// exactly while that word is non-zero. Index 130 is bit 2 of free_[2], which bit 2 of summary_[0]
// stands for. Both vectors must already be long enough, which watchNew sees to.
void PoolerContainer::setFree(std::size_t index, bool free) {
    const std::size_t word = index / 64;
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if (free)
        free_[word] |= bit;
    else
        free_[word] &= ~bit;
    const std::uint64_t sbit = std::uint64_t{1} << (word % 64);
    if (free_[word])
        summary_[word / 64] |= sbit;
    else
        summary_[word / 64] &= ~sbit;
}

// Catches up with instances appended to poolObjects since the last call; appending alone registers
// nothing. Sizes round up to whole words, so 65 objects take two words of free_ and one of
// summary_.
void PoolerContainer::watchNew() {
    if (watched_ == poolObjects.size()) return;
    free_.resize((poolObjects.size() + 63) / 64);
    summary_.resize((free_.size() + 63) / 64);
    for (; watched_ < poolObjects.size(); ++watched_) {
        SceneObject* o = poolObjects[watched_].get();
        // An empty slot keeps the zero bit that resize gave it and is never offered.
        if (!o) continue;
        // The slot index is the key the object reports back with, so objects must keep their slots
        // for a notice to reach the right bit.
        o->setActivationWatcher(this, static_cast<std::uint32_t>(watched_));
        setFree(watched_, !o->activeInHierarchy());
    }
}

void PoolerContainer::activationChanged(SceneObject& object, std::uint32_t key) {
    if (key >= watched_) return;
    if (poolObjects[key].get() != &object) {  // destroyed, or the slot holds another object now
        // The bit is cleared only when the slot's own object is gone. If a living object holds the
        // slot now, the bit describes that one and is left as it is.
        if (!poolObjects[key].alive()) setFree(key, false);
        return;
    }
    setFree(key, !object.activeInHierarchy());
}

// Gives the lowest free slot whose object is not blocked, skipping 64 full words at a time through
// summary_. Nothing is reserved: the bit stays set until the object is activated, so a second call
// before that can give the same object again.
SceneObject* PoolerContainer::firstFree() {
    watchNew();
    for (std::size_t s = 0; s < summary_.size(); ++s) {
        // `words &= words - 1` drops the lowest set bit and the count of trailing zeros gives its
        // position: 0b1010 yields 1, then 3. The loops run on copies, so setFree inside them does
        // not disturb the scan.
        for (std::uint64_t words = summary_[s]; words; words &= words - 1) {
            const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(words));
            for (std::uint64_t bits = free_[w]; bits; bits &= bits - 1) {
                const std::size_t i = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
                SceneObject* o = poolObjects[i].get();
                if (!o || o->activeInHierarchy()) {
                    setFree(i, false);  // told otherwise by no one (a second watcher took it): set right now
                    continue;
                }
                // A blocked object is passed over but keeps its bit, so it can be handed out once
                // its name is no longer blocked.
                if (!ObjectPooler::isBlocked(o->name())) return o;
            }
        }
    }
    return nullptr;
}

// ---- PoolerMap -------------------------------------------------------------------------------------------

PoolerContainer* PoolerMap::find(const SceneObject* pTemplate) const {
    // The temporary shared pointer ends here; the map's own copy keeps the container alive, at
    // least until the entry is replaced or removed.
    return shared(pTemplate).get();
}

std::shared_ptr<PoolerContainer> PoolerMap::shared(const SceneObject* pTemplate) const {
    if (engine::isAbsent(pTemplate)) return nullptr;
    auto it = entries_.find(pTemplate->instanceId());
    return it == entries_.end() ? nullptr : it->second.container;
}

void PoolerMap::set(const SceneObject* pTemplate, std::shared_ptr<PoolerContainer> container) {
    if (engine::isAbsent(pTemplate)) return;
    entries_[pTemplate->instanceId()] =
        PoolerEntry{engine::Ref<SceneObject>(pTemplate), std::move(container)};
}

// ---- ObjectPooler ----------------------------------------------------------------------------------------

void ObjectPooler::CreateWaitingPool(SceneObject* pTemplate) {
    if (engine::isAbsent(pTemplate)) return;
    // A container whose parent went with an unloaded scene holds nothing usable: it is made anew.
    auto usable = [](const std::shared_ptr<PoolerContainer>& c) { return c && c->parrent; };
    std::shared_ptr<PoolerContainer> candidate;
    GameManager* game = GameManager::Instance();
    // Templates of one group share a container: any member's usable one will do, and the last
    // found wins. Without a group only the template's own entry counts.
    if (templateBulletGroup* group = game ? game->getGroupTemplate(pTemplate) : nullptr) {
        for (auto& member : group->templateBullet)
            if (auto c = poolManager.shared(member.get()); usable(c)) candidate = c;
    } else if (auto c = poolManager.shared(pTemplate); usable(c)) {
        candidate = c;
    }
    if (!candidate) {
        candidate = std::make_shared<PoolerContainer>();
        candidate->parrent = &SceneObject::create(DetermineObjectPoolName());
        candidate->dontDestroyOnload = isDontDestroyOnload();
        poolManager.set(pTemplate, candidate);
    }
    // A local entry that still has its parent is kept, even if the search above came up with
    // another container.
    PoolerContainer* local = poolLocal.find(pTemplate);
    if (!local || !local->parrent) poolLocal.set(pTemplate, candidate);
}

std::string ObjectPooler::DetermineObjectPoolName() {
    return "[ObjectPooler] " + sceneObject().name();
}

PoolerContainer* ObjectPooler::containerFor(SceneObject* pTemplate) {
    PoolerContainer* c = poolLocal.find(pTemplate);
    if (!c || !c->parrent) {
        // Creation does nothing for an absent template, so the result can still be null and
        // callers must check it.
        CreateWaitingPool(pTemplate);
        c = poolLocal.find(pTemplate);
    }
    return c;
}

// ---- SimpleObjectPooler ----------------------------------------------------------------------------------

SimpleObjectPooler::SimpleObjectPooler(const SimpleObjectPooler& o)
    : ObjectPooler(o),
      SceneObjectToPool(o.SceneObjectToPool),
      backUpPath(o.backUpPath),
      PoolSize(o.PoolSize),
      RemainPoolSize(o.RemainPoolSize),
      PoolCanExpand(o.PoolCanExpand),
      dontDestroyOnload(o.dontDestroyOnload) {}

PoolerContainer* SimpleObjectPooler::bindContainer() {
    SceneObject* t = SceneObjectToPool.get();
    CreateWaitingPool(t);
    std::shared_ptr<PoolerContainer> c = poolLocal.shared(t);
    if (!c) return nullptr;
    if (dontDestroyOnload && c->parrent) engine::Object::dontDestroyOnLoad(c->parrent.get());
    // An aliasing pointer: it points at the vector but shares ownership of the whole container.
    // That also keeps the raw container_ valid for as long as _pooledSceneObjects is held.
    _pooledSceneObjects = std::shared_ptr<std::vector<engine::Ref<SceneObject>>>(c, &c->poolObjects);
    container_ = c.get();
    return c.get();
}

void SimpleObjectPooler::FillObjectPool() {
    recover();
    if (!SceneObjectToPool) return;
    bindContainer();
    SceneManager* loader = SceneManager::Instance();
    if (loader && loader->isLoading && loader->stateLoading == StateLoadingGame::PoolFirst &&
        countPooled() < PoolSize) {
        // The first object comes in a frame of its own, the rest a few per frame: the cover stays up
        // meanwhile.
        if (PoolSize > 1) {
            // The total stays the same, only its split changes: PoolSize 10 with RemainPoolSize 0
            // becomes 1 and 9.
            RemainPoolSize = PoolSize + RemainPoolSize - 1;
            PoolSize = 1;
        }
        loader->addloading(1);
        // Nothing is made here in this case; the pooler only puts itself on the loader's list.
        loader->poolRegisterLoading.emplace_back(this);
        return;
    }
    // In the other cases during a load nothing is made either. Outside a load the pool is topped
    // up to both sizes together, and a pool already full makes none.
    if (loader && loader->isLoading) return;
    for (int i = PoolSize + RemainPoolSize - countPooled(); i > 0; --i) AddOneObjectToThePool();
}

// The object comes back still inactive, reused or new, and the caller activates it. Null means
// that nothing was free and the pool may not grow, or that no instance could be made.
SceneObject* SimpleObjectPooler::GetPooledSceneObject() {
    if (_pooledSceneObjects && container_) {
        if (SceneObject* o = container_->firstFree()) {
            clearTrails(*o);
            return o;
        }
    }
    return PoolCanExpand ? AddOneObjectToThePool() : nullptr;
}

SceneObject* SimpleObjectPooler::AddOneObjectToThePool() {
    return makeInstance(false, false);
}

SceneObject* SimpleObjectPooler::AddOneObjectToThePoolRemainTime(bool isActive) {
    return makeInstance(true, isActive);
}

SceneObject* SimpleObjectPooler::makeInstance(bool outsideMatch, bool isActive) {
    SceneObject* t = SceneObjectToPool.get();
    if (!t) {
        engine::Log::warning(sceneObject().name() + ": no template defined for its object pool");
        return nullptr;
    }
    PoolerContainer* c = poolLocal.find(t);
    // The parent can vanish with an unloaded scene, so the container is bound anew before anything
    // is attached to it.
    if (!c || !c->parrent || !_pooledSceneObjects) c = bindContainer();
    if (!c) return nullptr;

    // Objects made while loading in a level must not see a running match in their creation callbacks.
    engine::Ref<LevelManger> level = outsideMatch ? LevelManger::InstanceRaw() : nullptr;
    const bool wasMatching = level && level->IsMatching();
    if (wasMatching) level->IsMatching(false);
    SceneObject& instance = engine::instantiate(*t);
    // The reference is tested again because creation callbacks have run since and may have
    // destroyed the level.
    if (wasMatching && level) level->IsMatching(true);

    // Listeners get the instance before it is deactivated, parented, moved and renamed, so they
    // must not rely on its final name or place.
    if (onNewSceneObjectCreated) onNewSceneObjectCreated(&instance, t);
    instance.setActive(isActive);
    instance.transform().setParent(&c->parrent->transform(), true);
    instance.transform().setPosition(ParkingPosition);
    // The suffix is the slot the instance is about to take, so it must be read before the append
    // below: the first one ends in "-0".
    instance.setName(t->name() + "-" + std::to_string(c->poolObjects.size()));
    if (!instance.getComponent<TimeControllerElement>())
        instance.addComponent<TimeControllerElement>()._groupName = timeRaw()->_groupName;
    c->poolObjects.emplace_back(&instance);
    return &instance;
}

void SimpleObjectPooler::FillObjectNow() {
    if (!SceneObjectToPool) return;
    bindContainer();
    if (countPooled() < PoolSize)
        for (int i = 0; i < PoolSize; ++i) AddOneObjectToThePool();
    if (GameManager* game = GameManager::Instance()) {
        auto& pending = game->pendingObjects;
        // A template is listed once, however many poolers use it.
        if (std::none_of(pending.begin(), pending.end(), [&](auto& p) { return p == SceneObjectToPool; }))
            pending.push_back(SceneObjectToPool);
    }
}

void SimpleObjectPooler::FillRemain() {
    const int remain = PoolSize + RemainPoolSize - countPooled();
    if (remain <= 0) {
        _remainPoolsize = 0;
        return;
    }
    _remainPoolsize = remain;
    SceneManager* loader = SceneManager::Instance();
    if (loader && loader->isLoading) {
        // Every missing instance adds one to the loader's count; delayCheckSpawnPool later makes
        // one loadingDirty call for each.
        loader->blockScene += static_cast<float>(remain);
        loader->maxBlock = loader->blockScene;
    }
}

engine::Routine SimpleObjectPooler::delayCheckSpawnPool() {
    engine::Ref<SimpleObjectPooler> self(this);
    // Copied before the wait, since the member cannot be read once the pooler is destroyed.
    const int owed = _remainPoolsize;
    co_await engine::endOfFrame();
    SceneManager* loader = SceneManager::Instance();
    if (!loader || !loader->isLoading) co_return;
    if (!self) {
        // A pool destroyed during the load still owes its reports; without them the cover stays up for good.
        for (int i = 0; i < owed; ++i) loader->loadingDirty(StateLoadingGame::PoolAfter);
        co_return;
    }
    if (_remainPoolsize > 0) {
        // Fewer than one object a frame would never finish the load.
        const int perFrame = std::max(1, loader->loadObjectPerFrame);
        // Creation follows the present count, reporting follows the debt. If countPooled() has
        // grown meanwhile, fewer objects or none are made, yet the reports still go out. A debt of
        // 7 at 3 per frame is reported as 3, 3 and 1.
        const int missing = PoolSize + RemainPoolSize - countPooled();
        for (int i = std::min(missing, perFrame); i > 0; --i) AddOneObjectToThePoolRemainTime(false);
        const int done = std::min(_remainPoolsize, perFrame);
        _remainPoolsize -= done;
        for (int i = 0; i < done; ++i) loader->loadingDirty(StateLoadingGame::PoolAfter);
    }
    if (self && _remainPoolsize > 0) {
        // The next batch is a fresh routine that takes its own copy of the debt still open.
        if (SceneManager* host = SceneManager::Instance()) host->startRoutine(delayCheckSpawnPool());
    }
}

void SimpleObjectPooler::recover() {
    if (SceneObjectToPool || backUpPath.empty()) return;
    std::string path = backUpPath;
    // Cuts the path down to what lies below the resource folder, without extension:
    // "Assets/Resources/Bullets/Red.prefab" becomes "Bullets/Red". The 10 is the length of
    // "Resources/".
    if (auto at = path.find("Resources/"); at != std::string::npos) path.erase(0, at + 10);
    if (auto dot = path.find('.'); dot != std::string::npos) path.resize(dot);
    try {
        SceneObjectToPool = engine::Resources::load<SceneObject>(path);
    } catch (const std::exception& e) {
        // A failed load is only logged: the template stays empty and FillObjectPool then returns
        // without binding a container.
        engine::Log::error(sceneObject().name() + ": the pool's template " + backUpPath +
                           " cannot be loaded: " + e.what());
    }
}

engine::Routine SimpleObjectPooler::delayActionDeactive(SceneObject* pObject) {
    // A tracked reference, because the object may be destroyed during the wait.
    engine::Ref<SceneObject> target(pObject);
    co_await engine::waitSeconds(0.1f);
    if (target) target->setActive(false);
}

// ---- MultipleObjectPooler --------------------------------------------------------------------------------

void MultipleObjectPooler::FillObjectPool() {
    if (!LevelManger::InstanceRaw()) return;
    for (auto& entry : Pool) CreateWaitingPool(entry.SceneObjectToPool.get());
    _pooledSceneObjects.clear();
    _pooledSceneObjectsOriginalOrder.clear();
    std::vector<int> remaining;
    for (auto& entry : Pool) remaining.push_back(entry.PoolSize);
    // Passes over the entries, each making up to `countFireToNext` of its instances; the first entry found
    // with none left ends the whole fill.
    auto passes = [&] {
        // With sizes 2 and 5 and one instance per turn, two passes make two of each; the third
        // finds the first entry used up and stops at four in all.
        for (bool made = true; made;) {
            made = false;
            for (std::size_t i = 0; i < Pool.size(); ++i) {
                for (int n = 0; n < Pool[i].countFireToNext; ++n) {
                    if (remaining[i] < 1) return;
                    if (AddOneObjectToThePool(Pool[i].SceneObjectToPool.get())) made = true;
                    // Counted down even when creation failed, so a missing template cannot keep
                    // the loop going.
                    --remaining[i];
                }
            }
        }
    };
    passes();
    // A snapshot of the first fill. Later instances join only _pooledSceneObjects, so the cursor
    // keeps cycling over the original ones.
    _pooledSceneObjectsOriginalOrder = _pooledSceneObjects;
}

SceneObject* MultipleObjectPooler::AddOneObjectToThePool(SceneObject* pTemplate) {
    if (engine::isAbsent(pTemplate)) {
        engine::Log::warning(sceneObject().name() + ": no template defined for its object pool");
        return nullptr;
    }
    PoolerContainer* c = containerFor(pTemplate);
    if (!c) return nullptr;
    SceneObject& instance = engine::instantiate(*pTemplate);
    instance.setActive(false);
    instance.transform().setParent(&c->parrent->transform(), true);
    // The name must equal the template's exactly, with no suffix, as GetPoolObject and
    // FindInactiveObject go by it.
    instance.setName(pTemplate->name());
    // The instance is listed in this pooler only; the container lends just its parent.
    _pooledSceneObjects.emplace_back(&instance);
    return &instance;
}

SceneObject* MultipleObjectPooler::GetPooledSceneObjectOriginalOrder() {
    // A fixed index of 0 or more pins the cursor, overriding the steps taken by earlier calls.
    if (fixedIndex >= 0) _currentIndex = fixedIndex;
    if (_currentIndex >= static_cast<int>(_pooledSceneObjectsOriginalOrder.size()) || _currentIndex < 0)
        ResetCurrentIndex();
    if (_currentIndex >= static_cast<int>(_pooledSceneObjects.size())) return nullptr;
    SceneObject* candidate = _pooledSceneObjects[_currentIndex].get();
    MultipleObjectPoolerObject* entry = GetPoolObject(candidate);
    // A destroyed instance or a disabled entry costs this call: the cursor moves on and the caller
    // gets null instead of the next candidate.
    if (!entry || !entry->Enabled) {
        ++_currentIndex;
        return nullptr;
    }
    lastOriginal = entry->SceneObjectToPool;
    if (!candidate->activeInHierarchy()) {
        ++_currentIndex;
        return candidate;
    }
    // The object in turn is busy, so any idle one of the same name takes its place before a new
    // one is made.
    if (SceneObject* other = FindInactiveObject(candidate->name(), _pooledSceneObjects)) {
        ++_currentIndex;
        return other;
    }
    // The cursor stays put here, so the next call tries the same position again.
    if (!entry->PoolCanExpand) return nullptr;
    ++_currentIndex;
    return AddOneObjectToThePool(entry->SceneObjectToPool.get());
}

SceneObject* MultipleObjectPooler::FindInactiveObject(std::string_view name,
                                                      const std::vector<engine::Ref<SceneObject>>& list) {
    for (auto& ref : list)
        if (SceneObject* o = ref.get(); o && o->name() == name && !o->activeInHierarchy()) return o;
    return nullptr;
}

SceneObject* MultipleObjectPooler::FindAnyInactiveObject(const std::vector<engine::Ref<SceneObject>>& list) {
    for (auto& ref : list)
        if (SceneObject* o = ref.get(); o && !o->activeInHierarchy()) return o;
    return nullptr;
}

SceneObject* MultipleObjectPooler::FindObject(std::string_view name,
                                              const std::vector<engine::Ref<SceneObject>>& list) {
    for (auto& ref : list)
        if (SceneObject* o = ref.get(); o && o->name() == name) return o;
    return nullptr;
}

MultipleObjectPoolerObject* MultipleObjectPooler::GetPoolObject(const SceneObject* instance) {
    if (engine::isAbsent(instance)) return nullptr;
    // The first entry with a matching name wins, so entries whose templates share a name are all
    // answered by the first one's settings.
    for (auto& entry : Pool)
        if (entry.SceneObjectToPool && entry.SceneObjectToPool->name() == instance->name()) return &entry;
    return nullptr;
}

bool MultipleObjectPooler::PoolObjectEnabled(const SceneObject* instance) {
    MultipleObjectPoolerObject* entry = GetPoolObject(instance);
    return entry && entry->Enabled;
}

void MultipleObjectPooler::EnableObjects(std::string_view name, bool status) {
    for (auto& entry : Pool)
        if (entry.SceneObjectToPool && entry.SceneObjectToPool->name() == name) entry.Enabled = status;
}

void MultipleObjectPooler::enableIndexPool(int index) {
    if (index >= 0 && index < static_cast<int>(Pool.size())) Pool[index].Enabled = true;
}

SceneObject* MultipleObjectPooler::getObjectPool(SceneObject* pTemplate, int index) {
    PoolerContainer* c = containerFor(pTemplate);
    if (c && index >= 0 && static_cast<int>(c->poolObjects.size()) > index) {
        // The slot's object is given as it is, active or not. It is added to the list here, while
        // the fallback below adds its new instance itself.
        if (SceneObject* o = c->poolObjects[index].get()) {
            _pooledSceneObjects.emplace_back(o);
            return o;
        }
    }
    return AddOneObjectToThePool(pTemplate);
}
