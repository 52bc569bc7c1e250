/*
 * Builds one row per support item each time the picker is enabled, then preselects rows from the
 * saved "ItemUsed" list. Row and picker share one info object per item, and every change of choice
 * goes through the row's `Data`, which redraws the row and reports to the preparation layer.
 * Inventory events update rows in place while they are enabled.
 */
#include "screens/item_picker.h"

#include <sstream>

#include "app/game_manager.h"
#include "data/game_database.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "engine/util/errors.h"
#include "screens/box_prepare.h"
#include "screens/hud_bars.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

// Only a content error becomes null, which lets callers treat a missing picture as optional; other
// exceptions still pass through.
std::shared_ptr<engine::Sprite> spriteOrNone(const std::string& reference) {
    try {
        return engine::loadUiSprite(reference);
    } catch (const engine::ContentError&) {
        return nullptr;
    }
}

// ---- row --------------------------------------------------------------------------------------------

void ItemButtonOutGame::Data(std::shared_ptr<ItemOutGameInfo> value) {
    // Incomplete data returns before anything is touched, so the row keeps its earlier picture,
    // count and `_data`.
    if (!value || !value->item) return;
    BaseItemGame* item = value->item->item.get();
    const int held = value->item->Quantity();
    if (iconButton && item) {
        // Without a disabled picture of its own, an item the player lacks shows its picture dimmed.
        const bool dim = held <= 0 && !item->iconShopDisable;
        // With none held, an item shows its disabled picture if it has one, else the shop picture
        // in the dim colour set below. With one or more held it shows the shop picture at full
        // colour.
        showItemSprite(*iconButton, held <= 0 && item->iconShopDisable ? item->iconShopDisable.get()
                                                                       : item->iconShop.get());
        // An item without a shop picture shows its icon by id.
        if (!iconButton->sprite2D) iconButton->sprite2D = spriteOrNone("Atlases/Icons#" + item->itemID);
        // White is written explicitly because the same row is redrawn after a purchase and would
        // otherwise stay dimmed.
        iconButton->color = dim ? engine::Color{0.45f, 0.45f, 0.5f, 1} : engine::Color::white();
    }
    if (quantity) quantity->setText(held <= 0 ? std::string("+") : std::to_string(held));
    if (value->isChoosed)
        onChoose.invoke();
    else
        onUnchoose.invoke();
    // Stored before the preparation layer is told, so that a call back into this row already finds
    // the new data.
    _data = std::move(value);
    if (prepare) prepare->chooseUseItem(_data);
}

void ItemButtonOutGame::choose() {
    if (!_data) return;
    // The flag lives in the shared info, so the picker's list sees the change too; `Data` then
    // fires the matching hook and reports it.
    _data->isChoosed = !_data->isChoosed;
    Data(_data);
}

void ItemButtonOutGame::setChoose(bool pBool) {
    isChoosed = pBool;
    Data(_data);
}

void ItemButtonOutGame::executeWrap() {
    if (!_data || !_data->item) return;
    if (_data->item->Quantity() > 0)
        choose();
    else
        BoxShopDialog::showBoxWithItem(_data->item->item.get());
}

void ItemButtonOutGame::OnVxEvent(GameDatabaseInventoryEvent pEvent) {
    if (!_data || !_data->item || !pEvent.item || !pEvent.item->item || !_data->item->item) return;
    if (pEvent.item->item->itemID != _data->item->item->itemID) return;
    const int change = pEvent.item->changeQuantity;
    // A gain equal to the whole count means the player held none before. Going from 0 to 3 (change
    // 3, count 3) chooses the item at once, while going from 2 to 5 (change 3, count 5) only
    // renews the number.
    if (change > 0 && pEvent.item->Quantity() == change) {
        _data->isChoosed = true;
        Data(_data);
    } else if (quantity) {
        quantity->setText(std::to_string(pEvent.item->Quantity()));
    }
}

void ItemButtonOutGame::onEnable() {
    Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
}

void ItemButtonOutGame::onDisable() {
    Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
}

// ---- picker -----------------------------------------------------------------------------------------

void BoxItemSkill::setDataItem(std::shared_ptr<ItemOutGameInfo> pData, ItemButtonOutGame* pItem) {
    // Handed over first, so that data applied by the base call can already be reported through
    // `Data`.
    pItem->prepare = prepare;
    // Worked out before `pData` is moved away, since the pointer is null after that.
    const bool boom = pData && pData->item && pData->item->item && pData->item->item->itemID == "Boom";
    BaseBox::setDataItem(std::move(pData), pItem);
    // The item guide points at the row by this name.
    if (boom) pItem->sceneObject().setName("CoreItemBoom");
}

void BoxItemSkill::onEnable() {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = game ? game->Database() : nullptr;
    GameDatabase* database = GameDatabase::Instance();
    if (!record || !database) return;
    auto rows = std::make_shared<List>();
    if (auto all = database->getAllItem(CategoryItem::SP_ITEM))
        for (BaseItemGame* item : *all)
            if (item)
                rows->Add(
                    std::make_shared<ItemOutGameInfo>(ItemOutGameInfo{record->getComonItem(item), false}));
    // Has to precede the loop below, which finds each row in `Item` by its info pointer.
    DataSource(rows);

    std::vector<std::string> used;
    std::stringstream split(engine::Prefs::getString("ItemUsed", ""));
    // Empty parts are dropped, so "A,,B" yields A and B, and an unset preference yields an empty
    // list.
    for (std::string id; std::getline(split, id, ',');)
        if (!id.empty()) used.push_back(id);
    const bool opened = engine::Prefs::getInt("FirstOpenPrepare", 0) > 0;
    const auto all = rows->ToArray();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The `count` test keeps `[]` from inserting an empty entry for an info that got no row.
        ItemButtonOutGame* row = Item.count(all[i]) ? Item[all[i]].get() : nullptr;
        if (!row) continue;
        row->setChoose(false);
        const std::string& id = all[i]->item->item->itemID;
        // Without a saved list the first two rows are candidates; with "A,C" saved, only A and C
        // are, wherever they stand.
        const bool candidate =
            (i < 2 && used.empty()) || std::find(used.begin(), used.end(), id) != used.end();
        // `choose` flips the flag, and it ends up true because every info was created unchosen
        // above. Items that have run out are left unchosen, and nothing is preselected while
        // "FirstOpenPrepare" is 0 or unset.
        if (candidate && opened && all[i]->item->Quantity() >= 1) row->choose();
    }
}

void registerItemPickerTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        // `executeWrap` and `choose` are registered by name so the content can bind a press to
        // either one.
        define<ItemButtonOutGame>(S + "ItemButtonOutGame")
            .field("iconButton", &ItemButtonOutGame::iconButton)
            .field("quantity", &ItemButtonOutGame::quantity)
            .field("onChoose", &ItemButtonOutGame::onChoose)
            .field("onUnchoose", &ItemButtonOutGame::onUnchoose)
            .method("executeWrap", &ItemButtonOutGame::executeWrap)
            .method("choose", &ItemButtonOutGame::choose);
        define<BoxItemSkill>(S + "BoxItemSkill")
            .field("attachMent", &BoxItemSkill::attachMent)
            .field("templateItem", &BoxItemSkill::templateItem)
            .field("prepare", &BoxItemSkill::prepare);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
