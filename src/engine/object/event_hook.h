// Event hooks: editor-wired lists of calls (methods of objects, by name, through reflection) plus callbacks
// added from code, invoked as a whole. Invoking an empty hook does nothing.
//     engine::EventHook<bool> onToggle;
//     onToggle.persistentCalls.push_back({&light, "setOn", {}, true});   // passes the hook's own bool
//     onToggle.invoke(true);
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

/// One call written in the editor: a method of `target` by name.
struct PersistentCall {
    RefBase target;
    std::string method;
    /// Fixed arguments given in the editor; ignored when `passEventArguments` is set.
    std::vector<std::any> arguments;
    /// Hands the hook's own arguments to the method instead of the fixed ones.
    bool passEventArguments = false;
};

namespace detail {
/// Calls one persistent call; an absent target is skipped, a missing or mismatched method is logged.
void invokePersistentCall(const PersistentCall& call, std::vector<std::any>& eventArguments);
}  // namespace detail

template <class... Args>
class EventHook {
public:
    using Listener = std::function<void(Args...)>;

    /// Calls written in the editor, invoked first, in order.
    std::vector<PersistentCall> persistentCalls;

    EventHook() = default;
    /// A copy keeps the editor-written calls; callbacks added from code stay with the original.
    EventHook(const EventHook& other) : persistentCalls(other.persistentCalls) {}
    EventHook& operator=(const EventHook& other) {
        persistentCalls = other.persistentCalls;
        listeners_.clear();
        return *this;
    }
    EventHook(EventHook&&) = default;
    EventHook& operator=(EventHook&&) = default;

    /// Adds a callback run after the persistent calls; returns an id for `removeListener`.
    std::uint64_t addListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void removeListener(std::uint64_t id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void removeAllListeners() { listeners_.clear(); }

    bool empty() const {
        if (!persistentCalls.empty()) return false;
        for (auto& l : listeners_)
            if (l.fn) return false;
        return true;
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += static_cast<bool>(l.fn);
        return n;
    }

    /// Runs every persistent call, then every callback. Calls added while it runs wait for the next invoke.
    void invoke(Args... args) const {
        if (!persistentCalls.empty()) {
            std::vector<std::any> boxed{std::any(args)...};
            const auto calls = persistentCalls;  // a call may rewrite the hook
            for (auto& c : calls) detail::invokePersistentCall(c, boxed);
        }
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            if (!listeners_[i].fn) continue;
            auto fn = listeners_[i].fn;  // a callback may remove itself
            fn(args...);
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
