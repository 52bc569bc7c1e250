/*
 * Fills the panel that describes one plane: its texts and stars, ability bars, skill list, the
 * price of the next level and the stats chart. `BoxInfoPlane::Data` is the way in; it hands one
 * list to the ability box and one to the skill box, then fills prices and chart when a shop
 * catalogue is set. The same call runs again when a filled panel is enabled or the language
 * changes. While the "Main" job is loading, the two lists report their own jobs, and the skill
 * tabs wait until it is done. Choosing a skill then shows its description, limit and price from
 * the row and the catalogue.
 */
#include "screens/box_info_plane.h"

#include <algorithm>

#include "app/game_manager.h"
#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "core/string_utils.h"
#include "data/shop.h"
#include "engine/graph/blackboard.h"
#include "engine/l10n/localization.h"
#include "engine/reflect/reflect.h"
#include "engine/serial/codec.h"
#include "engine/tween/tween.h"
#include "screens/hud_bars.h"
#include "screens/item_picker.h"
#include "screens/plane_carousel.h"

namespace VexaEngine::Space {

namespace {
bool mainLoaded() {
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    return !loader || loader->getPercentJob("Main") >= 1;
}

void showObject(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

template <class T>
void showOf(const engine::Ref<T>& c, bool on) {
    if (c) c->sceneObject().setActive(on);
}

// Replaces the first "{0}" only: "Level {0}" with "5" gives "Level 5". A pattern without the mark
// comes back unchanged.
std::string format0(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    const auto at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, value);
    return out;
}

/// The price of an entry at a level; empty when the catalogue or the entry is missing.
Price priceOf(const std::string& catalogue, const std::string& id, int level) {
    if (catalogue.empty() || id.empty()) return {};
    ShopDatabase* shop = Tools::LoadAssets::LoadShop(catalogue);
    ShopItemInfo* entry = shop ? shop->getInfoItem(id) : nullptr;
    return entry ? entry->getPrice(level) : Price{};
}

GameManager::Record* playerRecord() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}

/// A list bound at once while the menu loads (its panel hidden, say) has no fill to wait for, so its job is
/// reported done here rather than never; true when that happened.
template <class Box>
bool settleJob(Box& box) {
    // False has two meanings: the menu is already loaded, or a fill is under way and will report
    // its own end.
    if (mainLoaded() || box.isFilling()) return false;
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    // A job the loader does not know is not reported, yet the result stays true, so the caller can
    // still finish what it would otherwise do at the end of a fill.
    if (loader && loader->getJob(box.idJob)) Tools::VxEventManager::TriggerAssetLoaded({box.idJob, 1});
    return true;
}
}  // namespace

// ---- price components ------------------------------------------------------------------------------

void TradeItem::setData(const BaseItemGameInstanced& item) {
    data = item;
    if (quantity) quantity->setText(std::to_string(item.quantity));
    if (exchangeIcon) showItemSprite(*exchangeIcon, item.item ? item.item->iconGame.get() : nullptr);
}

// ---- abilities ---------------------------------------------------------------------------------------

float AbilityItem::fillOf(const AbilityConfig& a) {
    // A stat without a limit has nothing to be measured against: its bar shows full.
    if (a.limitUnit == 0) return 1;
    // The cast keeps the fraction: 30 of 120 gives 0.25. The result is not capped here, so a value
    // above its limit gives more than 1.
    return static_cast<float>(a.CurrentUnit()) / static_cast<float>(a.limitUnit);
}

