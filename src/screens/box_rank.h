// The rank box: the player's own row and the best 19 of all time on the game services' leaderboard, with
// names and pictures; while signed out, a sign-in layer that gives way once the services sign in.
#pragma once
#include <memory>
#include <string>

#include "core/event_manager.h"
#include "presentation/ui/list_box.h"
#include "screens/rank_info.h"
#include "screens/ui_mess_event.h"

namespace engine {
class UILabel;
class UITexture;
}  // namespace engine

namespace VexaEngine::Space {

class VexaFrameCache;

class ItemRank : public BaseItem<std::shared_ptr<RankInfo>> {
public:
    engine::Ref<engine::UILabel> labelTop;
    engine::Ref<VexaFrameCache> frameTop;
    engine::Ref<engine::UILabel> labelName, labelLevel;
    engine::Ref<engine::UITexture> ava;

    void Data(std::shared_ptr<RankInfo> value) override;
    std::shared_ptr<RankInfo> Data() const override { return _data; }
};

class BoxRank : public BaseBox<ItemRank, std::shared_ptr<RankInfo>>,
                public Tools::VxEventListener<UIMessEvent> {
public:
    static constexpr const char* Leaderboard = "Vav Adedavo";
    engine::Ref<engine::SceneObject> layerLogin;
    engine::Ref<ItemRank> itemSelf;
    std::shared_ptr<List> cacheInfo = std::make_shared<List>();

    void OnVxEvent(UIMessEvent message) override;
    void loadLeaderboard();
    /// The sign-in layer's button.
    void loginGameService();

protected:
    void onEnable() override;
    void onDisable() override;
};

/// Registers the rank box and its rows with the content reader (once).
void registerBoxRankTypes();

}  // namespace VexaEngine::Space
