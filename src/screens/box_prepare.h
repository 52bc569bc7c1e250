// The box shown before every level launch: the level's title and best score, three difficulty tabs that open
// as the difficulties unlock (with a one-time "new" marker), the share of coins the player will receive for
// the stars still missing, the item picker and Play. A first-time guide points at the box, then at Play.
#pragma once
#include <memory>
#include <string>

#include "engine/runtime/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/tabs.h"

namespace VexaEngine::Space {

class BoxItemSkill;
struct ItemOutGameInfo;

struct MapInfoInstanced {
    int level = 0;
    int highScore = 0;
    std::string nameMap;
};

class LayerPrepare : public BaseItem<std::shared_ptr<MapInfoInstanced>> {
public:
    engine::Ref<engine::UILabel> level, highScore, goldReceived;
    engine::Ref<engine::UIButton> btnPlay;
    /// Three tabs, difficulty 0, 1 and 2; each tab's first child is its "new" marker.
    engine::Ref<VexaGroupTabUi> _chooseHardMode;
    engine::Ref<engine::UILabel> desItemSp;
    engine::Ref<BoxItemSkill> boxItem;
    /// The sound group played by Play.
    std::string fightSfx = "Fight";

    void chooseHardMode(int index);
    /// Title, best score and coin share of the level at the difficulty.
    void showInfo(int pLevel, int pHard);
    void play();
    /// The item picker's row data each time a row is applied.
    void chooseUseItem(const std::shared_ptr<ItemOutGameInfo>& pObject);
    void Data(std::shared_ptr<MapInfoInstanced> value) override;
    std::shared_ptr<MapInfoInstanced> Data() const override { return _data; }
    /// The coin share in percent with `missing` stars missing: 20 off per star, at most 60 off.
    static float goldShare(int missing);

protected:
    void onEnable() override;

private:
    engine::Routine opening();
};

/// Registers the preparation box with the content reader.
void registerBoxPrepareTypes();

}  // namespace VexaEngine::Space
