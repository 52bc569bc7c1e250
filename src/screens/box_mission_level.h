// The missions of the chosen level at the chosen difficulty, as the preparation box and the result box
// list them: one row per mission with its description, whether it is done and what it gives.
#pragma once
#include <memory>

#include "data/mission_records.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/widget_components.h"
#include "screens/ui_mess_event.h"

namespace VexaEngine::Space {

class MissionLevelItem : public BaseItem<std::shared_ptr<MissionItemInstanced>> {
public:
    engine::Ref<engine::UILabel> content;
    /// Frame 0 open, frame 1 done.
    engine::Ref<VexaFrameCache> status;
    engine::Ref<engine::SceneObject> iconComplete, rewardLayer;
    engine::Ref<engine::UI2DSprite> iconReward, iconReward1;
    engine::Ref<engine::UILabel> rewardQuantity, rewardQuantity1;

    void Data(std::shared_ptr<MissionItemInstanced> value) override;
    std::shared_ptr<MissionItemInstanced> Data() const override { return _data; }
};

class BoxMissionLevel : public BaseBox<MissionLevelItem, std::shared_ptr<MissionItemInstanced>>,
                        public Tools::VxEventListener<UIMessEvent> {
public:
    /// Lists the missions of the chosen level and difficulty; a record without missions first gets the
    /// level's authored missions at progress 0, kept in the level file with the next save.
    void refresh();
    /// Sets the chosen difficulty and lists its missions.
    void chooseMode(int index);
    /// A change of language lists them again.
    void OnVxEvent(UIMessEvent e) override;

protected:
    void onEnable() override;
    void onDisable() override;
};

/// Registers the mission list with the content reader (once).
void registerBoxMissionLevelTypes();

}  // namespace VexaEngine::Space
