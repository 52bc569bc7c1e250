// A place in a screen for the buttons of the time-limited offers on sale. The layer only registers with the
// offer manager, lays the buttons it is given out on prepared slots and removes them again.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class LayerExtraPackage : public engine::Component {
public:
    /// The id by which offers name this layer.
    std::string layerID;
    /// The most buttons the layer takes.
    int maxSlot = 0;
    /// Layouts: key n lays out up to n buttons on the world position and local scale of its first n slots.
    std::map<int, std::vector<engine::Ref<engine::SceneObject>>> slots;
    /// The offer buttons now in the layer, in placing order.
    std::vector<engine::Ref<engine::SceneObject>> listBtn;

    /// Lays the buttons out on the first layout, in key order, whose key is at least their number; nothing
    /// moves when no layout is large enough.
    void sortPos();
    /// Destroys and removes every button named `pString` (an offer id), then lays the rest out.
    void detachObject(const std::string& pString);

protected:
    /// Joins the offer manager, which places the buttons of the offers that name this layer.
    void awake() override;
    /// Leaves the offer manager, unless it is already gone.
    void onDestroy() override;
};

/// Registers the offer layer and the banner holder with the content reader.
void registerLayerExtraPackageTypes();

}  // namespace VexaEngine::Space