// A null entry leaves the widgets as they were, while an entry without an ability blanks the name
// and the description.
void AbilityItem::Data(AbilityConfig* value) {
    _data = value;
    if (!value) return;
    AbilityInfo* ability = value->_ability.get();
    if (label) label->setText(ability ? ability->displayNameItem.Value() : std::string());
    if (current) current->setText(StringUtils::addDotMoney(value->CurrentUnit()));
    if (des) des->setText(ability ? ability->Desc() : std::string());
    if (icon) {
        showItemSprite(*icon, ability ? ability->iconShop.get() : nullptr);
        // Tried when no shop picture was set: the icons atlas is asked for a sprite named after
        // the item.
        if (!icon->sprite2D && ability) icon->sprite2D = spriteOrNone("Atlases/Icons#" + ability->itemID);
    }
    if (process) {
        engine::Ref<engine::UISprite> bar = process;
        // Stops a tween still running on this bar; two at once would both write the fill.
        engine::Tweens::killTarget(*bar);
        // Both functions hold the bar rather than the row and test it on each call, since it may
        // be gone before the quarter second is over. The tween starts from the fill now shown, so
        // a rebound row slides from its old value instead of jumping.
        engine::Tweens::to([bar] { return bar ? bar->fillAmount() : 0.0f; },
                           [bar](float f) {
                               if (bar) bar->setFillAmount(f);
                           },
                           fillOf(*value), 0.25f)
            .setTarget(*bar);
    }
}

void BoxAbilityInfo::setDataItem(AbilityConfig* pData, AbilityItem* pItem) {
    pItem->sceneObject().setName("a" + std::to_string(pItem->Index()));
    pItem->Data(pData);
}

engine::Routine BoxAbilityInfo::delayDeactive(AbilityItem* item) {
    // The reference is made before the wait, so that a row destroyed in that time can be
    // recognised afterwards.
    engine::Ref<AbilityItem> held(item);
    co_await engine::waitSeconds(0.1f);
    if (held) held->sceneObject().setActive(false);
    // Hiding a row leaves its place empty, so the parent is asked to lay out its children again. A
    // parent without such a receiver is allowed.
    if (attachMent)
        attachMent->sendMessage("Reposition", {}, engine::SendMessageOptions::DontRequireReceiver);
}

void BoxAbilityInfo::onEnable() {
    BaseBox::onEnable();
    if (attachMent)
        attachMent->sendMessage("Reposition", {}, engine::SendMessageOptions::DontRequireReceiver);
}

// ---- skill rows --------------------------------------------------------------------------------------

void ItemSkillUI::Data(SkillRow value) {
    // Kept to tell a rise in level from a change of skill. `BoxInfoPlane::Data` makes new row
    // objects on each call, so rows cannot be compared themselves; the `info` they point to stays
    // the same slot of the definition.
    const SkillRow before = _data;
    _data = std::move(value);
    if (!_data || !_data->info) return;
    SkillInfoInstance& slot = *_data->info;
    SkillInfo* skill = slot.Info();
    const int level = slot.CurrentLevelSkill();
    // The slot belongs to one plane's definition, so a rise is only seen on the same plane's same skill.
    if (before && before->info == _data->info) {
        // Only a rise plays the effect: from a cached 2 to 3 it does, while an equal or lower
        // level is just remembered.
        if (cacheLevel < level) showEffect();
        cacheLevel = level;
    } else {
        // Another skill in this row: its level is stored without an effect, and an effect left
        // from the previous skill is cut short, which also makes the icon visible again.
        cacheLevel = level;
        if (before && spriteEffect && spriteEffect->sceneObject().activeSelf()) disableEffect();
    }
    if (model && skill) {
        // Level 0 or less asks for the disabled picture and falls back to the normal one when the
        // skill has none.
        engine::Object* picture = level <= 0 ? skill->iconShopDisable.get() : skill->iconShop.get();
        showItemSprite(*model, picture ? picture : skill->iconShop.get());
        // Greys the normal picture when it stands in for a missing disabled one. The alpha is
        // carried over, because `showEffect` may have set it to 0 and the icon has to stay hidden
        // until the effect ends.
        model->color = level <= 0 && !skill->iconShopDisable
                           ? engine::Color{0.45f, 0.45f, 0.5f, model->color.a}
                           : engine::Color{1, 1, 1, model->color.a};
    }
    if (spriteEffect && skill) {
        // The effect's graph reads its two pictures from the blackboard, so they are replaced
        // whenever the row is bound to a skill.
        if (auto* board = spriteEffect->sceneObject().getComponent<engine::graph::Blackboard>()) {
            board->setOrAdd("enable", skill->iconShop);
            board->setOrAdd("disable", skill->iconShopDisable);
        }
        auto* sprite = dynamic_cast<engine::Sprite*>(skill->iconShop.get());
        // Scales the effect to the size of the icon: a sprite 100 wide over an icon 80 wide gets
        // 0.8. Sprites without a width or height are passed over, as they would divide by zero.
        if (sprite && model && sprite->rect().width > 0 && sprite->rect().height > 0)
            spriteEffect->transform().setLocalScale(
                {static_cast<float>(model->width()) / sprite->rect().width,
                 static_cast<float>(model->height()) / sprite->rect().height, 1});
    }
}

