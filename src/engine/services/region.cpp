/*
 * Answers region checks from a setting: each check queues its callback in `later`, and a hook
 * before the updates runs those that are due. When the runtime ends, the queue is cleared.
 */
#include "engine/services/region.h"

#include "engine/runtime/runtime_binding.h"
#include "engine/util/log.h"

namespace engine {
namespace {

struct State {
    RegionSettings settings;
    RuntimeBinding binding;
    LaterCalls later;
};

// Never destroyed: a runtime ending during static destruction still finds it.
State& state() {
    static State* s = new State;
    return *s;
}

}  // namespace

// A live reference: changes affect later checks, not those already queued.
RegionSettings& RegionCheck::settings() {
    return state().settings;
}

// The validation methods are ignored. Without a runtime, `onResult` is not called.
void RegionCheck::checkEEARegionStatus(const std::vector<EEARegionValidationMethod>&,
                                       std::function<void(EEARegionStatus)> onResult, const Object* owner) {
    State& s = state();
    if (!onResult) return;
    if (!s.binding.bind(
            FramePhase::BeforeUpdate, [] { state().later.runDue(); }, [] { state().later.clear(); })) {
        Log::warning("region: the check needs a running runtime; ignored");
        return;
    }
    // Copied now, so the answer is fixed when the check is made.
    const EEARegionStatus status = s.settings.status;
    s.later.add(
        s.settings.delay, [onResult, status] { onResult(status); }, owner);
}

}  // namespace engine
