// The item picker inside the preparation box: one row per support item with the player's count; a press
// chooses the item for the next level, or opens the quick buy when the player holds none. The choice is
// the game manager's `configLevel`; the next opening chooses the items of the last launch again.
#pragma once
#include <memory>
#include <string>

#include "core/event_manager.h"
#include "data/items.h"
#include "engine/object/event_hook.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"
#include "screens/shop.h"

namespace VexaEngine::Space {

class LayerPrepare;

/// The sprite an "Atlas#name" reference names, or none.
std::shared_ptr<engine::Sprite> spriteOrNone(const std::string& reference);

struct ItemOutGameInfo {
    std::shared_ptr<BaseItemGameInstanced> item;
    bool isChoosed = false;
};

class ItemButtonOutGame : public BaseItem<std::shared_ptr<ItemOutGameInfo>>,
                          public Tools::VxEventListener<GameDatabaseInventoryEvent> {
public:
    engine::Ref<engine::UI2DSprite> iconButton;
    engine::Ref<engine::UILabel> quantity;
    engine::EventHook<> onChoose, onUnchoose;
    bool isChoosed = false;
    /// Told every row data applied; set by the picker that made the row.
    engine::Ref<LayerPrepare> prepare;

    void Data(std::shared_ptr<ItemOutGameInfo> value) override;
    std::shared_ptr<ItemOutGameInfo> Data() const override { return _data; }
    void executeWrap();
    void choose();
    void setChoose(bool pBool);
    void OnVxEvent(GameDatabaseInventoryEvent pEvent) override;

protected:
    void onEnable() override;
    void onDisable() override;
};

class BoxItemSkill : public BaseBox<ItemButtonOutGame, std::shared_ptr<ItemOutGameInfo>> {
public:
    engine::Ref<LayerPrepare> prepare;

    void setDataItem(std::shared_ptr<ItemOutGameInfo> pData, ItemButtonOutGame* pItem) override;

protected:
    void onEnable() override;
};

/// Registers the picker with the content reader.
void registerItemPickerTypes();

}  // namespace VexaEngine::Space