// The effect takes the icon's place for 2 seconds, counted down in `update`. Another rise during
// that time sets the count back to 2.
void ItemSkillUI::showEffect() {
    if (spriteEffect) spriteEffect->sceneObject().setActive(true);
    if (model) model->setAlpha(0);
    delayDisable = 2;
}

void ItemSkillUI::disableEffect() {
    // Zeroed first, so that `update` stops counting also when `Data` ends the effect early.
    delayDisable = 0;
    if (model) model->setAlpha(1);
    if (spriteEffect) spriteEffect->sceneObject().setActive(false);
}

void ItemSkillUI::update() {
    if (delayDisable <= 0) return;
    delayDisable -= engine::Time::deltaTime();
    if (delayDisable <= 0) disableEffect();
}

// ---- skill list --------------------------------------------------------------------------------------

void BoxSkillUI::reloadTabsIfReady() {
    // Reached from both `setOwner` and `DataSource`; before "Main" is loaded, or without a tab
    // group, the call changes nothing.
    if (!mainLoaded() || !group) return;
    group->groupTab.clear();
    // Rows without a tab are left out, so a tab's position equals its row's position only while
    // each row has one. `delayReloadTab` picks by that position.
    for (auto& r : items)
        if (ItemSkillUI* item = r.get())
            if (auto* tab = item->getComponent<VexaTabUi>()) group->groupTab.emplace_back(tab);
    // The routine is started only on an active object. For a hidden list the request is
    // remembered, and `onEnable` starts it.
    if (sceneObject().activeInHierarchy())
        startRoutine(delayReloadTab(indexChoosed));
    else
        planReload = true;
}

void BoxSkillUI::setOwner(std::shared_ptr<PlaneInfoConfig> p) {
    owner = std::move(p);
    reloadTabsIfReady();
}

void BoxSkillUI::DataSource(std::shared_ptr<List> value) {
    // The rows are bound first, because the tabs are gathered from `items`.
    BaseBox::DataSource(std::move(value));
    reloadTabsIfReady();
}

void BoxSkillUI::onEnable() {
    BaseBox::onEnable();
    if (!planReload) return;
    // Cleared before the start, so one remembered request gives one reload and a later enabling
    // does not repeat it.
    planReload = false;
    startRoutine(delayReloadTab(indexChoosed));
}

engine::Routine BoxSkillUI::delayReloadTab(int index) {
    co_await engine::waitSeconds(0.1f);
    // The group is tested again, because it may have gone during the wait.
    if (!group) co_return;
    group->reloadTabs();
    group->UnChooseAll();
    // A list without tabs, or one shorter than the remembered index, ends with nothing chosen.
    if (index < 0 || index >= static_cast<int>(group->groupTab.size())) co_return;
    // Clicks the real button instead of only marking the tab, so the handlers attached to it run
    // as they would for a press by the player.
    if (VexaTabUi* tab = group->groupTab[static_cast<std::size_t>(index)].get())
        if (engine::UIButton* button = tab->Button()) button->click();
}

