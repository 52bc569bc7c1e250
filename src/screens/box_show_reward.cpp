/*
 * Shows what the player has won or could win. A `RewardEvent` starts a routine that loads and
 * places the item's model or picture; for a single package with contents, the box then lists what
 * was inside, either at once or when the opening animation reports it. The `waiting` flag links
 * the routine, the animator event and `claim`, so that the contents are filled by whichever of the
 * last two comes first. A separate preview collects the possible contents of a set of packages,
 * and both paths show their items through `BoxExtract`, with pictures chosen by `itemPicture`.
 */
#include "screens/box_show_reward.h"

#include <algorithm>
#include <cmath>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "core/collections.h"
#include "core/load_assets.h"
#include "engine/render/sprite.h"
#include "engine/serial/codec.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

namespace {
std::shared_ptr<engine::Sprite> shared(engine::Object* picture) {
    // Item pictures belong to the loaded content, which outlives every widget showing them.
    auto* sprite = dynamic_cast<engine::Sprite*>(picture);
    // Pairing the sprite with an empty owner gives a pointer that never deletes it. A null
    // picture, or an object that is not a sprite, gives null.
    return sprite ? std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, sprite) : nullptr;
}

void playOpen(const Audio::AudioGroupSelector& sfx) {
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->PlaySound(sfx.groupName);
}
}  // namespace

// Tries the item's own shop icon, then its category's icon, and last the icon atlas by id: an item
// with the id "coin" would ask for "Atlases/Icons#coin". Only a null item returns before reaching
// the atlas.
std::shared_ptr<engine::Sprite> itemPicture(const BaseItemGame* item) {
    if (!item) return nullptr;
    if (auto own = shared(item->iconShop.get())) return own;
    if (auto category = shared(item->CateGoryIcon())) return category;
    return engine::loadUiSprite("Atlases/Icons#" + item->itemID);
}

// ---- contents list ------------------------------------------------------------------------------------

void BoxExtract::showItems(const std::vector<BaseItemGameInstanced>& pItems) {
    auto list = std::make_shared<List>();
    // Each item is copied, so the list holds its own instances and later changes to the caller's
    // items do not reach the rows.
    for (const auto& item : pItems) list->Add(std::make_shared<BaseItemGameInstanced>(item));
    DataSource(list);
    // Must follow `DataSource`, because it fills the rows of the list just set.
    fillPictures();
}

void BoxExtract::showItems(const std::vector<std::shared_ptr<BaseItemGameInstanced>>& pItems) {
    auto list = std::make_shared<List>();
    // Null entries are dropped here, so the list can be shorter than the input.
    for (const auto& item : pItems)
        if (item) list->Add(std::make_shared<BaseItemGameInstanced>(*item));
    DataSource(list);
    fillPictures();
}

void BoxExtract::fillPictures() {
    // Fills only rows that have an icon widget without a sprite; a picture already there is kept.
    for (auto& [data, row] : Item)
        if (row && row->icon && data && !row->icon->sprite2D)
            row->icon->sprite2D = itemPicture(data->item.get());
}

// ---- reveal box ---------------------------------------------------------------------------------------

void BoxShowReward::onEnable() {
    // Rewards are received only between enabling and disabling, and the two calls must stay
    // paired.
    Tools::VxEventManager::AddListener<RewardEvent>(this);
}

void BoxShowReward::onDisable() {
    Tools::VxEventManager::RemoveListener<RewardEvent>(this);
}

void BoxShowReward::OnVxEvent(RewardEvent e) {
    startRoutine(OnVxEventQueue(std::move(e)));
}

