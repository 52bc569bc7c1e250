/*
 * Drives the in-level skill and item bars and their first-use guides. Pressing a button records
 * the use in the current life's history and raises an `InputButtonTrigger` with the item's id and
 * category, leaving the effect to listeners. `SkillContainer` turns active skills into buttons and
 * the others into carrier objects on their owner. Each bar renames the row its guide points at to
 * a "Core" name, waits for a gameplay message, then raises a `GuideEvent` and sets a preference so
 * that the guide comes once.
 */
#include "screens/hud_bars.h"

#include <cmath>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/character.h"
#include "core/input_manager.h"
#include "core/time_groups.h"
#include "data/mission_container.h"
#include "engine/graph/owner.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"
#include "screens/guide_layer.h"
#include "screens/status_plane.h"

namespace VexaEngine::Space {

namespace {
constexpr const char* BigLaser = "BigLaser";
constexpr const char* Boom = "Boom";

Timer::TimeController* globalTime() {
    Timer::TimeKeeper* keeper = Timer::TimeKeeper::Instance();
    return keeper ? keeper->getTimer("Global") : nullptr;
}

void setGlobalScale(float scale) {
    if (Timer::TimeController* global = globalTime()) global->TimScale(scale);
}

void blockTouch(bool block) {
    if (InputManager* input = InputManager::Instance()) input->BlockTouch(block);
}

// A graph owner's own board is preferred, then a board standing alone on the object; if neither
// exists one is added, so callers always get a board to write to.
engine::graph::Blackboard& blackboardOf(engine::SceneObject& object) {
    if (auto* owner = object.getComponent<engine::graph::GraphOwner>()) return owner->blackboard();
    if (auto* board = object.getComponent<engine::graph::Blackboard>()) return *board;
    return object.addComponent<engine::graph::Blackboard>();
}

// Whole seconds, rounded down: 12.9 is recorded as 12. Without a level it is 0.
int matchSeconds() {
    LevelManger* level = LevelManger::InstanceRaw();
    return level ? static_cast<int>(std::floor(level->CurrentTime())) : 0;
}

// Null until the first life is recorded. The pointer leads into a vector, so use it before another
// life is added.
HistoryDetailLifeInfo* lastLife() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level || level->historyMatch.timeLifes.empty()) return nullptr;
    return &level->historyMatch.timeLifes.back();
}

// A key that was never written reads 0 and so counts as pending; writing 1 ends the guide for
// good.
bool guidePending(const std::string& key) {
    return engine::Prefs::getInt(key, 0) == 0;
}
}  // namespace

void showItemSprite(engine::UI2DSprite& widget, engine::Object* pSprite) {
    // Item pictures belong to the loaded content, which outlives every button showing them.
    auto* s = dynamic_cast<engine::Sprite*>(pSprite);
    // The empty owner makes a pointer that counts no references and never deletes the sprite. It
    // would dangle if the content were freed first. Null, or an object that is not a sprite,
    // clears the picture.
    widget.sprite2D = s ? std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, s) : nullptr;
}

// ---- skill bar ---------------------------------------------------------------------------------------

void ButtonSkill::start() {
    time = globalTime();
}

void ButtonSkill::Data(SkillInput value) {
    SkillInfo* info = value && value->_info ? value->_info->Info() : nullptr;
    if (auto* picture = getComponent<engine::UI2DSprite>())
        showItemSprite(*picture, info ? info->iconGame.get() : nullptr);
    _data = std::move(value);
}