void BoxSkillUI::chooseIndex(int index) {
    // An index outside the list, or a row without a slot, returns before listeners are told, and
    // the previous skill stays on display.
    if (!_infos || index < 0 || index >= _infos->Count()) return;
    const SkillRow row = _infos->ToArray()[static_cast<std::size_t>(index)];
    if (!row || !row->info) return;
    onChoose.invoke(row);
    SkillInfoInstance& slot = *row->info;
    SkillInfo* skill = slot.Info();
    ShopDatabase* shop = targetShop.empty() ? nullptr : Tools::LoadAssets::LoadShop(targetShop);
    ShopItemInfo* entry = shop && skill ? shop->getInfoItem(skill->itemID) : nullptr;
    // Stored on the slot before `LimitUpgrade()` is asked below. Without a catalogue entry the
    // slot keeps the limit it had.
    if (entry) slot.limitUpgradeFromOut = entry->limitUpgrade;
    if (desChoosedSkill) desChoosedSkill->setText(skill ? skill->Desc() : std::string());
    showObject(layerAbleUpgradeSkill, true);
    showOf(labelRequireLevel, false);
    // The owner must have at least level 1 as well as the required level. Owner 3 with a
    // requirement of 5 is locked and names 5 in the label; owner 0 with a requirement of 0 is
    // locked too, but without a label, since no higher level is asked for.
    const bool unlocked =
        slot.currentLevelPlaneOwner > 0 && slot.currentLevelPlaneOwner >= slot.requireLevelUnlock;
    if (!unlocked) {
        showObject(layerAbleUpgradeSkill, false);
        if (slot.currentLevelPlaneOwner < slot.requireLevelUnlock && labelRequireLevel) {
            labelRequireLevel->sceneObject().setActive(true);
            labelRequireLevel->setText(format0(engine::Localization::translate("text/require_skill"),
                                               std::to_string(slot.requireLevelUnlock)));
        }
    }
    // Shown first, then one of the two layers is hidden: level 2 of 5 hides the limit layer, level
    // 5 of 5 hides the upgrade layer. A locked skill had its upgrade layer hidden above, and
    // nothing here shows it again.
    showObject(layerLimitSkill, true);
    const int limit = slot.LimitUpgrade();
    if (layerAbleUpgradeSkill) {
        if (row->currentLevel < limit)
            showObject(layerLimitSkill, false);
        else
            showObject(layerAbleUpgradeSkill, false);
    }
    // A skill without a limit cannot rise: its bar shows full instead of dividing by zero.
    if (progress)
        progress->setFillAmount(
            limit <= 0 ? 1.0f
                       : std::min(1.0f, static_cast<float>(row->currentLevel) / static_cast<float>(limit)));
    // Labels are cleared before the new price is written, otherwise a cheaper skill would keep
    // amounts of the one chosen before it.
    for (auto& group : infoTrade)
        for (auto& trade : group.items) showOf(trade.quantity, false);
    // Without an entry there is no price to show; alternatives or parts past the rows are not shown.
    const Price prices = entry ? entry->getPrice(row->currentLevel) : Price{};
    // The outer index is the alternative and the inner one the part to pay, so `prices[1][0]` goes
    // to the first item of the second group. Both loops stop at the shorter of price and widgets.
    for (std::size_t j = 0; j < prices.size() && j < infoTrade.size(); ++j)
        for (std::size_t k = 0; k < prices[j].size() && k < infoTrade[j].items.size(); ++k) {
            TradeItem& trade = infoTrade[j].items[k];
            const BaseItemGameInstanced& part = prices[j][k];
            trade.data = part;
            if (trade.quantity) {
                trade.quantity->sceneObject().setActive(true);
                trade.quantity->setText(
                    (part.isRequire ? engine::Localization::translate("text/require") : std::string()) + " " +
                    StringUtils::addDotMoney(part.quantity));
            }
            // The part's shop picture comes first; when it sets no sprite, the icons atlas is
            // tried by item id.
            if (trade.exchangeIcon && part.item) {
                showItemSprite(*trade.exchangeIcon, part.item->iconShop.get());
                if (!trade.exchangeIcon->sprite2D)
                    trade.exchangeIcon->sprite2D = spriteOrNone("Atlases/Icons#" + part.item->itemID);
            }
        }
}

// ---- panel -------------------------------------------------------------------------------------------

