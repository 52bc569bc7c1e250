// A one-time notice that tells the player which feature the level just unlocked opens: the feature's icon
// and its name after the notice's own text. Each level's notice shows once per installation.
#pragma once
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/l10n/localize.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/local_string.h"

namespace VexaEngine::Space {

struct ConfigNewFeature {
    /// The level whose unlocking introduces the feature.
    int level = 0;
    LocalString nameFeature;
    /// The icon shown, a template.
    engine::Ref<engine::SceneObject> iconFeature;
};

class BoxNewFeature : public Tools::Singleton<BoxNewFeature> {
public:
    std::vector<ConfigNewFeature> configFeature;
    /// The holder of the feature's icon.
    engine::Ref<engine::UI2DSprite> icon;
    /// Its term suffix carries the feature's name.
    engine::Ref<engine::Localize> localize;

    /// Shows the notice of the feature configured for `level`, once per installation.
    void show(int level);
    /// Leaves the level for the main menu, then closes the notice.
    void go();
};

/// Registers the new-feature notice with the content reader (once).
void registerBoxNewFeatureTypes();

}  // namespace VexaEngine::Space
