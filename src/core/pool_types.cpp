// The pools' types as content names them: poolers and pool managers authored on templates and scenes.
#include "core/object_pooler.h"
#include "core/pool_managers.h"
#include "engine/serial/codec.h"
#include "level/pool_enviroments.h"

namespace {
// Gives each manager the same two authored fields. `isInit` is left out because `awake` sets it
// once the authored pools are made.
template <class Manager>
void defineManager(const std::string& name) {
    engine::serial::define<Manager>(name)
        .field("replaceNew", &Manager::replaceNew)
        .field("_storage", &Manager::_storage);
}
}  // namespace

void registerPoolTypes() {
    // The initialiser of a local static runs once, so calling the function again registers nothing
    // a second time.
    static bool done = [] {
        using namespace engine::serial;
        // Registered without fields, so that the two pooler types below can name it as their base.
        define<ObjectPooler>("ObjectPooler");
        define<SimpleObjectPooler>("SimpleObjectPooler")
            .base<ObjectPooler>()
            .field("SceneObjectToPool", &SimpleObjectPooler::SceneObjectToPool)
            .field("backUpPath", &SimpleObjectPooler::backUpPath)
            .field("PoolSize", &SimpleObjectPooler::PoolSize)
            .field("RemainPoolSize", &SimpleObjectPooler::RemainPoolSize)
            .field("PoolCanExpand", &SimpleObjectPooler::PoolCanExpand)
            .field("dontDestroyOnload", &SimpleObjectPooler::dontDestroyOnload);
        define<MultipleObjectPoolerObject>("MultipleObjectPoolerObject")
            .field("SceneObjectToPool", &MultipleObjectPoolerObject::SceneObjectToPool)
            .field("PoolSize", &MultipleObjectPoolerObject::PoolSize)
            .field("PoolCanExpand", &MultipleObjectPoolerObject::PoolCanExpand)
            .field("Enabled", &MultipleObjectPoolerObject::Enabled)
            .field("countFireToNext", &MultipleObjectPoolerObject::countFireToNext);
        define<MultipleObjectPooler>("MultipleObjectPooler")
            .base<ObjectPooler>()
            .field("Pool", &MultipleObjectPooler::Pool)
            .field("fixedIndex", &MultipleObjectPooler::fixedIndex);

        // `pooler` is not a content field: the manager's `awake` fills it in. Until then
        // `fromPool` tells by the null that an entry has no pool yet.
        define<TemplateInfoMain>("TemplateInfoMain")
            .field("countPreload", &TemplateInfoMain::countPreload)
            .field("countloadSequenceInGame", &TemplateInfoMain::countloadSequenceInGame)
            .field("dontDestroyOnload", &TemplateInfoMain::dontDestroyOnload);
        define<TemplateInfo>("TemplateInfo")
            .field("key", &TemplateInfo::key)
            .field("info", &TemplateInfo::info);
        // Entries keep the order of this list, which matters when a template appears twice:
        // lookups use the first.
        define<DictionnaryTemplateInfo>("DictionnaryTemplateInfo")
            .field("_array", &DictionnaryTemplateInfo::_array);
        // These strings are the names content refers to, so their spelling has to stay as it is
        // even if a class is renamed.
        defineManager<ParticleEnviroment>("ParticleEnviroment");
        defineManager<PoolManagerComon>("PoolManagerComon");
        defineManager<EnemyEnviroment>("EnemyEnviroment");
        defineManager<ItemEnviroment>("ItemEnviroment");

        // A new `PoolType` needs its name here as well as a case in `PoolPreload::awake`, which
        // does nothing for a value it has no case for.
        enumeration<PoolType>({{"Normal", PoolType::Normal},
                               {"Particle", PoolType::Particle},
                               {"Item", PoolType::Item},
                               {"Enemy", PoolType::Enemy},
                               {"Common", PoolType::Common}});
        define<PoolElement>("PoolElement")
            .field("poolType", &PoolElement::poolType)
            .field("objectToPool", &PoolElement::objectToPool)
            .field("count", &PoolElement::count);
        define<PoolPreload>("PoolPreload").field("pools", &PoolPreload::pools);
        return true;
    }();
    (void)done;
}