void BoxInfoPlane::Data(std::shared_ptr<PlaneInfoConfig> p) {
    // Null leaves the plane shown before in place.
    if (!p) return;
    PlaneInfo* d = p->Info();
    // A record without a definition has nothing to describe.
    if (!d) return;
    // Compares the exact type, so a class derived from the support record would be handled as a
    // main plane here. The result picks the job names of the two lists.
    const bool isSp = typeid(*p) == typeid(SupportPlaneInfoConfig);
    // Has to be worked out before `_data` is replaced, as it compares the old definition's id with
    // the new one. A refill of the same plane counts as unchanged and keeps the chosen skill.
    const bool changed = !_data || !_data->info || _data->info->itemID != d->itemID;
    _data = p;
    const int level = p->CurrentLevel();

    showObject(btnFreePlay, level < 1);
    if (boxRank)
        if (auto* frames = boxRank->getComponentInChildren<VexaFrameCache>(true))
            frames->setFrameIndex(d->RankPlane);
    // Both layers are shown and then one is hidden, so whatever an earlier plane left behind does
    // not matter. Below its limit a plane keeps the upgrade layer, at the limit the other.
    if (layerAbleUpgradePlane) {
        showObject(layerAbleUpgradePlane, true);
        showObject(layerLimitSkillPlane, true);
        if (level < p->LimitUpgrade())
            showObject(layerLimitSkillPlane, false);
        else
            showObject(layerAbleUpgradePlane, false);
    }
    // Without a label of its own the level is put behind the name, as in "Name (4)".
    if (namePlane)
        namePlane->setText(d->displayNameItem.Value() +
                           (levelPlane ? std::string() : " (" + std::to_string(level) + ")"));
    if (levelPlane) levelPlane->setText(std::to_string(level));
    // The bracketed codes colour the word and the number separately. The power loses its fraction:
    // 1234.9 shows 1234.
    if (power)
        power->setText("[FF9100]" + engine::Localization::translate("ui/power") + ": [-] [FFF200]" +
                       std::to_string(static_cast<int>(d->power)) + "[-]");
    // Ranks count from 0, so rank 2 lights the stars 0, 1 and 2, and a rank of -1 lights none.
    const int rank = p->Rank();
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (VexaFrameCache* star = stars[i].get())
            star->setFrameIndexUnPixelPerfect(static_cast<int>(i) <= rank);

    if (boxAbility) {
        BoxAbilityInfo& box = *boxAbility;
        // The listener of an earlier call is taken off first; otherwise repeated binding during
        // loading would pile them up, and one would stay active after the menu has loaded.
        box.onCompleteAsync.removeListener(abilityDone_);
        if (!mainLoaded()) {
            // The box is switched on so that its list can fill during loading, and the listener
            // switches it off at the end. It is added before `DataSource`, so that a fill ending
            // early is not missed.
            box.sceneObject().setActive(true);
            box.idJob = isSp ? "Main/Upgrade/SpPlane/Ability" : "Main/Upgrade/MainPlane/Ability";
            engine::Ref<BoxAbilityInfo> held(&box);
            abilityDone_ = box.onCompleteAsync.addListener([held] {
                if (held) held->sceneObject().setActive(false);
            });
        }
        auto list = std::make_shared<BoxAbilityInfo::List>();
        // The list holds addresses inside the definition, so its abilities must not be added or
        // removed while the rows show them.
        for (auto& a : d->currentAbility) list->Add(&a);
        box.DataSource(list);
        // With no fill to wait for, the box is hidden here instead of by the listener.
        if (settleJob(box)) box.sceneObject().setActive(false);
    }
    if (des) des->setText(d->Desc());

    if (boxSkill) {
        BoxSkillUI& box = *boxSkill;
        // `chooseIndex` looks prices up in this catalogue, so it is passed on before the rows can
        // lead to a choice.
        box.targetShop = targetShopUpgradeSkill;
        auto rows = std::make_shared<BoxSkillUI::List>();
        for (auto& slot : d->skills) {
            // The slot's values overwrite variables of the same name on the skill it refers to;
            // other variables of that skill keep their value.
            if (SkillInfo* skill = slot.Info())
                for (auto& [name, value] : slot.skillBlackBoard) skill->VariableDict[name] = value;
            auto row = std::make_shared<SkillInfoInstanced>();
            row->info = &slot;
            const std::string id = slot.skillId();
            // A skill the player's record does not know yet is entered at level 0, so from then on
            // the record holds a level for each skill of this plane.
            auto held = p->upgradeSkill.find(id);
            if (held == p->upgradeSkill.end()) {
                p->upgradeSkill[id] = 0;
                row->currentLevel = 0;
            } else {
                row->currentLevel = held->second;
            }
            rows->Add(row);
        }
        // Another plane starts at its first skill, the same plane returns to the one chosen. This
        // is set before `setOwner` and `DataSource`, since both may start a tab reload that takes
        // the index as it is at that moment.
        box.indexChoosed = changed ? 0 : indexSkillChoosed;
        if (changed) indexSkillChoosed = 0;
        box.idJob = isSp ? "Main/Upgrade/SpPlane/Skill" : "Main/Upgrade/MainPlane/Skill";
        box.setOwner(p);
        box.DataSource(rows);
        settleJob(box);
    }

    if (attachMentSorting)
        attachMentSorting->sendMessage("Reposition", {}, engine::SendMessageOptions::DontRequireReceiver);
    if (scroll) scroll->resetPosition();
    // Without a catalogue neither prices nor chart are filled, and `isInit` is not raised here, so
    // such a panel is not refilled merely by being enabled.
    if (targetShop.empty()) return;
    fillPrices(p, *d);
    isInit = true;
    fillChart(p, *d);
}

