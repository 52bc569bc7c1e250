/*
 * Arranges offer buttons on prepared slots and ties the layer's registration to its lifetime, from
 * awake to onDestroy. detachObject shrinks listBtn and then calls sortPos, so the remaining
 * buttons close up, possibly on a smaller layout. The last function gives the content reader the
 * text names of the fields.
 */
#include "screens/layer_extra_package.h"

#include "data/extra_package_database.h"
#include "engine/serial/codec.h"
#include "presentation/ui/layer_model_box_extra_package.h"

namespace VexaEngine::Space {

void LayerExtraPackage::sortPos() {
    for (auto& [count, layout] : slots) {
        // The map runs in ascending key order, so three buttons with layouts 1, 2 and 4 skip two
        // keys and use 4.
        if (count < static_cast<int>(listBtn.size())) continue;
        for (std::size_t i = 0; i < listBtn.size() && i < layout.size(); ++i) {
            engine::SceneObject* button = listBtn[i].get();
            engine::SceneObject* slot = layout[i].get();
            if (!button || !slot) continue;
            button->transform().setPosition(slot->transform().position());
            button->transform().setLocalScale(slot->transform().localScale());
        }
        return;
    }
}

void LayerExtraPackage::detachObject(const std::string& pString) {
    // Walks from the back, so an erase shifts only entries already visited.
    for (std::size_t i = listBtn.size(); i-- > 0;) {
        engine::SceneObject* button = listBtn[i].get();
        if (!button || button->name() != pString) continue;
        engine::Object::destroy(button);
        listBtn.erase(listBtn.begin() + static_cast<std::ptrdiff_t>(i));
    }
    sortPos();
}

void LayerExtraPackage::awake() {
    if (ExtraPackageDatabase* offers = ExtraPackageDatabase::Instance()) offers->RegisterThisLayer(this);
}

void LayerExtraPackage::onDestroy() {
    if (ExtraPackageDatabase* offers = ExtraPackageDatabase::InstanceRaw()) offers->UnRegisterThisLayer(this);
}

void registerLayerExtraPackageTypes() {
    // The static initialiser runs once, so repeated calls define nothing twice.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<LayerExtraPackage>(S + "LayerExtraPackage")
            .field("layerID", &LayerExtraPackage::layerID)
            .field("maxSlot", &LayerExtraPackage::maxSlot)
            .field("slots", &LayerExtraPackage::slots)
            .field("listBtn", &LayerExtraPackage::listBtn);
        define<LayerModelBoxExtraPackage>(S + "LayerModelBoxExtraPackage")
            .field("replaceNew", &LayerModelBoxExtraPackage::replaceNew);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
