/*
 * Opens and closes the notice for a feature that a level brings. The show method makes its checks
 * first and changes nothing until they pass; then it swaps the icon under the holder, opens the
 * box and sets the name. The go method is the way out and is registered by name so that content
 * can call it.
 */
#include "screens/box_new_feature.h"

#include "app/game_manager.h"
#include "engine/serial/codec.h"
#include "presentation/render/render_order.h"
#include "presentation/ui/ui_element.h"
#include "screens/box_result.h"

namespace VexaEngine::Space {

void BoxNewFeature::show(int level) {
    const ConfigNewFeature* config = nullptr;
    // The first entry for the level wins; a second one with the same level is not reached.
    for (auto& c : configFeature)
        if (c.level == level) {
            config = &c;
            break;
        }
    if (!config) return;
    // The level is part of the key, so each level has its own guide flag: level 4 asks for
    // "firstFeature4".
    const std::string key = "firstFeature" + std::to_string(level);
    GameManager* game = GameManager::InstanceRaw();
    if (!game || !game->CheckGuide(key)) return;
    engine::SceneObject* holder = icon ? &icon->sceneObject() : nullptr;
    // The icon made for an earlier notice is still a child of the holder and would otherwise stay
    // beside the new one.
    if (holder)
        for (auto& child : holder->children()) engine::Object::destroy(child.get());
    // The flag is used up only after the entry was found and the guide check passed, so a level
    // without an entry keeps its flag.
    game->disableGuide(key);
    if (auto* element = sceneObject().getComponent<UIElement>())
        element->show();
    else
        sceneObject().setActive(true);
    if (holder && config->iconFeature) {
        engine::SceneObject& made = engine::instantiate(*config->iconFeature, &holder->transform());
        // A model icon draws among the notice's widgets only when it follows the holder's draw call.
        if (auto* order = made.getComponent<RenderQueueModifier>()) order->setTarget(icon.get());
        made.transform().setLocalScale({60, 60, 60});
    }
    if (engine::Localize* label = localize.get()) {
        LocalString name = config->nameFeature;
        // The suffix has to be set before OnLocalize, so that the refreshed text includes it.
        label->TermSuffix(name.Value());
        label->OnLocalize();
    }
}

void BoxNewFeature::go() {
    if (BoxResult* result = BoxResult::Instance()) result->Home();
    if (auto* element = sceneObject().getComponent<UIElement>())
        element->close();
    else
        sceneObject().setActive(false);
}

void registerBoxNewFeatureTypes() {
    // The initialiser of a static local runs once, so a repeated call registers nothing again.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        engine::registerLocalizeTypes();
        define<ConfigNewFeature>(S + "ConfigNewFeature")
            .field("level", &ConfigNewFeature::level)
            .field("nameFeature", &ConfigNewFeature::nameFeature)
            .field("iconFeature", &ConfigNewFeature::iconFeature);
        define<BoxNewFeature>(S + "BoxNewFeature")
            .field("configFeature", &BoxNewFeature::configFeature)
            .field("icon", &BoxNewFeature::icon)
            .field("localize", &BoxNewFeature::localize)
            .method("go", &BoxNewFeature::go);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
