/*
 * Shows one requirement as an icon and a held count, and tells whether the player has enough. Data
 * and isEnough each look up the held entry anew through heldEntry, which gives null without a game
 * manager, a record or a craft item, so the text shows the count from the last Data call.
 */
#include "screens/item_storage_require.h"

#include <string>

#include "app/game_manager.h"
#include "screens/box_show_reward.h"
#include "screens/hud_bars.h"

namespace VexaEngine::Space {

namespace {
std::shared_ptr<BaseItemGameInstanced> heldEntry(const RequireCondition& c) {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = game && c.craftItem ? game->Database() : nullptr;
    return record ? record->getComonItem(c.craftItem.get()) : nullptr;
}

void showIcon(engine::UI2DSprite* icon, const BaseItemGame* item) {
    if (!icon || !item) return;
    showItemSprite(*icon, item->CateGoryIcon());
    // Items drawn only in the icon atlas show their picture there.
    if (!icon->sprite2D) icon->sprite2D = itemPicture(item);
}
}  // namespace

void ItemStorageRequire::Data(RequireCondition value) {
    _data = std::move(value);
    if (!_data.craftItem) return;
    showIcon(icon.get(), _data.craftItem.get());
    auto held = heldEntry(_data);
    if (!quantity || !held) return;
    std::string text = std::to_string(held->Quantity());
    if (_data.quantityRequire != 0) text += "/" + std::to_string(_data.quantityRequire);
    quantity->setText(text);
}

// Sets the icon again as a side effect, but not the text. An exact match counts: 10 held of 10 is
// enough.
bool ItemStorageRequire::isEnough() const {
    auto held = heldEntry(_data);
    if (!held) return false;
    showIcon(icon.get(), _data.craftItem.get());
    return held->Quantity() >= _data.quantityRequire;
}

void ItemStorageRequire::clickMore() {
    engine::EventDelegate::execute(onAddMore);
}

void ItemStorageRequire::start() {
    // The button's own click list is replaced, not extended.
    if (btnAddMore) btnAddMore->onClickList = onAddMore;
}

}  // namespace VexaEngine::Space
