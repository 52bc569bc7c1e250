// The head-up display of a level scene: the health, energy and booster bars, the gold counter, the chosen
// plane's icon, the danger and heal flashes, the status icons, the pause button with its settings box, the
// on-screen control and its handle, and the result box. The level manager, the pick-ups, the planes and the
// level's graph write into it through its instance.
#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/audio_database.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/progress.h"
#include "presentation/ui/ui_element.h"
#include "screens/box_result.h"
#include "screens/status_plane.h"

namespace VexaEngine::Space {

class GUIManager : public Tools::Singleton<GUIManager>,
                   public Tools::VxEventListener<UIMessEvent>,
                   public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    engine::Ref<engine::Camera> camGUI;
    engine::Ref<UIElement> boxsetting;
    engine::Ref<BoxStatusPlane> boxStatus;
    engine::Ref<engine::UIWidget> dangerImage;
    engine::Ref<engine::UIWidget> healImage;
    engine::Ref<engine::UISprite> hpBarImage;
    /// The energy bar; its parent object holds the whole bar, its `VexaFrameCache` the two looks.
    engine::Ref<engine::UISprite> EnergyBar;
    engine::Ref<ProgressBarInt> BoosterBar;
    engine::Ref<engine::UI2DSprite> iconPlane;
    engine::Ref<engine::UILabel> goldScore;
    engine::Ref<engine::SceneObject> containerHandle;
    engine::Ref<engine::SceneObject> posLeft, posRight;
    engine::Ref<engine::SceneObject> control1;
    engine::Ref<engine::UIButton> btnPause;
    engine::Ref<BoxResult> boxResult;
    Audio::AudioGroupSelector sfxStartNomal{"StartBoss"};
    /// The energy bar's running tween, or none.
    engine::Ref<engine::Tween> tweenEnergy;

    engine::Camera* CamGUI() const { return camGUI.get(); }
    void CamGUI(engine::Camera* value) { camGUI = value; }
    /// A level manager exists and its match has started.
    bool isPlaying() const;

    void enableEnergy(bool pBool);
    /// Tweens the energy bar to `percent` (clamped to 0..1) in 0.25 s, replacing a running tween.
    void setEnergy(float percent);
    /// Empties the energy bar from full over `cooldown` seconds, replacing a running tween.
    void cooldownEnergy(float cooldown);
    /// Lights the first `percent` segments of the booster bar (the booster level).
    void setBarBooster(int percent);
    /// Hides the on-screen control when it is the chosen steering.
    void stopDrag();
    /// Freezes the world under the settings box; nothing without a level manager.
    void pauseGame();
    /// Lets the world run again and closes the settings box; nothing without a level manager.
    void resumeGame();
    void setIconPlane(engine::Object* pSprite);
    void addStatus(const std::string& pID, float pDuration);
    void addStatusWithParams(const std::string& pID, float pDuration, std::vector<std::any> pVars);
    void addStatusWithParam(const std::string& pID, float pDuration, std::any pVar);
    void addStatusWithParam(const std::string& pID, float pDuration, const std::string& pCustomParamIcon,
                            std::any pVar);
    /// The gold as seven digits with leading zeros.
    void setGoldScore(int pGold);
    void showDangerEffect();
    void showHealEffect();
    void showResult(bool pBool);
    /// The health bar at `pCurrent` / `pMax`; empty when the maximum is 0 or below.
    void setHealthMainPlane(int pCurrent, int pMax);
    /// The handle's side and the steering chosen in the settings.
    void initLevelDone();

    void OnVxEvent(UIMessEvent e) override;
    void OnVxEvent(MessageGamePlayEvent e) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    /// On-screen control (true) or finger drag of the main plane (false).
    void useControl(bool onScreen);
    void placeHandle(bool left);
    /// Shows `frame` of the energy bar and tweens its fill (from `from`, else where it is) to `to`,
    /// replacing the running tween.
    void tweenEnergyFill(int frame, std::optional<float> from, float to, float seconds);
};

/// Registers the HUD types with the content reader (once).
void registerHudManagerTypes();

}  // namespace VexaEngine::Space