void BoxInfoPlane::fillPrices(const std::shared_ptr<PlaneInfoConfig>& p, PlaneInfo& d) {
    const int level = p->CurrentLevel();
    // The price of the next level: a plane at level 4 asks for level 5, and a locked plane at
    // level 0 asks for level 1.
    const Price prices = priceOf(targetShop, d.itemID, level + 1);
    showObject(layerOneWay, false);
    showObject(layerTwoWay, false);
    // Labels past the alternatives held, or alternatives without a part, are left out rather than read.
    auto firstQuantity = [&](std::size_t k) -> std::optional<int> {
        if (k >= prices.size() || prices[k].empty()) return std::nullopt;
        return prices[k][0].quantity;
    };
    // Several alternatives use the two-way layer and a single one the one-way layer; with no price
    // both stay hidden. In the two-way layer a label without an amount is switched off.
    if (prices.size() > 1) {
        showObject(layerTwoWay, true);
        for (std::size_t k = 0; k < priceLabels.size(); ++k)
            if (engine::UILabel* label = priceLabels[k].get()) {
                auto q = firstQuantity(k);
                label->sceneObject().setActive(q.has_value());
                if (q) label->setText(StringUtils::addDotMoney(*q));
            }
    } else if (prices.size() == 1) {
        showObject(layerOneWay, true);
        if (priceLabelsOneWay)
            priceLabelsOneWay->setText(firstQuantity(0) ? StringUtils::addDotMoney(*firstQuantity(0)) : "");
    }
    if (labelRequire) {
        // The second part of the first alternative is the extra requirement: with parts of 500 and
        // 20, the text names 20.
        const bool more = !prices.empty() && prices[0].size() >= 2;
        labelRequire->sceneObject().setActive(more);
        if (more)
            labelRequire->setText(format0(engine::Localization::translate("text/require_more_puzzle"),
                                          std::to_string(prices[0][1].quantity)));
    }
    if (layerUnlock) {
        // The check is pointed at this plane before it runs. A list of exactly one entry is
        // reused; any other size is replaced by a list holding just this plane.
        if (auto* check = layerUnlock->getComponentInChildren<CheckUnlockPlane>(true)) {
            if (check->infos.size() == 1)
                check->infos[0] = &d;
            else
                check->infos = {engine::Ref<PlaneInfo>(&d)};
            check->check();
        }
        showObject(layerUnlock, false);
        // The unlock layer belongs to a plane at level 0 and takes the place of the two-way layer.
        // When the price has a single alternative, the one-way layer is already showing and the
        // unlock layer stays hidden.
        if (level == 0 && !(layerOneWay && layerOneWay->activeSelf())) {
            showObject(layerUnlock, true);
            showObject(layerTwoWay, false);
        }
    }
    if (!slot) return;
    GameManager::Record* record = playerRecord();
    BaseItemGame* craft = d.conditionUnlock ? d.conditionUnlock->craftItem.get() : nullptr;
    int need = 0;
    // Takes the first rank threshold at or above the level, which relies on the thresholds rising.
    // With thresholds 10 and 20 and level 12, the price for level 21 is read and its second part
    // is the amount needed. The search ends there even if that price has no second part, and the
    // need stays 0.
    for (const RankConfig& threshold : d.configRank)
        if (threshold.levelUpRank >= level) {
            const Price at = priceOf(targetShop, d.itemID, threshold.levelUpRank + 1);
            if (!at.empty() && at[0].size() >= 2) need = at[0][1].quantity;
            break;
        }
    // A plane not yet owned needs the amount of its unlock condition, which replaces the one found
    // through the ranks.
    if (level == 0 && d.conditionUnlock) need = d.conditionUnlock->quantityRequire;
    // The owned amount counts as 0 when there is no player record or no craft item; the slot is
    // still filled.
    auto info = std::make_shared<ItemRequireInfo>(
        craft, record && craft ? record->getComonItem(craft)->Quantity() : 0);
    info->quantityRequire = need;
    slot->Data(info);
    // Items without a shop picture of their own show their icon from the icons atlas.
    if (slot->icon && !slot->icon->sprite2D && craft)
        slot->icon->sprite2D = spriteOrNone("Atlases/Icons#" + craft->itemID);
}

