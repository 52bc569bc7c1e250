/*
 * Implements the template-to-pooler table and the steps that make, fill and list the pools behind
 * the manager singletons. A request reaches a manager, which looks the template up by identity in
 * its storage, has `makePool` build a filled pooler when none is there, and takes an instance from
 * it. `ParticleEnviroment` adds placing, sorting and activation on top, and `PoolPreload` sends
 * each authored element to the manager its type selects. The managers hand instances out inactive,
 * so a caller should activate one before asking again, or it may get the same one twice.
 */
#include "core/pool_managers.h"

#include "engine/render/renderer.h"
#include "level/pool_enviroments.h"

using engine::SceneObject;

// ---- DictionnaryTemplateInfo -----------------------------------------------------------------------------

int DictionnaryTemplateInfo::indexOf(const SceneObject* key) const {
    // An entry whose template is gone has a null key; without this test a null argument would
    // match it.
    if (engine::isAbsent(key)) return -1;
    for (std::size_t i = 0; i < _array.size(); ++i)
        if (_array[i].key.get() == key) return static_cast<int>(i);
    return -1;
}

SceneObject* DictionnaryTemplateInfo::ElementAt(int i) const {
    return i >= 0 && i < Count() ? _array[i].key.get() : nullptr;
}

TemplateInfoMain* DictionnaryTemplateInfo::operator[](const SceneObject* key) {
    int i = indexOf(key);
    return i < 0 ? nullptr : &_array[i].info;
}

bool DictionnaryTemplateInfo::ContainsKey(const SceneObject* key) const {
    return indexOf(key) >= 0;
}

void DictionnaryTemplateInfo::Add(const SceneObject* key, const TemplateInfoMain& settings) {
    if (int i = indexOf(key); i >= 0)
        _array[i].info = settings;
    else
        _array.push_back(TemplateInfo{engine::Ref<SceneObject>(key), settings});
}

void DictionnaryTemplateInfo::Remove(const SceneObject* key) {
    if (int i = indexOf(key); i >= 0) _array.erase(_array.begin() + i);
}

// ---- PoolManagerGeneric ----------------------------------------------------------------------------------

namespace pool_detail {

SimpleObjectPooler* makePool(engine::Component& manager, SceneObject& pTemplate, bool dontDestroyOnload,
                             int poolSize, int remainPoolSize,
                             std::function<void(SceneObject*, SceneObject*)> onNew) {
    SceneObject& holder = SceneObject::create("[Pool]" + pTemplate.name(), manager.transform());
    holder.transform().setLocalPosition({0, 0, 0});
    // Added without a template, the pooler makes nothing until it is set up below.
    auto& pooler = holder.addComponent<SimpleObjectPooler>();
    pooler.dontDestroyOnload = dontDestroyOnload;
    // The hook is set before the fill, so the instances made by the fill are reported to the
    // manager as well.
    pooler.onNewSceneObjectCreated = std::move(onNew);
    pooler.SceneObjectToPool = &pTemplate;
    pooler.PoolSize = poolSize;
    pooler.RemainPoolSize = remainPoolSize;
    pooler.FillObjectPool();
    return &pooler;
}

namespace {
/// The simple poolers on the objects of a template's tree that are active (by their own flags: a template
/// is in no scene).
void collectPoolers(const SceneObject& o, std::vector<engine::Ref<SceneObject>>& list) {
    // An inactive object hides its whole subtree, since the children are reached only past this
    // test.
    if (!o.activeSelf()) return;
    for (SimpleObjectPooler* p : o.getComponents<SimpleObjectPooler>()) {
        SceneObject* t = p->SceneObjectToPool.get();
        // A template shared by several nested poolers is listed once. Its own tree is not searched
        // for further poolers.
        if (std::none_of(list.begin(), list.end(), [&](auto& r) { return r.get() == t; }))
            list.emplace_back(t);
    }
    for (auto& child : o.children()) collectPoolers(*child, list);
}
}  // namespace

void collectTemplates(const DictionnaryTemplateInfo& storage, std::vector<engine::Ref<SceneObject>>& list) {
    for (auto& entry : storage._array) {
        SceneObject* t = entry.key.get();
        if (!t) continue;
        list.emplace_back(t);
        collectPoolers(*t, list);
    }
}

}  // namespace pool_detail

// ---- ParticleEnviroment ----------------------------------------------------------------------------------

SceneObject* ParticleEnviroment::createEffect(SceneObject* pObject, float x, float y, float z, int orderLayer,
                                              bool isLocal) {
    SceneObject* effect = getObjectFromPool(pObject);
    if (!effect) return nullptr;
    if (isLocal)
        effect->transform().setLocalPosition({x, y, z});
    else
        effect->transform().setPosition({x, y, z});
    if (orderLayer != 0)
        for (auto* renderer : effect->getComponentsInChildren<engine::ParticleSystemRenderer>(true))
            renderer->sortingOrder = orderLayer;
    // Activated last, so that anything starting with the effect sees its position and sorting
    // order in place.
    effect->setActive(true);
    return effect;
}

void ParticleEnviroment::preloadEffect(int pCount, SceneObject* pObject, engine::Vector3 position,
                                       int orderLayer, bool isLocal) {
    // The instances stay active until all are taken, because the pool hands out inactive ones:
    // switched off at once, the first could be returned again, and a count of 3 might warm only
    // one.
    std::vector<engine::Ref<SceneObject>> taken;
    for (int i = 0; i < pCount; ++i) {
        SceneObject* effect = createEffect(pObject, position.x, position.y, position.z, orderLayer, isLocal);
        if (!effect) return;
        taken.emplace_back(effect);
    }
    for (auto& effect : taken)
        if (effect) effect->setActive(false);
}

// ---- PoolPreload -----------------------------------------------------------------------------------------

namespace {
template <class Manager>
void warm(SceneObject* pTemplate, int count) {
    // The count sizes the pool only when this call makes it; for a template already pooled it has
    // no effect. The returned instance is left inactive, so it stays available.
    if (Manager* m = Manager::Instance()) m->getObjectFromPoolWithNumberPreload(pTemplate, count);
}
}  // namespace

void PoolPreload::awake() {
    for (const PoolElement& element : pools) {
        SceneObject* t = element.objectToPool.get();
        switch (element.poolType) {
            case PoolType::Particle:
                warm<ParticleEnviroment>(t, element.count);
                break;
            case PoolType::Common:
                warm<PoolManagerComon>(t, element.count);
                break;
            case PoolType::Enemy:
                warm<EnemyEnviroment>(t, element.count);
                break;
            case PoolType::Item:
                warm<ItemEnviroment>(t, element.count);
                break;
            // Normal selects no manager, so its elements are skipped.
            case PoolType::Normal:
                break;
        }
    }
}
