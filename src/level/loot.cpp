/*
 * Carries loot from an enemy's death to the plane that picks it up. A hook on the enemy's `Health`
 * makes its dropper filter the drop list, note drops in the match history and take objects from
 * the item pool. When a character on an accepted layer touches a pick-up, the object is hidden and
 * a `PickEvent` with its item data goes out on the event bus. A core item chooses its plane on
 * enabling and leaves the id in `Variables`, which that event later hands on.
 */
#include <cmath>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "core/pool_managers.h"
#include "data/game_data_base.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/serial/codec.h"
#include "engine/util/random.h"
#include "level/coin_eff_control.h"
#include "level/dop_item.h"
#include "level/level_manger.h"
#include "level/pick_event.h"
#include "level/pool_enviroments.h"

namespace VexaEngine::Space {

// ---- PickAbleItem ----------------------------------------------------------------------------------------

PickAbleItem::PickAbleItem(const PickAbleItem& o)
    : engine::Component(o),
      idItem(o.idItem),
      quantityItem(o.quantityItem),
      icon(o.icon),
      effectOnPick(o.effectOnPick),
      mainBehaviorEffect(o.mainBehaviorEffect),
      _layerCanPick(o._layerCanPick),
      sfx(o.sfx) {}

// The effect is preloaded only while a game manager exists and reports `inGame`; in other cases
// the first request for it is the one in `onPicked`.
void PickAbleItem::awake() {
    GameManager* game = GameManager::InstanceRaw();
    if (engine::SceneObject* effect = effectOnPick.get(); effect && game && game->inGame)
        if (ParticleEnviroment* effects = ParticleEnviroment::Instance())
            effects->preloadEffect(3, effect, transform().position(), 0, false);
}

void PickAbleItem::onTriggerEnter(engine::Collider& other) {
    // A pick-up already hidden in this step was taken by an earlier contact: it counts once.
    if (!sceneObject().activeInHierarchy()) return;
    engine::SceneObject& picker = other.sceneObject();
    if (!_layerCanPick.contains(picker.layer()) || !picker.getComponent<Character>()) return;
    // Hiding comes before the event: a further contact raised while listeners react finds the
    // object inactive and is dropped by the check at the top.
    onPicked();
    PickEvent e;
    e._nameItem = idItem;
    e._quantityItem = quantityItem;
    e._object = &sceneObject();
    e._owner = &picker;
    e.flow = mainBehaviorEffect;
    e.Variables = Variables;
    Tools::VxEventManager::TriggerEvent(e);
}

// Hiding does not destroy the object, so its transform can still be read below to place the
// effect.
void PickAbleItem::onPicked() {
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->PlaySound(sfx.groupName);
    sceneObject().setActive(false);
    if (engine::SceneObject* effect = effectOnPick.get())
        if (ParticleEnviroment* effects = ParticleEnviroment::Instance()) {
            const engine::Vector3 p = transform().position();
            effects->createEffect(effect, p.x, p.y, p.z, 0, false);
        }
}

// ---- DopItem ---------------------------------------------------------------------------------------------

DopItem::~DopItem() {
    // The listener captured a bare `this`, so it has to go before the dropper does. A health that
    // is already gone took its listener list with it.
    if (Health* h = _health.get()) h->onDeath.removeListener(deathHook_);
}

void DopItem::awake() {
    _health = getComponent<Health>();
    // The returned id is kept because the destructor can remove the listener only by it. An object
    // without a `Health` gets no hook.
    if (Health* h = _health.get()) deathHook_ = h->onDeath.addListener([this] { dropItem(); });
}

void DopItem::dropItem() {
    LevelManger* level = LevelManger::InstanceRaw();
    Character* main = level && !level->Players().empty() ? level->Players().front().get() : nullptr;
    CharacterHandleWeapon* handler = main ? main->getComponent<CharacterHandleWeapon>() : nullptr;
    Health* mainHealth = main ? main->getComponent<Health>() : nullptr;
    ItemEnviroment* pool = ItemEnviroment::Instance();
    const engine::Vector3 at = transform().position();
    // Taken out first: a pick-up's own hooks may deal this enemy new loot while it spills.
    const std::vector<engine::Ref<PickAbleItem>> drops = itemDropOnDeath;
    for (const auto& ref : drops) {
        PickAbleItem* item = ref.get();
        if (!item) continue;
        // With `cacheLevelBooster` at 4 a "Booster" still drops, at 5 it is left out. The three id
        // checks stand before the history entry, so a drop they hold back is not recorded.
        const std::string& id = item->idItem;
        // Without a main plane there is nothing to compare with: the drop goes ahead.
        if (id == "Booster" && handler && handler->cacheLevelBooster > 4) continue;
        if (id == "Booster6" && handler && handler->isSupering) continue;
        if (id == "Shield" && mainHealth && mainHealth->invulnerable) continue;
        // The entry goes to the latest life. The empty test is needed because `back()` on an empty
        // list is undefined behaviour.
        if (id != "Coin" && level && !level->historyMatch.timeLifes.empty()) {
            const Character* self = getComponent<Character>();
            level->historyMatch.timeLifes.back().dropItem.push_back(
                {id, self ? self->CurrentLevelState() : std::string(), sceneObject().name()});
        }
        engine::SceneObject* spilled = pool ? pool->getItem(&item->sceneObject()) : nullptr;
        if (!spilled) continue;
        // The death position is handed over before activation, so code that runs on enabling
        // already has it.
        if (auto* motion = spilled->getComponent<CoinEffControl>()) motion->SetInfo(at);
        spilled->setActive(true);
    }
}

// ---- CoreItem --------------------------------------------------------------------------------------------

void CoreItem::onEnable() {
    // Runs at every enabling, so a reused core draws its plane anew; the component reference is
    // looked up only while it is empty.
    if (!itemPickAble) itemPickAble = getComponent<PickAbleItem>();
    PickAbleItem* item = itemPickAble.get();
    CollectionPlayer* collection = players.get();
    if (!item || !item->icon || !collection) return;
    const int count = static_cast<int>(collection->players.size());
    // With a single entry there would be no index past 0 to draw.
    if (count < 2) return;
    // Entry 0 is the main plane: a core always names another one.
    Character* plane = collection->players[static_cast<std::size_t>(engine::Random::range(1, count))].get();
    if (!plane) return;
    PlaneInfo* info = plane->_info ? plane->_info->Info() : nullptr;
    // Past this point the id is written even if no picture follows: the plane granted by the
    // pick-up does not depend on its icon.
    if (!info) return;
    (*item->Variables)["id"] = info->itemID;
    engine::SpriteRenderer* icon = item->icon.get();
    auto* picture = dynamic_cast<engine::Sprite*>(info->iconGame.get());
    if (!picture) return;
    // The old size must be read before the sprite is replaced, since the ratio below needs both
    // extents.
    const engine::Vector2 was = icon->size(), now = picture->size();
    // The picture belongs to its atlas in the resource store, which outlives the level.
    icon->sprite = std::shared_ptr<engine::Sprite>(std::shared_ptr<engine::Sprite>{}, picture);
    // A picture with no extent gives no ratio: the scale stays as it was.
    if (was.x <= 0 || was.y <= 0 || now.x <= 0 || now.y <= 0) return;
    // Keeps the icon's drawn size: if the old picture is 100 wide at scale 1 and the new one 200,
    // the scale becomes 1 * 100 / 200 = 0.5, and 200 * 0.5 is 100 again.
    const engine::Vector3 s = icon->transform().localScale();
    icon->transform().setLocalScale({s.x * was.x / now.x, s.y * was.y / now.y, 1});
}

// ---- PullAbleObject --------------------------------------------------------------------------------------

void PullAbleObject::onEnable() {
    // Each enabling appends an entry without looking for an earlier one, so a reader of the list
    // must cope with repeats.
    if (LevelManger* level = LevelManger::InstanceRaw()) level->pullObject.emplace_back(&sceneObject());
}

// ---- registration ----------------------------------------------------------------------------------------

void registerLootTypes() {
    // The initialiser of a function-local static runs once, on the first call; later calls
    // register nothing again.
    static bool done = [] {
        using namespace engine::serial;
        const std::string S = "VexaEngine::Space::";
        define<PickAbleItem>(S + "PickAbleItem")
            .field("idItem", &PickAbleItem::idItem)
            .field("quantityItem", &PickAbleItem::quantityItem)
            .field("icon", &PickAbleItem::icon)
            .field("effectOnPick", &PickAbleItem::effectOnPick)
            .field("mainBehaviorEffect", &PickAbleItem::mainBehaviorEffect)
            .field("_layerCanPick", &PickAbleItem::_layerCanPick);
        define<CoinEffControl>(S + "CoinEffControl")
            .field("distancePlane", &CoinEffControl::distancePlane)
            .field("addForceOnEnable", &CoinEffControl::addForceOnEnable)
            .field("bigSize", &CoinEffControl::bigSize)
            .field("normalSize", &CoinEffControl::normalSize)
            .field("smallSize", &CoinEffControl::smallSize);
        define<DopItem>(S + "DopItem").field("itemDropOnDeath", &DopItem::itemDropOnDeath);
        // Only `players` comes from data; the pick-up component is found at run time in
        // `onEnable`.
        define<CoreItem>(S + "CoreItem").field("players", &CoreItem::players);
        define<PullAbleObject>(S + "PullAbleObject");
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
