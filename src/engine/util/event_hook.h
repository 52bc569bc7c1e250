// Editor-wired callback lists: every listener runs, in the order added, each time the hook is
// invoked; invoking a hook without listeners does nothing.
#pragma once
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class BasicEventHook {
public:
    using Listener = std::function<void(Args...)>;

    BasicEventHook() = default;
    BasicEventHook(const BasicEventHook&) = default;
    BasicEventHook& operator=(const BasicEventHook&) = default;
    virtual ~BasicEventHook() = default;

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void invoke(Args... args) const {
        // A listener may add listeners; those run from the next invocation on.
        auto current = listeners_;
        for (auto& l : current)
            if (l) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

/// An event hook without an argument.
class EventHook : public BasicEventHook<> {};

}  // namespace engine
