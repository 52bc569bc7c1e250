// The weapon handler's booster levels, super mode and the pick-up dropped on a hit.
#include <charconv>

#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "level/coin_eff_control.h"
#include "level/level_manger.h"
#include "level/pool_enviroments.h"
#include "screens/hud_manager.h"

namespace VexaEngine::Space {

namespace {
// Seconds of super mode, compared with the frame times summed in `lateUpdate`.
constexpr float SuperDuration = 5;

/// The whole number the text holds, or none (an empty or partly numeric text).
std::optional<int> wholeNumber(std::string_view text) {
    int n = 0;
    if (text.empty()) return std::nullopt;
    // Accepts a minus sign, so "-1" parses and is left to the callers' range checks; a number too
    // large for `int` gives none.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return n;
}

/// Entry `level` - 1 of a booster table; level 0 and a table too short for the level add 0.
float bonus(const std::vector<float>* table, int level) {
    if (!table || level < 1 || level > static_cast<int>(table->size())) return 0;
    return (*table)[static_cast<std::size_t>(level - 1)];
}

// The `any` must hold exactly a `SceneObject*`, the type `OnVxEvent` casts to.
void send(const std::string& message, engine::SceneObject& own) {
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent(message, {std::any(&own)}));
}
}  // namespace

void CharacterHandleWeapon::CacheLevelBooster(int value) {
    cacheLevelBooster = value;
    Tools::VxEventManager::TriggerEvent(
        MessageGamePlayEvent("ChangeBooster", {std::any(&sceneObject()), std::any(value)}));
}

void CharacterHandleWeapon::booster(const std::string& pID) {
    // Set before the checks, so even a refused call keeps hits from costing a level for one
    // second.
    blockTimeDropBooster = 1;
    if (pID.rfind("Booster", 0) != 0) return;
    // 7 is the length of "Booster". "Booster4" gives 4, while plain "Booster" gives none and means
    // one level up.
    const std::optional<int> n = wholeNumber(std::string_view(pID).substr(7));
    // Only planes built from a plane record have booster tables, and they hold levels 1 to 6.
    Character* c = _char.get() ? _char.get() : getComponent<Character>();
    PlaneInfo* info = c && c->_info ? c->_info->Info() : nullptr;
    if (!info || (n && (*n < 0 || *n > 6))) return;
    const std::vector<float>* damage = &info->damageBoosters;
    const std::vector<float>* speed = &info->speedBoosters;
    int& level = startLevelBooster;
    bool entering = false;
    // `factorSpeed` still includes the current level's bonus. With a base of 1 and bonuses of 0.1
    // and 0.2, going from level 1 to 2 runs 1.1, 1, 1.2; without this step the bonuses would pile
    // up. Damage needs no such step, as its base is never overwritten here.
    if (!isSupering && level >= 1) factorSpeed -= bonus(speed, level);
    if (!n) {
        // During super mode a pick-up only raises the level to return to, at most 5.
        if (isSupering) {
            CacheLevelBooster(cacheLevelBooster + 1);
            if (cacheLevelBooster > 5) CacheLevelBooster(5);
            return;
        }
        level = std::min(level + 1, 5);
        CacheLevelBooster(level);
        setFactorDamageWeapon(factorDamage + bonus(damage, level));
        setFactorSpeedWeapon(factorSpeed + bonus(speed, level));
    } else if (isSupering) {
        if (*n == 6)
            currentDurationSuper = 0;
        else
            CacheLevelBooster(*n);
    } else if (*n == 6) {
        // `cacheLevelBooster` is left alone here, because it holds the level that follows super
        // mode.
        currentDurationSuper = 0;
        setFactorDamageWeapon(factorDamage + bonus(damage, 6));
        setFactorSpeedWeapon(factorSpeed + bonus(speed, 6));
        level = 6;
        entering = true;
    } else {
        setFactorDamageWeapon(factorDamage + bonus(damage, *n));
        setFactorSpeedWeapon(factorSpeed + bonus(speed, *n));
        CacheLevelBooster(*n);
        level = *n;
    }
    // `isSupering` is still false when super mode is just being entered, so "Booster6" is
    // triggered as well; `entering` delays the switch until after this block.
    if (!isSupering) {
        const std::string t = "Booster" + std::to_string(level);
        triggerHandleWepaon(t);
        triggerAndGetReactionWeapon(t);
        writeHistory(t);
        // The text carries the number, so a handler that hears its own message sets the same level
        // instead of counting up.
        send(t, sceneObject());
    }
    if (entering) {
        isSupering = true;
        if (GUIManager* hud = GUIManager::InstanceRaw())
            hud->addStatus("Super", SuperDuration - currentDurationSuper);
    }
    if (!isSupering) send("Normal", sceneObject());
}

