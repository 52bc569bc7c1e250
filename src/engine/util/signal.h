// An event that app-wide services raise: a list of handlers called in the order they subscribed.
//     int id = engine::Ads::rewardedAdCompleted().subscribe([this](auto, auto& p) { paid(p); });
//     engine::Ads::rewardedAdCompleted().unsubscribe(id);
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; returns a positive id for `unsubscribe`.
    int subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(handler), true});
        entries_.push_back(entry);
        return entry->id;
    }
    /// Removes the handler of that id; unknown ids are passed over. Safe from inside a handler.
    void unsubscribe(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                entries_.erase(it);
                return;
            }
    }
    /// Calls each handler that was subscribed when the raise began and is still subscribed at its turn.
    void raise(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->live && e->handler) e->handler(args...);
    }
    std::size_t count() const { return entries_.size(); }
    /// Removes every handler.
    void clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }

private:
    struct Entry {
        int id;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
