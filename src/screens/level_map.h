// The level map: one node per level at positions authored in "PositionChooseMap", a line from each node to
// the next, the stars won at each difficulty under every open node, labels at the star gates and a marker
// on the chosen level. Choosing a node sets the game manager's chosen level; the map also opens a gated
// level once the player holds enough stars.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/level_container.h"
#include "data/vx_data_asset.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/widget_components.h"

namespace VexaEngine::Space {

struct ChooseMapInfoElement {
    engine::Vector3 pos;
    bool isBoss = false;
};

/// Where the nodes stand; element k is level k + 1.
class PositionDatabase : public engine::DataAsset {
public:
    std::vector<ChooseMapInfoElement> pos;
};

/// One node's data, made afresh on every rebuild.
struct ChooseMapInfo {
    engine::Vector3 pos;
    std::array<int, 3> star{0, 0, 0};
    bool isBoss = false;
};

class ChooseMapBtn : public BaseItem<std::shared_ptr<ChooseMapInfo>> {
public:
    engine::Ref<engine::SceneObject> starContainer, boxCraft;
    engine::Ref<engine::UILabel> level, levelBoss;
    /// Three per difficulty: difficulty d uses 3d, 3d + 1 and 3d + 2.
    std::vector<engine::Ref<VexaFrameCache>> stars;
    engine::Ref<VexaTabUi> tab;
    /// Element 0 the tab's normal sprite, element 1 its pressed one.
    std::vector<std::string> normalSprite, bossSprite, disableSprite, bossDisableSprite;
    /// The labels' looks for an open and a locked level.
    engine::Color fontOpen = engine::Color::white(), fontLocked{0.55f, 0.6f, 0.7f, 1};

    void Index(int value) override;
    int Index() const override { return index; }
    void Data(std::shared_ptr<ChooseMapInfo> value) override;
    std::shared_ptr<ChooseMapInfo> Data() const override { return _data; }

private:
    void font(bool locked);
};

class ChooseMapLayer : public BaseBox<ChooseMapBtn, std::shared_ptr<ChooseMapInfo>> {
public:
    /// A connecting line: a widget with a frame switcher, frame 0 open and frame 1 locked.
    engine::Ref<engine::SceneObject> lineDefault;
    engine::Ref<VexaGroupTabUi> group;
    /// One label per star gate, in gate order.
    std::vector<engine::Ref<engine::UILabel>> blockMap;
    engine::Ref<engine::SceneObject> select;
    bool isInit = false;
    bool firstLateUpdate = true;
    engine::Ref<engine::UICenterOnChild> cacheCenter;

    /// Sets the chosen level to index + 1 (an index below 0 counts as 0) and moves the marker there.
    void chooseMap(int index);
    void btnBack();
    /// Rebuilds nodes, lines and tabs and selects the last played level.
    void reloadMap();
    /// Opens the gated levels the player's stars reach and fills the gate labels.
    void checkGates();
    /// The lines of the last build, reused by the next.
    const std::vector<engine::Ref<engine::SceneObject>>& lines() const { return lines_; }

protected:
    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    engine::Routine stopSpring();
    std::vector<engine::Ref<engine::SceneObject>> lines_;
};

/// The player's "Star" quantity; 0 without a record.
int playerStars();
/// The level record at the difficulty, made (locked) when missing; none without a game manager.
std::shared_ptr<LevelInfoInstance> levelRecord(int level, int hard);

/// Registers the level map's types with the content reader.
void registerLevelMapTypes();

}  // namespace VexaEngine::Space
