// A weapon's reactions to booster levels: hooks and graphs per booster name, and a state per booster layer
// whose transitions run further hooks.
#include <algorithm>

#include "combat/weapon.h"
#include "engine/graph/owner.h"
#include "engine/util/log.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Space {

namespace {
constexpr std::string_view DefaultState = "Default";

bool beginsWith(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}
bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

engine::graph::FlowGraphOwner* Weapon::flow() const {
    return getComponent<engine::graph::FlowGraphOwner>();
}

// Scans the whole table without stopping, so with duplicate triggers the last entry wins. An
// unknown trigger gives -1 and layer 0. `try_emplace` leaves an existing state alone, so callers
// can read `layerManager[layer]` at once.
int Weapon::boosterIndex(const std::string& pTrigger, int& layer) {
    int index = -1;
    layer = 0;
    for (std::size_t i = 0; i < boosterInfos.size(); ++i) {
        if (boosterInfos[i].trigger != pTrigger) continue;
        index = static_cast<int>(i);
        layer = boosterInfos[i].layer;
    }
    layerManager.try_emplace(layer, DefaultState);
    return index;
}

// An unknown trigger returns false, yet by then its transitions have run and layer 0 has taken it
// as its state.
bool Weapon::boosterGetReaction(const std::string& pTrigger, engine::graph::Blackboard* parentVars) {
    if (auto* owner = flow(); owner && beginsWith(pTrigger, "Booster")) owner->sendEvent("Booster", pTrigger);
    int layer = 0;
    const int index = boosterIndex(pTrigger, layer);
    const std::string state = layerManager[layer];
    const std::string transition = state + "->" + pTrigger;
    // From state "Default", trigger "X" runs "Default->X" and also "Default->Any"; the layer of
    // the transition entries is not compared.
    for (LevelBoosterInfo& t : transitionAction)
        if (t.trigger == transition || (beginsWith(t.trigger, state) && endsWith(t.trigger, "Any")))
            t.actions.invoke();
    // Written after the hooks, so the layer still holds the old state while they run.
    layerManager[layer] = pTrigger;
    // The index dates from before the hooks, which may have shortened the table.
    if (index < 0 || index >= static_cast<int>(boosterInfos.size())) return false;
    executeAction(index, parentVars);
    return true;
}

// Unlike `boosterGetReaction`, this tells the graph of every trigger, matches transitions exactly,
// with no "Any", and passes no variables on.
void Weapon::booster(const std::string& pTrigger) {
    if (auto* owner = flow()) owner->sendEvent("Booster", pTrigger);
    int layer = 0;
    const int index = boosterIndex(pTrigger, layer);
    const std::string transition = layerManager[layer] + "->" + pTrigger;
    for (LevelBoosterInfo& t : transitionAction)
        if (t.trigger == transition) t.actions.invoke();
    layerManager[layer] = pTrigger;
    if (index >= 0 && index < static_cast<int>(boosterInfos.size())) executeAction(index);
}

void Weapon::executeAction(int pIndex, engine::graph::Blackboard* parentVars) {
    if (pIndex < 0 || pIndex >= static_cast<int>(boosterInfos.size())) return;
    // Reuse lists may loop back through reactions run whole; a reaction already in the chain ends it.
    if (std::find(runningActions_.begin(), runningActions_.end(), pIndex) != runningActions_.end()) {
        engine::Log::warning("weapon " + sceneObject().name() + ": the reactions reused by \"" +
                             boosterInfos[static_cast<std::size_t>(pIndex)].trigger + "\" loop back to it");
        // Nothing is popped here: the entry in the chain belongs to the call still running it.
        return;
    }
    runningActions_.push_back(pIndex);
    const auto at = static_cast<std::size_t>(pIndex);
    // A copy, since a hook below may change the table while the names are still being read.
    const std::string reuse = boosterInfos[at].resuseAction;
    if (!reuse.empty()) {
        std::size_t from = 0;
        // "A+B" gives A (0 to 1), then B (2 to 3); `from` becomes 4, past the size of 3, and the
        // loop ends.
        while (from <= reuse.size()) {
            std::size_t to = reuse.find('+', from);
            if (to == std::string::npos) to = reuse.size();
            const std::string name = reuse.substr(from, to - from);
            for (std::size_t i = 0; i < boosterInfos.size(); ++i) {
                if (boosterInfos[i].trigger != name) continue;
                // With `includeChild` the reaction runs whole, its own reuse list and graph
                // included, and ends the search; otherwise only its hook fires, and later entries
                // of the same name are tried too.
                if (boosterInfos[i].includeChild) {
                    executeAction(static_cast<int>(i), nullptr);
                    break;
                }
                boosterInfos[i].actions.invoke();
            }
            from = to + 1;
        }
    }
    if (at >= boosterInfos.size()) {  // a hook emptied the table
        runningActions_.pop_back();
        return;
    }
    boosterInfos[at].actions.invoke();
    auto* blackboard = getComponent<engine::graph::Blackboard>();
    auto* tree = getComponent<engine::graph::BehaviourTreeOwner>();
    if (at < boosterInfos.size() && blackboard && tree && boosterInfos[at].flow) {
        // The variables go in before `FlowAction` and the event goes out last, so the tree finds
        // both when it reacts.
        if (parentVars) Tools::OrvellineUlities::PassVariables(*parentVars, *blackboard);
        blackboard->setOrAdd("FlowAction", boosterInfos[at].flow);
        tree->sendEvent("Excute");
    }
    runningActions_.pop_back();
}

}  // namespace VexaEngine::Space