// Takes the event by value because the routine can pause while the model loads, long after the
// caller's event is gone.
engine::Routine BoxShowReward::OnVxEventQueue(RewardEvent e) {
    std::shared_ptr<BaseItemGameInstanced> reward = e.item;
    if (!reward || !reward->item) co_return;
    // Clears what the previous reward left under the attachment point, so models do not pile up.
    if (attachmentModel)
        for (auto& child : attachmentModel->children()) engine::Object::destroy(child.get());
    BaseItemGame* item = reward->item.get();
    if (!item->modelRef.runtimeKey.empty()) {
        // Checks once per frame until the load is finished. The loaded model is then stored on the
        // item, where `item->Model()` finds it below.
        auto request = Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(item->modelRef);
        while (request && !request->isDone) co_await engine::endOfFrame();
        if (request && reward->item) reward->item->Model(request->template assetAs<engine::SceneObject>());
        // The reward is shared with the sender, so its item is checked again after the wait.
        if (!reward->item) co_return;
    }
    engine::SceneObject* made = nullptr;
    if (attachmentModel) {
        if (engine::SceneObject* model = item->Model()) {
            made = &engine::instantiate(*model, &attachmentModel->transform());
        } else {
            // No model: the shop icon stands for the reward.
            made = &engine::SceneObject::create("Icon", attachmentModel->transform());
            auto& picture = made->addComponent<engine::UI2DSprite>();
            picture.sprite2D = itemPicture(item);
            picture.setWidth(200);
            picture.setHeight(200);
            // One above the comparison widget, so the icon is drawn over it: a depth of 5 there
            // gives 6 here.
            if (compareRender) picture.setDepth(compareRender->depth() + 1);
            made->transform().setLocalPosition({0, 0, 0});
        }
        made->setLayer(attachmentModel->layer());
        // A layer applies to a single object, so it is set on each descendant too, inactive ones
        // included.
        for (auto* child : made->getComponentsInChildren<engine::Transform>(true))
            child->sceneObject().setLayer(attachmentModel->layer());
    }
    if (nameItem) nameItem->setText(item->displayNameItem.Value());
    if (quantity) quantity->setText(std::to_string(reward->quantity));
    if (icon) icon->sprite2D = itemPicture(item);
    // Returns the box to a neutral state before choosing a view, since an earlier reward may have
    // left either layer open and `claim` hides the button.
    if (boxExtract) boxExtract->sceneObject().setActive(false);
    if (layerNormal) layerNormal->setActive(false);
    if (claimButton) claimButton->setActive(true);
    auto* package = dynamic_cast<ItemPackage*>(item);
    // The contents are listed only for exactly one package that has extra items. Three of the same
    // package, or a plain item, get the normal layer with name and quantity.
    if (!package || reward->quantity != 1 || package->CacheExtraItemCount() <= 0) {
        if (layerNormal) layerNormal->setActive(true);
        co_return;
    }
    if (boxExtract) boxExtract->sceneObject().setActive(true);
    itemPackage = package;
    engine::Animator* animator = made ? made->getComponentInChildren<engine::Animator>(true) : nullptr;
    if (animator) {
        animator->setTrigger("Extract");
        // Empties the list left from an earlier package, so its items are not visible while the
        // opening animation plays.
        if (boxExtract) boxExtract->showItems(std::vector<BaseItemGameInstanced>{});
        waiting = true;
        co_return;
    }
    // Without an animator no event will come to reveal the contents, so they are filled straight
    // away.
    waiting = false;
    fillContents();
}

void BoxShowReward::fillContents() {
    if (boxExtract && itemPackage) boxExtract->showItems(itemPackage->ExtractHere(false));
}

void BoxShowReward::TriggerFromAnimator(const engine::AnimationEvent& pEvent) {
    // Ignores other animation events and any "Extract" that arrives when nothing is pending, for
    // example a second one or one after `claim` has already filled the list.
    if (pEvent.stringParameter != "Extract" || !itemPackage || !waiting) return;
    playOpen(sfxOpen);
    fillContents();
    waiting = false;
}

void BoxShowReward::close() {
    if (auto* element = sceneObject().getComponent<UIElement>())
        element->close();
    else
        sceneObject().setActive(false);
}