void CharacterHandleWeapon::writeHistory(const std::string& pTrigger) {
    LevelManger* level = LevelManger::InstanceRaw();
    // The entry belongs to the latest life, and `back()` needs at least one.
    if (!level || level->historyMatch.timeLifes.empty()) return;
    level->historyMatch.timeLifes.back().boosterChange.push_back(
        {pTrigger, static_cast<int>(level->CurrentTime())});
}

void CharacterHandleWeapon::boosterFromMessage(const std::string& pMessage) {
    // `substr` throws on a text shorter than 7 characters; `OnVxEvent` has already checked the
    // prefix.
    const std::optional<int> n = wholeNumber(std::string_view(pMessage).substr(7));
    if (n && (*n < 0 || *n > 6)) return;
    if (n) {
        startLevelBooster = *n;
        // Level 6 is not cached, so the previous level stays available.
        if (*n != 6) CacheLevelBooster(*n);
    } else {
        startLevelBooster = std::min(startLevelBooster + 1, 3);
        CacheLevelBooster(startLevelBooster);
    }
    const std::string t = "Booster" + std::to_string(startLevelBooster);
    triggerHandleWepaon(t);
    triggerAndGetReactionWeapon(t);
}

void CharacterHandleWeapon::onDamaged(int pDamaged) {
    // A hit within the second after a booster call costs nothing.
    if (pDamaged < 1 || blockTimeDropBooster > 0) return;
    if (startLevelBooster == 6) {
        // At level 6 the hit lowers the cached level instead. From 0 it would reach -1, so it is
        // put back to 0 and nothing is dropped.
        CacheLevelBooster(cacheLevelBooster - 1);
        if (cacheLevelBooster < 0) {
            CacheLevelBooster(0);
            return;
        }
    } else {
        // Saved because `booster` changes the level: from 3 it goes to 2 and a pick-up drops,
        // while at 0 nothing is dropped.
        const int was = startLevelBooster;
        booster("Booster" + std::to_string(std::max(was - 1, 0)));
        if (was == 0) return;
    }
    dropBooster();
}

void CharacterHandleWeapon::dropBooster() {
    engine::SceneObject* model = modelBooster.get();
    ItemEnviroment* items = ItemEnviroment::InstanceRaw();
    engine::SceneObject* item = model && items ? items->getObjectFromPool(model) : nullptr;
    if (!item) return;
    item->setActive(true);
    auto* coin = item->getComponent<CoinEffControl>();
    if (coin) {
        coin->SetInfo(transform().position());
        coin->isEnable = false;
    }
    // The collider stays off until the routine below turns it on again after one second.
    if (auto* collider = item->getComponent<engine::Collider>()) collider->setEnabled(false);
    if (auto* body = item->getComponent<engine::Rigidbody2D>()) {
        const engine::Vector2 v = engine::Random::insideUnitCircle();
        // `abs` turns the throw upwards: (0.3, -0.4) becomes a force of (15, 20).
        body->addForce(engine::Vector2{v.x, std::abs(v.y)} * 50.0f);
    }
    // The re-enable runs on the pick-up, so it outlives a plane destroyed meanwhile.
    engine::Component* runner = coin;
    if (!runner && !item->components().empty()) runner = item->components().front().get();
    if (runner) {
        // A checked reference, since the pick-up may be gone when the second is over.
        engine::Ref<engine::SceneObject> self(item);
        runner->startRoutine(delayAction(1, [self] {
            engine::SceneObject* o = self.get();
            if (!o) return;
            if (auto* c = o->getComponent<CoinEffControl>()) c->isEnable = true;
            if (auto* collider = o->getComponent<engine::Collider>()) collider->setEnabled(true);
        }));
    }
    item->setActive(true);
}

// Both parameters are taken by value, because the coroutine outlives the caller's temporaries. It
// does not use `this` after the wait, so the handler may be gone by then.
engine::Routine CharacterHandleWeapon::delayAction(float pDelay, std::function<void()> pAction) {
    co_await engine::waitSeconds(pDelay);
    if (pAction) pAction();
}

void CharacterHandleWeapon::lateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (blockTimeDropBooster > 0) blockTimeDropBooster -= dt;
    if (isSupering) {
        currentDurationSuper += dt;
        if (currentDurationSuper > SuperDuration) {
            // Cleared before the call, or `booster` would only cache the level and the speed bonus
            // of level 6 would stay.
            isSupering = false;
            booster("Booster" + std::to_string(cacheLevelBooster));
        }
    }
    holdWeapon.clear();
}

}  // namespace VexaEngine::Space
