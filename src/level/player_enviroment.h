// Scene-wide effects a plane brings into a level (a backdrop, an aura). One instance per effect template is
// shared by every plane through a static table, and counts its holders so that it hides only when the last
// one lets go. Graphs switch a plane's effects with the game messages "ActiveEnviroment/<trigger>" and
// "DeactiveEnviroment/<trigger>".
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

/// The shared instance of one effect template.
struct EnviromentInfo {
    engine::Ref<engine::SceneObject> enviroment;
    /// Current holders; never below 0.
    int relative = 0;
};

/// One effect of a plane.
struct EviromentPlayerTrigger {
    /// The name used in the "ActiveEnviroment/" and "DeactiveEnviroment/" messages.
    std::string trigger;
    engine::Ref<engine::SceneObject> templateObject;
    /// The plane holds the effect while it is enabled.
    bool autoActiveOnEnable = false;
    /// The shared record, bound at run time.
    std::shared_ptr<EnviromentInfo> initiateObject;

    const std::shared_ptr<EnviromentInfo>& InitiateObject() const { return initiateObject; }
    void InitiateObject(std::shared_ptr<EnviromentInfo> value) { initiateObject = std::move(value); }
};

class PlayerEnviroment : public engine::Component, public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    PlayerEnviroment() = default;
    /// A copy lists the same effects, not yet bound to shared records.
    PlayerEnviroment(const PlayerEnviroment& other);
    ~PlayerEnviroment() override;

    /// The plane's effects.
    std::vector<EviromentPlayerTrigger> enviroments;
    /// Effect template (by instance id) → its shared instance, for the whole run.
    static inline std::map<std::uint64_t, std::shared_ptr<EnviromentInfo>> eviromentInstant;
    /// The entries have been bound to shared records.
    bool isInit = false;

    /// Drops every shared instance (destroying those still alive) and empties the effect list of every
    /// plane in the loaded scenes, so that nothing of the last level reaches the next one.
    static void clear();

    void OnVxEvent(MessageGamePlayEvent e) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    /// Binds every entry to the shared record of its template, instantiating the template when the table
    /// has none yet.
    void bind();
    static void hold(EnviromentInfo& info);
    static void release(EnviromentInfo& info);

    bool listening_ = false;
};

/// Registers the component and its entries with the content reader (once).
void registerPlayerEnviromentTypes();

}  // namespace VexaEngine::Space
