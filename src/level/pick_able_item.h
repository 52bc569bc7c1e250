// The pick-up: a plane of a layer it accepts touching it plays its sound, hides it, shows its effect and
// raises `PickEvent`; what the pick-up is worth is up to the event's listeners.
#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include "data/audio_database.h"
#include "engine/object/scene_object.h"
#include "engine/physics/layer_mask.h"

namespace engine {
class SpriteRenderer;
namespace graph {
class Graph;
}
}  // namespace engine

namespace VexaEngine::Space {

class PickAbleItem : public engine::Component {
public:
    PickAbleItem() = default;
    /// A copy starts with an empty map of its own.
    PickAbleItem(const PickAbleItem& o);

    /// "Coin", "Booster", "Booster6", "Shield", ...
    std::string idItem;
    int quantityItem = 0;
    engine::Ref<engine::SpriteRenderer> icon;
    /// Shown where it is picked; may be none.
    engine::Ref<engine::SceneObject> effectOnPick;
    /// What picking does to the plane, run by the plane's pick-up graph.
    std::shared_ptr<engine::graph::Graph> mainBehaviorEffect;
    engine::LayerMask _layerCanPick;
    /// Values handed to the picker's graph.
    std::shared_ptr<std::map<std::string, std::any>> Variables =
        std::make_shared<std::map<std::string, std::any>>();
    Audio::AudioGroupSelector sfx{"CoinInGame"};

    /// Sound, hide, effect.
    void onPicked();

protected:
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace VexaEngine::Space
