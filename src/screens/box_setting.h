// The settings box: the player's switches (sound, vibration, the side of the on-screen handle, the control
// mode) and the language, each taking effect at once; in a level it doubles as the pause box with replay
// and home. The menu's box and the level's box work with whichever of these parts their template has.
#pragma once
#include <string>

#include "engine/object/scene_object.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/pager.h"
#include "presentation/ui/tabs.h"

namespace VexaEngine::Space {

/// A language row; its data is a language name of the localisation service.
class ItemLanguage : public BaseItem<std::string> {
public:
    engine::Ref<engine::SceneObject> sprite;
};

class BoxSetting : public BaseBox<ItemLanguage, std::string> {
public:
    engine::Ref<CustomCenterChild> center;
    engine::Ref<ToogleSlider> slideSound, slideVibrate;
    engine::Ref<VexaGroupTabUi> groupSide, groupControl;
    /// Set by the first `reload`: until then the handlers write nothing back.
    bool init = false;

    /// Sets the controls to the stored values.
    void reload();
    void turnSound(bool pBool);
    void turnSound();
    void turnVibrate(bool pBool);
    void chooseSide(int index);
    void chooseControl(int index);
    /// The language of the row now centred becomes the current one, announced first.
    void centerLanguage(engine::SceneObject* pObject);
    /// In a level: stops or resumes the match and the "Global" time group.
    void pause(bool pBool);
    void pauseOn() { pause(true); }
    void pauseOff() { pause(false); }
    void replay();
    /// Asks whether to leave the level, and leaves it for the menu on yes.
    void Home();

protected:
    void awake() override;
    void onEnable() override;

private:
    /// The language rows: those the box made, else those authored under the pager.
    std::vector<ItemLanguage*> rows();
};

/// Registers the settings box with the content reader.
void registerBoxSettingTypes();

}  // namespace VexaEngine::Space