// Claiming before the animation has revealed the contents shows them at once and closes the box
// 0.25 s later, so the player still glimpses them. Otherwise the box closes immediately.
void BoxShowReward::claim() {
    if (itemPackage && waiting) {
        playOpen(sfxOpen);
        fillContents();
        startRoutine(GameManager::delayAction(0.25f, [self = engine::Ref<BoxShowReward>(this)] {
            if (self) self->close();
        }));
    } else {
        close();
    }
    if (claimButton) claimButton->setActive(false);
    // Cleared so that an animation event arriving during the short delay does not play the sound
    // and fill the list again.
    waiting = false;
}

// ---- lucky-box preview --------------------------------------------------------------------------------

std::vector<std::shared_ptr<BaseItemGameInstanced>> BoxLuckyManager::preview(
    std::vector<engine::Ref<ItemPackage>>& packages) {
    std::vector<std::shared_ptr<BaseItemGameInstanced>> list;
    // Nested packages are appended to `packages` while it is being walked, so the loop goes by
    // index and reads the size anew each time; iterators would not survive the growth. The
    // caller's vector keeps the added packages.
    for (std::size_t p = 0; p < packages.size(); ++p) {
        ItemPackage* package = packages[p].get();
        if (!package) continue;
        for (const ItemRateDropInfo& entry : package->items) {
            BaseItemGame* item = entry.item.get();
            if (!item) continue;
            if (auto* nested = dynamic_cast<ItemPackage*>(item)) {
                const bool known = std::any_of(packages.begin(), packages.end(), [&](const auto& k) {
                    return k && k->itemID == nested->itemID;
                });
                // Adding only packages whose id is not yet listed makes the walk end even when two
                // packages contain each other.
                if (!known) packages.emplace_back(nested);
                continue;
            }
            const int upper = static_cast<int>(entry.quantity.y);
            auto same = std::find_if(list.begin(), list.end(), [&](const auto& e) {
                return e->item && e->item->itemID == item->itemID;
            });
            // An item found in several packages appears once, with the largest upper quantity:
            // limits of 3 and 5 give 5, not 8.
            if (same != list.end())
                (*same)->quantity = std::max((*same)->quantity, upper);
            else
                list.push_back(std::make_shared<BaseItemGameInstanced>(item, upper));
        }
    }
    return list;
}

void BoxLuckyManager::start() {
    // `preview` may extend `allPackage` itself with nested packages. The result is then shuffled,
    // so the display order does not follow the order of the packages.
    auto list = preview(allPackage);
    ArrayExtension::Shuffle(list);
    if (boxExtract) boxExtract->showItems(list);
}

void registerBoxShowRewardTypes() {
    // Runs the registration once, on the first call; later calls find `done` already set.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<BoxExtract>(S + "BoxExtract")
            .field("attachMent", &BoxExtract::attachMent)
            .field("templateItem", &BoxExtract::templateItem)
            .field("effectOnShow", &BoxExtract::effectOnShow);
        define<BoxShowReward>(S + "BoxShowReward")
            .field("nameItem", &BoxShowReward::nameItem)
            .field("attachmentModel", &BoxShowReward::attachmentModel)
            .field("quantity", &BoxShowReward::quantity)
            .field("icon", &BoxShowReward::icon)
            .field("boxExtract", &BoxShowReward::boxExtract)
            .field("layerNormal", &BoxShowReward::layerNormal)
            .field("compareRender", &BoxShowReward::compareRender)
            .field("claimButton", &BoxShowReward::claimButton)
            .field("sfxOpen", &BoxShowReward::sfxOpen)
            .method("claim", &BoxShowReward::claim);
        define<BoxLuckyManager>(S + "BoxLuckyManager")
            .field("boxExtract", &BoxLuckyManager::boxExtract)
            .field("allPackage", &BoxLuckyManager::allPackage);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