// The order matters: the skill's variables go onto the first player's blackboard before the
// trigger is raised, so whoever answers the trigger finds them there. A button without skill data
// does nothing.
void ButtonSkill::press() {
    SkillInfo* info = _data && _data->_info ? _data->_info->Info() : nullptr;
    if (!info) return;
    Tools::VexaAnalyticTool::LogEvent("PressSkill");
    if (LevelManger* level = LevelManger::InstanceRaw(); level && !level->players.empty())
        if (Character* main = level->players.front().get()) {
            engine::graph::Blackboard& board = blackboardOf(main->sceneObject());
            for (auto& [name, value] : info->VariableDict) putVariable(&board, name, value);
        }
    if (HistoryDetailLifeInfo* life = lastLife())
        life->skillUsed.push_back({info->displayNameItem.value, matchSeconds()});
    Tools::VxEventManager::TriggerEvent(
        InputButtonTrigger(info->itemID, static_cast<int>(info->categoryItem), 0));

    if (fillCoolDown) {
        engine::UISprite* fill = fillCoolDown.get();
        fill->sceneObject().setActive(true);
        // The overlay starts full and drains evenly to 0 over the cooldown: with 8 seconds it is
        // half gone after 4. `completeCoolDown` is raised from this tween, so it depends on
        // `fillCoolDown` being set.
        fill->setFillAmount(1);
        engine::Ref<engine::UISprite> fillRef(fill);
        engine::Ref<ButtonSkill> self(this);
        engine::Tween& tween =
            engine::Tweens::to([fillRef] { return fillRef ? fillRef->fillAmount() : 0.0f; },
                               [fillRef](float v) {
                                   if (fillRef) fillRef->setFillAmount(v);
                               },
                               0.0f, info->CoolDownTime());
        tween.setEase(engine::Ease::Linear).setTarget(*fill);
        // The overlay follows "Global": it stands still while the game is paused.
        auto follow = [self, t = engine::Ref<engine::Tween>(&tween)] {
            if (!t) return;
            Timer::TimeController* global = self && self->time ? self->time.get() : globalTime();
            // At a "Global" scale of 0.5 an 8-second cooldown takes 16 seconds of real time.
            // Without that timer the tween runs at normal speed.
            t->setTimeScale(global ? global->TimScale() : 1);
        };
        // Called once by hand so that the tween has the right speed from the start, not only after
        // its first update.
        follow();
        tween.onUpdate(follow);
        tween.onComplete([self, fillRef] {
            if (self) self->completeCoolDown.invoke();
            if (fillRef) fillRef->sceneObject().setActive(false);
        });
        coolDown_ = &tween;
    }
    onPress.invoke();
}

void SkillContainer::onEnable() {
    BaseBoxSingleton::onEnable();
    // True means the guide has already been shown, the opposite sense of `isGuide` on the item
    // button.
    isGuideskill = !guidePending(StringKeyGuide::FirstGuideSkill);
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    listening_ = true;
}

void SkillContainer::onDisable() {
    BaseBoxSingleton::onDisable();
    if (listening_) Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    listening_ = false;
}

// Each entry is copied into its own shared object, so the bar does not depend on the caller's
// vector staying alive.
void SkillContainer::DataSource(const std::vector<SkillInputData>& pSkills) {
    auto list = std::make_shared<List>();
    for (const SkillInputData& s : pSkills) list->Add(std::make_shared<SkillInputData>(s));
    DataSource(list);
}

void SkillContainer::DataSource(std::shared_ptr<List> value) {
    if (!value) return;
    GameManager* game = GameManager::Instance();
    const bool isFree = game && game->isFree;
    auto buttons = std::make_shared<List>();
    for (const SkillInput& data : value->ToArray()) {
        SkillInfo* info = data && data->_info ? data->_info->Info() : nullptr;
        if (!info) continue;
        // A skill at level 0 is left out altogether, with neither button nor carrier, unless the
        // game's `isFree` flag is on.
        const bool allowed = info->currentLevel > 0 || isFree;
        if (!allowed) continue;
        if (info->isActive)
            buttons->Add(data);
        else
            addCarrier(*data);
    }
    BaseBox::DataSource(buttons);
}

