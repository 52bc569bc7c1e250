// A plane's unlock requirement as the menus show it: the craft item's icon and "held/needed", and whether
// the player holds enough.
#pragma once
#include <vector>

#include "data/planes.h"
#include "engine/ui/button.h"
#include "engine/ui/delegate.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"

namespace VexaEngine::Space {

class ItemStorageRequire : public BaseItem<RequireCondition> {
public:
    engine::Ref<engine::UI2DSprite> icon;
    engine::Ref<engine::UILabel> quantity;
    engine::Ref<engine::UIButton> btnAddMore;
    std::vector<engine::EventDelegate> onAddMore;

    using BaseItem<RequireCondition>::Data;
    /// Stores the requirement; with a craft item, its icon and "held/needed" ("3/10"; the held count alone
    /// for a requirement of 0).
    void Data(RequireCondition value) override;
    /// The player holds at least the needed quantity of the craft item; false without one.
    bool isEnough() const;
    void clickMore();

protected:
    void start() override;
};

}  // namespace VexaEngine::Space
