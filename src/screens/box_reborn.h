// The revive box of the HUD layer: what the next revive costs in crystals, how many advert revives the
// level still grants and the two texts that show them. Its buttons call the revive actions of `HUDLayer`.
#pragma once
#include <string>
#include <vector>

#include "engine/l10n/localize.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

class BoxReborn : public engine::Component {
public:
    /// The rewarded advert the advert revive asks for.
    std::string itemExchange;
    /// Advert revives left in this level.
    int freeReborn = 3;
    /// Shows the advert revives left as its term suffix ("3/3").
    engine::Ref<engine::Localize> labelFree;
    /// Crystal price of the first, second, third ... revive of a level; the last one repeats.
    std::vector<int> priceReborn;
    engine::Ref<engine::UILabel> priceRebornlabel;
    engine::Ref<engine::UIButton> btnWatch;
    /// The crystal button; its first label gets the price each time the box opens.
    engine::Ref<engine::SceneObject> btnCrystal;
    /// Revives taken in this level, crystal and advert alike.
    int currentReborn = 0;

    int CurrentReborn() const { return currentReborn; }
    void CurrentReborn(int value) { currentReborn = value; }
    /// The price of the next revive; -1 when the box lists no price, so there is no crystal revive.
    int getPriceRebornCrystal() const;
    /// One advert revive used.
    void watchReborn();
    /// A new level: three advert revives and the first price again.
    void resetFreeTurn();

protected:
    void onEnable() override;

private:
    void refreshFree();
};

/// Registers the revive box with the content reader (once).
void registerBoxRebornTypes();

}  // namespace VexaEngine::Space
