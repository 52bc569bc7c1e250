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
        removeAllListeners();
        return *this;
    }
    EventHook(EventHook&&) = default;
    EventHook& operator=(EventHook&&) = default;

    /// Adds a callback run after the persistent calls; returns an id for `removeListener`.
    std::uint64_t addListener(Listener listener) {
        // While the hook runs, the list being walked stays where it is: the callback waits aside.
        (invoking_ ? added_ : listeners_).push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void removeListener(std::uint64_t id) {
        for (auto* list : {&listeners_, &added_})
            for (auto& l : *list)
                if (l.id == id) drop(l);
    }
    void removeAllListeners() {
        if (invoking_) {
            for (auto& l : listeners_) drop(l);
            added_.clear();
            return;
        }
        listeners_.clear();
        added_.clear();
    }

    bool empty() const {
        if (!persistentCalls.empty()) return false;
        for (auto& l : listeners_)
            if (l.live) return false;
        return added_.empty();
    }
    std::size_t listenerCount() const {
        std::size_t n = added_.size();
        for (auto& l : listeners_) n += l.live;
        return n;
    }

    /// Runs every persistent call, then every callback. Calls added while it runs wait for the next invoke.
    void invoke(Args... args) const {
        if (!persistentCalls.empty()) {
            std::vector<std::any> boxed{std::any(args)...};
            const auto calls = persistentCalls;  // a call may rewrite the hook
            for (auto& c : calls) detail::invokePersistentCall(c, boxed);
        }
        if (listeners_.empty()) return;
        // Each callback is called where it lies: one removed meanwhile (itself too) is only marked, and is
        // let go once the outermost invoke ends.
        ++invoking_;
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (listeners_[i].live) listeners_[i].fn(args...);
        if (--invoking_ == 0) settle();
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener fn;
        bool live = true;
    };
    void drop(Entry& e) {
        if (!e.live) return;
        e.live = false;
        dropped_ = true;
        if (!invoking_) e.fn = nullptr;
    }
    /// After the outermost invoke: removed callbacks go, added ones join.
    void settle() const {
        if (dropped_) {
            std::erase_if(listeners_, [](const Entry& e) { return !e.live; });
            dropped_ = false;
        }
        if (!added_.empty()) {
            for (auto& e : added_)
                if (e.live) listeners_.push_back(std::move(e));
            added_.clear();
        }
    }

    mutable std::vector<Entry> listeners_;
    mutable std::vector<Entry> added_;  // while invoking
    mutable int invoking_ = 0;
    mutable bool dropped_ = false;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