// The caller must have checked `_info` and its `Info()`, as `DataSource` does; they are used here
// without a test. An owner without the "DefaultDeactiveSkill" child gets no carrier.
void SkillContainer::addCarrier(const SkillInputData& pData) {
    SkillInfo* info = pData._info->Info();
    Character* owner = pData._targetOwner.get();
    if (!owner) return;
    engine::Transform* model = owner->transform().find("DefaultDeactiveSkill");
    if (!model) return;
    engine::SceneObject& carrier = engine::instantiate(model->sceneObject(), &owner->transform());
    // Kept inactive until the board is filled, so that whatever runs on the carrier does not start
    // with variables missing. Each carrier has its own board, so two skills using the same
    // variable name do not overwrite each other.
    carrier.setActive(false);
    engine::graph::Blackboard& board = blackboardOf(carrier);
    board.setOrAdd("Condition", info->condition);
    board.setOrAdd("Controller", info->controller);
    board.setOrAdd("Info", info);
    board.setOrAdd("Duration", info->Duration());
    board.setOrAdd("Cooldown", info->CoolDownTime());
    board.setOrAdd("CurrentLevel", info->currentLevel);
    for (auto& [name, value] : pData._info->skillBlackBoard) putVariable(&board, name, value);
    for (auto& [name, value] : info->VariableDict) putVariable(&board, name, value);
    carrier.setActive(true);
}

void SkillContainer::setDataItem(SkillInput pData, ButtonSkill* pItem) {
    // Worked out before `pData` is moved into the base call, which leaves it empty.
    const bool bigLaser = pData && pData->_info && pData->_info->skillId() == BigLaser;
    BaseBox::setDataItem(std::move(pData), pItem);
    if (!bigLaser) return;
    // The name by which the guide layer finds its target for the id "BigLaser".
    pItem->sceneObject().setName("CoreBigLaser");
    isGuideExist = true;
}

void SkillContainer::OnVxEvent(MessageGamePlayEvent pEvent) {
    if (pEvent._message != "LoadLevelComplete") return;
    if (isGuideskill || !isGuideExist) return;
    // The override flag has no effect here: the guide layer drops the button's own clicks only
    // when there is also an action, and this one is null, so the click still fires the skill.
    Tools::VxEventManager::TriggerEvent(GuideEvent(StringKeyGuide::FirstGuideSkill, nullptr, true));
    engine::Prefs::setInt(StringKeyGuide::FirstGuideSkill, 1);
}

// ---- item bar ----------------------------------------------------------------------------------------

void ItemButtonInGame::onEnable() {
    // Read when the button is enabled and not again. It therefore stays true after `BoxItemInGame`
    // writes the key on raising the guide, which is what lets the guided press count as free.
    isGuide = guidePending(StringKeyGuide::FirstGuideItem);
}

void ItemButtonInGame::Data(ItemInGame value) {
    ItemGame* item = value ? value->item.get() : nullptr;
    if (iconButton) showItemSprite(*iconButton, item ? item->iconShop.get() : nullptr);
    if (quantity) quantity->setText(value ? std::to_string(value->quantity) : std::string());
    _data = std::move(value);
}

// The row's count falls on every use, but the player's stock falls only when the use is not free.
// With 3 in both, a normal use leaves 2 and 2, the guided one 2 in the row and 3 in stock. A row
// at 0 is hidden.
void ItemButtonInGame::useController() {
    ItemGame* item = _data ? _data->item.get() : nullptr;
    if (!item || _data->quantity <= 0) return;
    if (HistoryDetailLifeInfo* life = lastLife()) life->usedItems.push_back({item->itemID, matchSeconds()});
    Tools::VxEventManager::TriggerEvent(
        InputButtonTrigger(item->itemID, static_cast<int>(item->categoryItem), 0));
    BoxItemInGame* box = BoxItemInGame::Instance();
    // `takeFreeUse` spends the free use when it succeeds, so it has to stay last in this
    // condition.
    const bool free = isGuide && box && box->takeFreeUse(*this);
    if (!free)
        if (GameManager* game = GameManager::Instance())
            if (auto* record = game->Database())
                if (auto entry = record->getComonItem(item->itemID)) entry->Quantity(entry->Quantity() - 1);
    --_data->quantity;
    if (_data->quantity <= 0) sceneObject().setActive(false);
    Data(_data);
}

void BoxItemInGame::onEnable() {
    BaseBoxSingleton::onEnable();
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    listening_ = true;
}

