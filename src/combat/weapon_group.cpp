/*
 * Makes several weapons act as one by passing the group's steps on to its children, and holds the
 * countdown of a weapon override and the selection of launch points. `init` gathers and adopts the
 * children; after that a step runs on the base weapon and on the children, so they keep pace with
 * the group. Target and consumption figures are sums over the children, which lets the radar serve
 * the group like a single weapon. Children that are gone are skipped.
 */
#include "combat/weapon_group.h"

#include <charconv>

#include "combat/character_handle_weapon.h"
#include "combat/weapon_ammo.h"

namespace VexaEngine::Space {

// ---- group weapon ---------------------------------------------------------------------------------------

void WeaponGroup::adopt(Weapon& child) {
    // Parent, block flag and owner are set between `init` and `initDone`, so the child's last step
    // already finds them. A group without an owner yet passes it on later through `Owner`.
    child.init();
    child.weaponParrent = this;
    child.blockState = true;
    if (Character* owner = Owner()) child.Owner(owner);
    child.initDone();
}

void WeaponGroup::init() {
    Weapon::init();
    // The listed children come first: the templates below append to the same list, so in one call
    // no child is adopted twice.
    for (auto& w : weapons)
        if (Weapon* child = w.get()) adopt(*child);
    for (const WeaponIntanceAttachMent& entry : dataWeapons) {
        const Weapon* templ = entry.weapon.get();
        if (!templ) continue;
        Weapon& child =
            engine::instantiate(*templ, entry.attachMent ? &entry.attachMent->transform() : nullptr);
        weapons.emplace_back(&child);
        adopt(child);
    }
}

void WeaponGroup::setData(const WeaponInstancedConfig& pConfig) {
    Weapon::setData(pConfig);
    // Of the config, the children receive only the extra damage, one more entry for each call.
    eachChild([&](Weapon* child) { child->extraDamage.push_back(pConfig.extraDamge); });
}

int WeaponGroup::currentTargetCount() const {
    int n = 0;
    for (const auto& w : weapons)
        if (const Weapon* child = w.get()) n += child->currentTargetCount();
    return n;
}

// Children needing 1 and 3 make the group ask for 4; the group's own base figure is left out.
int WeaponGroup::countTargetNeeded() const {
    int n = 0;
    for (const auto& w : weapons)
        if (const Weapon* child = w.get()) n += child->countTargetNeeded();
    return n;
}

int WeaponGroup::getConsumeShoot() const {
    int n = 0;
    for (const auto& w : weapons)
        if (const Weapon* child = w.get()) n += child->getConsumeShoot();
    return n;
}

void WeaponGroup::Owner(Character* pOwner) {
    Weapon::Owner(pOwner);
    eachChild([&](Weapon* child) { child->Owner(pOwner); });
}

// The first child still short gets the target, and only that one: with needs of 1 and 2, the first
// target goes to child 0 and the next two to child 1. When no child is short, only the base call
// receives it.
void WeaponGroup::addTargetDirection(engine::SceneObject* pTarget) {
    Weapon::addTargetDirection(pTarget);
    for (auto& w : weapons) {
        Weapon* child = w.get();
        if (child && child->currentTargetCount() < child->countTargetNeeded()) {
            child->addTargetDirection(pTarget);
            return;
        }
    }
}

void WeaponGroup::InputStop() {
    Weapon::InputStop();
    eachChild([&](Weapon* child) { child->InputStop(); });
}

void WeaponGroup::onTrigger(const std::string& pName) {
    Weapon::onTrigger(pName);
    eachChild([&](Weapon* child) { child->onTrigger(pName); });
}

void WeaponGroup::AnimUse() {
    Weapon::AnimUse();
    eachChild([&](Weapon* child) { child->AnimUse(); });
}

void WeaponGroup::WeaponStart() {
    Weapon::WeaponStart();
    eachChild([&](Weapon* child) { child->WeaponStart(); });
}

void WeaponGroup::changeState(WeaponState pNext) {
    Weapon::changeState(pNext);
    eachChild([&](Weapon* child) { child->changeState(pNext); });
}

void WeaponGroup::IsFirstActive(bool value) {
    Weapon::IsFirstActive(value);
    eachChild([&](Weapon* child) { child->IsFirstActive(value); });
}

void WeaponGroup::ReActive(bool value) {
    Weapon::ReActive(value);
    eachChild([&](Weapon* child) { child->ReActive(value); });
}

void WeaponGroup::WeaponIdle() {
    Weapon::WeaponIdle();
    eachChild([&](Weapon* child) { child->WeaponIdle(); });
}

void WeaponGroup::WeaponUse() {
    Weapon::WeaponUse();
    eachChild([&](Weapon* child) { child->WeaponUse(); });
}

// The children take the value before the group does, unlike in the other overrides.
void WeaponGroup::FixDamage(int value) {
    eachChild([&](Weapon* child) { child->FixDamage(value); });
    Weapon::FixDamage(value);
}

WeaponGroup* Weapon::WeaponParrent() const {
    return weaponParrent.get();
}
void Weapon::WeaponParrent(WeaponGroup* value) {
    weaponParrent = value;
}

// ---- records --------------------------------------------------------------------------------------------

std::string WeaponGroupIntance::nameLabel() const {
    return triggerToForceChange.empty() ? std::string("None") : triggerToForceChange.front();
}

// ---- override -------------------------------------------------------------------------------------------

void WeaponOverride::awake() {
    _handleWeapon = getComponent<CharacterHandleWeapon>();
}

// A second call restarts the countdown instead of adding to it, and the countdown runs even
// without a handler.
void WeaponOverride::overrideWeapon(float seconds) {
    currentTimeOverride = seconds;
    if (CharacterHandleWeapon* handler = _handleWeapon.get()) handler->setOverrideWeapon(weaponOverrides);
}

void WeaponOverride::update() {
    // The last step may pass zero: 0.05 left less a frame of 0.1 gives -0.05, where it stays.
    if (currentTimeOverride > 0) currentTimeOverride -= time()->deltaTime();
}

// ---- attachment container -------------------------------------------------------------------------------

void AttachmentContainer::awake() {
    // The selection holds copies, so later edits to `infos` do not reach it.
    attachMentSelected.clear();
    if (!infos.empty()) attachMentSelected.push_back(infos.front());
}

const std::vector<engine::Ref<engine::SceneObject>>& AttachmentContainer::CurrentAttachMent() {
    // With groups 0 and 2 selected in that order, group 2's points come first, then group 0's,
    // each group keeping its own order.
    if (currentAttachMent.empty())
        for (std::size_t i = attachMentSelected.size(); i-- > 0;)
            for (const auto& point : attachMentSelected[i].attachMentPosStart)
                currentAttachMent.push_back(point);
    return currentAttachMent;
}

void AttachmentContainer::setAttachMentInts(const std::string& pText) {
    attachMentSelected.clear();
    addAttachMentInts(pText);
}

// With two groups, "0|2x|1" selects 0 and 1: a part counts only if the whole of it is a number in
// range, so spaces, empty parts and overflowing numbers are skipped. An index named twice is
// selected twice.
void AttachmentContainer::addAttachMentInts(const std::string& pText) {
    std::size_t from = 0;
    while (from <= pText.size()) {
        std::size_t to = pText.find('|', from);
        if (to == std::string::npos) to = pText.size();
        int index = 0;
        const char* first = pText.data() + from;
        const char* last = pText.data() + to;
        auto [end, error] = std::from_chars(first, last, index);
        if (first != last && error == std::errc() && end == last && index >= 0 &&
            index < static_cast<int>(infos.size()))
            attachMentSelected.push_back(infos[static_cast<std::size_t>(index)]);
        from = to + 1;
    }
}

}  // namespace VexaEngine::Space