void BoxInfoPlane::fillChart(const std::shared_ptr<PlaneInfoConfig>& p, PlaneInfo& d) {
    // An ability the definition lacks charts as 0.
    auto stat = [&](const char* id) {
        AbilityConfig* a = d.ability(id);
        return a ? a->statUnit : 0;
    };
    UI_StatsRadarChart* used = nullptr;
    UI_StatsRadarChart* other = nullptr;
    // Exact types again: the main record uses the chart with five stats, the support record the
    // one with three. The values are passed by position, so their order must match the `Stats`
    // constructor. For another type, or when the matching chart is unset, both charts are left as
    // they are.
    if (chart5 && typeid(*p) == typeid(PlaneInfoConfig)) {
        used = chart5.get();
        other = chart3.get();
        used->sceneObject().setActive(true);
        used->SetStats(std::make_shared<Stats>(stat("Damage"), stat("Defense"), stat("LuckyRate"),
                                               stat("SpeedFire"), stat("Hp")));
    } else if (chart3 && typeid(*p) == typeid(SupportPlaneInfoConfig)) {
        used = chart3.get();
        other = chart5.get();
        used->sceneObject().setActive(true);
        used->SetStats(std::make_shared<Stats>(stat("Damage"), stat("LuckyRate"), stat("SpeedFire")));
    }
    // The second chart is hidden only once the first has been filled, as one panel may serve both
    // kinds of plane.
    if (used && other) other->sceneObject().setActive(false);
}

void BoxInfoPlane::onEnable() {
    // Refills a panel that has been filled completely before, so that levels and amounts changed
    // while it was hidden are shown.
    if (_data && isInit) Data(_data);
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
}

void BoxInfoPlane::onDisable() {
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
}

void BoxInfoPlane::OnVxEvent(UIMessEvent pEvent) {
    // Matches the start of the event's name, so a name with something added after "ChangeLanguage"
    // counts too. Labels hold finished text, which is why the whole panel is filled again; the
    // chosen skill survives, because the plane is the same.
    if (pEvent.Event.rfind("ChangeLanguage", 0) == 0 && _data) Data(_data);
}

