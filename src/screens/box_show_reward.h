// The reward reveal box of the top layer: it shows what the player was just given (its model or icon, name
// and quantity) and opens a package on screen, filling its contents list when the opening animation says
// "Extract". The same contents list shows the lucky-box preview: every item the lucky packages can give,
// once, with its largest quantity.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/animator_relays.h"
#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/audio_database.h"
#include "data/items.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/item_inventory_slot.h"
#include "presentation/ui/list_box.h"
#include "screens/reward_event.h"

namespace VexaEngine::Space {

/// The picture of an item: its shop icon, else its category icon, else the icon atlas's picture of its id.
std::shared_ptr<engine::Sprite> itemPicture(const BaseItemGame* item);

/// A list of items with their quantities, each row popping in with its slot's effect.
class BoxExtract : public BaseBox<ItemInventorySlot, std::shared_ptr<BaseItemGameInstanced>> {
public:
    bool effectOnShow = true;
    bool isItemEffect() override { return effectOnShow; }
    /// Lists the items, each as a fresh entry.
    void showItems(const std::vector<BaseItemGameInstanced>& pItems);
    void showItems(const std::vector<std::shared_ptr<BaseItemGameInstanced>>& pItems);

private:
    /// Rows of items without a picture of their own show the icon atlas's.
    void fillPictures();
};

class BoxShowReward : public Tools::Singleton<BoxShowReward>,
                      public Tools::VxEventListener<RewardEvent>,
                      public Tools::IListenerTriggerAnimator {
public:
    engine::Ref<engine::UILabel> nameItem;
    engine::Ref<engine::SceneObject> attachmentModel;
    engine::Ref<engine::UILabel> quantity;
    engine::Ref<engine::UI2DSprite> icon;
    engine::Ref<BoxExtract> boxExtract;
    engine::Ref<engine::SceneObject> layerNormal;
    engine::Ref<engine::UI2DSprite> compareRender;
    engine::Ref<engine::SceneObject> claimButton;
    Audio::AudioGroupSelector sfxOpen{"OpenBox"};
    /// The package being revealed.
    ItemPackage* itemPackage = nullptr;
    /// A package waits for its opening.
    bool waiting = false;

    void OnVxEvent(RewardEvent e) override;
    void claim();
    bool registerListen() override { return false; }
    void TriggerFromAnimator(const engine::AnimationEvent& pEvent) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine OnVxEventQueue(RewardEvent e);
    void fillContents();
    void close();
};

class BoxLuckyManager : public engine::Component {
public:
    engine::Ref<BoxExtract> boxExtract;
    std::vector<engine::Ref<ItemPackage>> allPackage;

    /// Every item the packages can give, nested packages included, once each with its largest upper
    /// quantity bound.
    static std::vector<std::shared_ptr<BaseItemGameInstanced>> preview(
        std::vector<engine::Ref<ItemPackage>>& packages);

protected:
    void start() override;
};

/// Registers the reveal box, the contents list and the lucky-box preview with the content reader (once).
void registerBoxShowRewardTypes();

}  // namespace VexaEngine::Space
