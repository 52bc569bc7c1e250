/*
 * Binds a plane's effect entries to records shared through one static table keyed by template
 * instance id, then shows or hides the shared instances by counting holders. Binding happens in
 * awake, or on enabling when it has not been done since. Enabling takes a hold for the automatic
 * entries and starts listening; disabling gives both back. In between, game messages take and
 * release holds by trigger name.
 */
#include "level/player_enviroment.h"

#include "engine/object/find.h"
#include "engine/serial/codec.h"
#include "level/message_address.h"

namespace VexaEngine::Space {

// isInit and listening_ are left out of the copy, so they start false and the copy binds and
// subscribes for itself.
PlayerEnviroment::PlayerEnviroment(const PlayerEnviroment& other)
    : Component(other), enviroments(other.enviroments) {
    for (auto& e : enviroments) e.initiateObject = nullptr;
}

// Covers an object destroyed while still subscribed; the flag keeps a listener from being removed
// twice.
PlayerEnviroment::~PlayerEnviroment() {
    if (listening_) Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

void PlayerEnviroment::clear() {
    std::vector<PlayerEnviroment*> planes = engine::findObjectsOfType<PlayerEnviroment>(true);
    // Dropped from the table first: what a destroyed instance does on its way out must not find it there.
    auto table = std::move(eviromentInstant);
    eviromentInstant.clear();
    for (auto& [key, info] : table)
        if (info && info->enviroment) engine::Object::destroy(info->enviroment.get());
    // With empty lists, a later onDisable has nothing to release, and the cleared flag makes the
    // next onEnable bind whatever list the plane has by then.
    for (PlayerEnviroment* plane : planes) {
        plane->enviroments.clear();
        plane->isInit = false;
    }
}

void PlayerEnviroment::bind() {
    for (auto& entry : enviroments) {
        engine::SceneObject* model = entry.templateObject.get();
        if (!model) continue;
        // The first entry to name a template finds an empty slot and fills it with a new instance
        // at count 0; later entries, of this plane or another, get that same record.
        auto& slot = eviromentInstant[model->instanceId()];
        if (!slot) {
            // The copy keeps the active state of its template.
            engine::SceneObject& copy = engine::instantiate(*model);
            slot =
                std::make_shared<EnviromentInfo>(EnviromentInfo{engine::Ref<engine::SceneObject>(&copy), 0});
        }
        entry.initiateObject = slot;
    }
    isInit = true;
}

void PlayerEnviroment::hold(EnviromentInfo& info) {
    // The table outlives scenes: a record whose instance went with its scene is passed over.
    if (!info.enviroment) return;
    // Activation happens on the step from 0 to 1. With two planes the count goes 0, 1, 2, and back
    // through 1 to 0, where release() hides the instance.
    if (info.relative == 0) info.enviroment->setActive(true);
    ++info.relative;
}

void PlayerEnviroment::release(EnviromentInfo& info) {
    // A release without a matching hold is ignored, which keeps the count from going negative.
    if (!info.enviroment || info.relative <= 0) return;
    if (--info.relative == 0) info.enviroment->setActive(false);
}

void PlayerEnviroment::awake() {
    bind();
}

void PlayerEnviroment::onEnable() {
    if (!isInit) bind();
    for (auto& entry : enviroments)
        if (entry.autoActiveOnEnable && entry.initiateObject) hold(*entry.initiateObject);
    if (!listening_) {
        Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
        listening_ = true;
    }
}

void PlayerEnviroment::onDisable() {
    // Gives back the holds taken in onEnable, in reverse order.
    for (auto it = enviroments.rbegin(); it != enviroments.rend(); ++it)
        if (it->autoActiveOnEnable && it->initiateObject) release(*it->initiateObject);
    if (listening_) {
        Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
        listening_ = false;
    }
}

void PlayerEnviroment::onDestroy() {
    if (listening_) {
        Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
        listening_ = false;
    }
}

void PlayerEnviroment::OnVxEvent(MessageGamePlayEvent e) {
    // A message addressed to another object is ignored; one without an address is handled by every
    // listening plane.
    if (MessageAddress to = addressOf(e); to.present && to.object != &sceneObject()) return;
    const std::string& text = e._message;
    const std::size_t slash = text.find('/');
    // Exactly one slash is accepted: "ActiveEnviroment/Aura" splits into verb and trigger,
    // "ActiveEnviroment/a/b" is dropped. The views below point into the by-value parameter, so
    // they stay valid until the return.
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos) return;
    const std::string_view verb(text.data(), slash),
        trigger(text.data() + slash + 1, text.size() - slash - 1);
    const bool on = verb == "ActiveEnviroment";
    if (!on && verb != "DeactiveEnviroment") return;
    // The loop does not stop at the first match: entries sharing a trigger switch together.
    for (auto& entry : enviroments) {
        if (entry.trigger != trigger || !entry.initiateObject) continue;
        if (on)
            hold(*entry.initiateObject);
        else
            release(*entry.initiateObject);
    }
}

void registerPlayerEnviromentTypes() {
    static bool done = [] {
        using namespace engine::serial;
        const std::string S = "VexaEngine::Space::";
        define<EviromentPlayerTrigger>(S + "EviromentPlayerTrigger")
            .field("trigger", &EviromentPlayerTrigger::trigger)
            .field("templateObject", &EviromentPlayerTrigger::templateObject)
            .field("autoActiveOnEnable", &EviromentPlayerTrigger::autoActiveOnEnable);
        define<PlayerEnviroment>(S + "PlayerEnviroment").field("enviroments", &PlayerEnviroment::enviroments);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