void registerInfoPlaneTypes() {
    // The static's initialiser runs on the first call alone, so repeated calls register nothing
    // twice.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<UI_StatsRadarChart>(S + "UI_StatsRadarChart");
        define<ItemInventorySlotRequire>(S + "ItemInventorySlotRequire")
            .field("icon", &ItemInventorySlotRequire::icon)
            .field("quantity", &ItemInventorySlotRequire::quantity)
            .field("autoSelfLoad", &ItemInventorySlotRequire::autoSelfLoad)
            .field("labelTimer", &ItemInventorySlotRequire::labelTimer);
        define<TradeItem>(S + "TradeItem")
            .field("exchangeIcon", &TradeItem::exchangeIcon)
            .field("quantity", &TradeItem::quantity);
        define<TradeItemGroup>(S + "TradeItemGroup").field("items", &TradeItemGroup::items);
        define<AbilityItem>(S + "AbilityItem")
            .field("label", &AbilityItem::label)
            .field("current", &AbilityItem::current)
            .field("des", &AbilityItem::des)
            .field("process", &AbilityItem::process)
            .field("icon", &AbilityItem::icon);
        define<BoxAbilityInfo>(S + "BoxAbilityInfo")
            .field("attachMent", &BoxAbilityInfo::attachMent)
            .field("templateItem", &BoxAbilityInfo::templateItem)
            .field("loadAsync", &BoxAbilityInfo::loadAsync)
            .field("idJob", &BoxAbilityInfo::idJob);
        define<ItemSkillUI>(S + "ItemSkillUI")
            .field("model", &ItemSkillUI::model)
            .field("spriteEffect", &ItemSkillUI::spriteEffect);
        define<BoxSkillUI>(S + "BoxSkillUI")
            .field("attachMent", &BoxSkillUI::attachMent)
            .field("templateItem", &BoxSkillUI::templateItem)
            .field("loadAsync", &BoxSkillUI::loadAsync)
            .field("idJob", &BoxSkillUI::idJob)
            .field("group", &BoxSkillUI::group)
            .field("desChoosedSkill", &BoxSkillUI::desChoosedSkill)
            .field("labelRequireLevel", &BoxSkillUI::labelRequireLevel)
            .field("progress", &BoxSkillUI::progress)
            .field("targetShop", &BoxSkillUI::targetShop)
            .field("infoTrade", &BoxSkillUI::infoTrade)
            .field("layerAbleUpgradeSkill", &BoxSkillUI::layerAbleUpgradeSkill)
            .field("layerLimitSkill", &BoxSkillUI::layerLimitSkill)
            .method("chooseIndex", &BoxSkillUI::chooseIndex);
        // A copied list re-points its price rows at the copy's own labels and icons.
        engine::reflect::define<BoxSkillUI>(S + "BoxSkillUI")
            .refsWithin("infoTrade", [](void* p, const std::function<void(engine::RefBase&)>& fn) {
                // The references lie inside nested vectors, so each is handed over by name. A
                // reference added to `TradeItem` has to be listed here as well, or a copied list
                // would go on using the original's widget.
                for (auto& group : *static_cast<std::vector<TradeItemGroup>*>(p))
                    for (auto& trade : group.items) {
                        fn(trade.exchangeIcon);
                        fn(trade.quantity);
                    }
            });
        define<BoxInfoPlane>(S + "BoxInfoPlane")
            .field("targetShop", &BoxInfoPlane::targetShop)
            .field("targetShopUpgradeSkill", &BoxInfoPlane::targetShopUpgradeSkill)
            .field("namePlane", &BoxInfoPlane::namePlane)
            .field("levelPlane", &BoxInfoPlane::levelPlane)
            .field("boxAbility", &BoxInfoPlane::boxAbility)
            .field("boxSkill", &BoxInfoPlane::boxSkill)
            .field("des", &BoxInfoPlane::des)
            .field("scroll", &BoxInfoPlane::scroll)
            .field("slot", &BoxInfoPlane::slot)
            .field("priceLabels", &BoxInfoPlane::priceLabels)
            .field("priceLabelsOneWay", &BoxInfoPlane::priceLabelsOneWay)
            .field("labelRequire", &BoxInfoPlane::labelRequire)
            .field("power", &BoxInfoPlane::power)
            .field("stars", &BoxInfoPlane::stars)
            .field("attachMentSorting", &BoxInfoPlane::attachMentSorting)
            .field("boxRank", &BoxInfoPlane::boxRank)
            .field("btnFreePlay", &BoxInfoPlane::btnFreePlay)
            .field("layerAbleUpgradePlane", &BoxInfoPlane::layerAbleUpgradePlane)
            .field("layerLimitSkillPlane", &BoxInfoPlane::layerLimitSkillPlane)
            .field("layerOneWay", &BoxInfoPlane::layerOneWay)
            .field("layerTwoWay", &BoxInfoPlane::layerTwoWay)
            .field("layerUnlock", &BoxInfoPlane::layerUnlock)
            .field("chart5", &BoxInfoPlane::chart5)
            .field("chart3", &BoxInfoPlane::chart3)
            .method("chooseIndexskill", &BoxInfoPlane::chooseIndexskill);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