void BoxItemInGame::onDisable() {
    BaseBoxSingleton::onDisable();
    if (listening_) Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    listening_ = false;
}

// The rows count down their own copies, so uses in the level do not change the caller's list.
void BoxItemInGame::DataSource(const std::vector<ItemGameInstanced>& pItems) {
    auto list = std::make_shared<List>();
    for (const ItemGameInstanced& i : pItems) list->Add(std::make_shared<ItemGameInstanced>(i));
    DataSource(list);
}

void BoxItemInGame::setDataItem(ItemInGame pData, ItemButtonInGame* pItem) {
    const bool boom = pData && pData->item && pData->item->itemID == Boom;
    BaseBox::setDataItem(std::move(pData), pItem);
    if (!boom) return;
    pItem->sceneObject().setName("CoreItemBoomInGame");
    GameManager* game = GameManager::Instance();
    // On this level the button stays transparent until its guide starts, when `OnVxEvent` sets the
    // alpha back to 1.
    if (guidePending(StringKeyGuide::FirstGuideItem) && game && game->choosedLevel == 2 &&
        game->choosedHard == 0)
        if (auto* widget = pItem->getComponent<engine::UIWidget>()) {
            widget->setAlpha(0);
            cacheItemBoom = widget;
        }
}

// Good for one use, and only from the "Boom" row; a press on another item leaves it available.
bool BoxItemInGame::takeFreeUse(const ItemButtonInGame& pButton) {
    if (!freeUse_ || pButton.sceneObject().name() != "CoreItemBoomInGame") return false;
    freeUse_ = false;
    return true;
}

// The message that starts the guide has the same text as its preference key.
void BoxItemInGame::OnVxEvent(MessageGamePlayEvent pEvent) {
    if (pEvent._message != StringKeyGuide::FirstGuideItem || !guidePending(StringKeyGuide::FirstGuideItem))
        return;
    // Without a "Boom" row there is nothing to point at: the guide waits for a level that has one.
    bool hasRow = false;
    // `Using()` matters because a row no longer in use may still carry the name.
    for (auto& r : items)
        if (ItemButtonInGame* item = r.get();
            item && item->Using() && item->sceneObject().name() == "CoreItemBoomInGame")
            hasRow = true;
    if (!hasRow) return;
    if (cacheItemBoom) cacheItemBoom->setAlpha(1);
    blockTouch(true);
    // Granted before the event, so it is ready for the click that the guide invites.
    freeUse_ = true;
    Tools::VxEventManager::TriggerEvent(GuideEvent(
        StringKeyGuide::FirstGuideItem,
        [] {
            // Undoes the pause and the touch block. With override false the button's own clicks
            // run before this action, so the item is used while the game still stands still.
            setGlobalScale(1);
            blockTouch(false);
        },
        false));
    // Written when the guide is raised, not when it is passed, so leaving the level halfway does
    // not bring it back.
    engine::Prefs::setInt(StringKeyGuide::FirstGuideItem, 1);
    setGlobalScale(0);
}

void registerHudBarTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ButtonSkill>(S + "ButtonSkill")
            .field("fillCoolDown", &ButtonSkill::fillCoolDown)
            .field("completeCoolDown", &ButtonSkill::completeCoolDown)
            .field("onPress", &ButtonSkill::onPress)
            .method("press", &ButtonSkill::press);
        define<SkillContainer>(S + "SkillContainer")
            .field("attachMent", &SkillContainer::attachMent)
            .field("templateItem", &SkillContainer::templateItem);
        define<ItemButtonInGame>(S + "ItemButtonInGame")
            .field("iconButton", &ItemButtonInGame::iconButton)
            .field("quantity", &ItemButtonInGame::quantity)
            .method("useController", &ItemButtonInGame::useController);
        define<BoxItemInGame>(S + "BoxItemInGame")
            .field("attachMent", &BoxItemInGame::attachMent)
            .field("templateItem", &BoxItemInGame::templateItem);
        // The status plane's types are registered along with the bars, so one call covers both.
        registerStatusPlaneTypes();
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
