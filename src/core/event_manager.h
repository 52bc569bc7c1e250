// The process-wide typed event bus: value records delivered synchronously to the listeners of exactly
// their type, the most recently registered listener first.
#pragma once
#include <any>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace VexaEngine::Space {
/// Progress of one loading job: `name` is the job id ("Main", "Main/Upgrade"), `percent` 0..1.
struct TriggerLoadAsset {
    std::string name;
    float percent = 0;
};
}  // namespace VexaEngine::Space

/// A game message by name, such as "StartGame" or "MissionDirty", with its arguments.
struct MessageGamePlayEvent {
    std::string _message;
    std::vector<std::any> _objects;

    MessageGamePlayEvent() = default;
    MessageGamePlayEvent(std::string pMess, std::vector<std::any> pObjects = {})
        : _message(std::move(pMess)), _objects(std::move(pObjects)) {}
};

/// An in-level button press: the item or skill id, its category and the target plane (always 0).
struct InputButtonTrigger {
    std::string trigger;
    int cateGory = 0;
    int indexTarget = 0;

    InputButtonTrigger() = default;
    InputButtonTrigger(std::string pID, int pCateGory, int pTarget)
        : trigger(std::move(pID)), cateGory(pCateGory), indexTarget(pTarget) {}
};

namespace VexaEngine::Tools {

class VxEventListenerBase {
public:
    virtual ~VxEventListenerBase() = default;
};

template <class T>
class VxEventListener : public virtual VxEventListenerBase {
public:
    virtual void OnVxEvent(T eventType) = 0;
};

class VxEventManager {
public:
    /// Registers the listener for records of type T; a second registration is ignored.
    template <class T>
    static void AddListener(VxEventListener<T>* listener);
    /// Unregisters it; the type's list is dropped when it empties.
    template <class T>
    static void RemoveListener(VxEventListener<T>* listener);
    /// Delivers a copy of the record to every listener of T, the last registered first.
    template <class T>
    static void TriggerEvent(const T& newEvent);
    /// Records a loading job's own progress and raises `TriggerLoadAsset`, unless the job is complete.
    static void TriggerAssetLoaded(const VexaEngine::Space::TriggerLoadAsset& pEvent);

    /// Number of listeners of T (0 when the type has no list).
    template <class T>
    static std::size_t ListenerCount();
    /// Whether the type currently has a list.
    static bool HasList(std::type_index type) { return _subscribersList().count(type) != 0; }

private:
    struct List {
        // Each entry is the VxEventListener<T>* of the list's type; holes are null.
        std::vector<void*> listeners;
        int dispatching = 0;
        bool holes = false;
    };
    static std::unordered_map<std::type_index, List>& _subscribersList();
    template <class T>
    static List*& cached() {
        static List* list = nullptr;
        return list;
    }
    static bool SubscriptionExists(const List& list, const void* receiver);
    static void Compact(List& list);
};

template <class T>
void VxEventManager::AddListener(VxEventListener<T>* listener) {
    List*& list = cached<T>();
    if (!list) list = &_subscribersList()[typeid(T)];
    if (SubscriptionExists(*list, listener)) return;
    list->listeners.push_back(listener);
}

template <class T>
void VxEventManager::RemoveListener(VxEventListener<T>* listener) {
    List*& list = cached<T>();
    if (!list) return;
    auto& v = list->listeners;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != listener) continue;
        if (list->dispatching > 0) {
            // Leave a hole so that a running dispatch neither serves anyone twice nor runs past the end.
            v[i] = nullptr;
            list->holes = true;
        } else {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
    }
    bool empty = true;
    for (auto* l : v) empty &= l == nullptr;
    if (empty && list->dispatching == 0) {
        _subscribersList().erase(typeid(T));
        list = nullptr;
    }
}

template <class T>
void VxEventManager::TriggerEvent(const T& newEvent) {
    List* list = cached<T>();
    if (!list) return;
    ++list->dispatching;
    for (std::size_t i = list->listeners.size(); i-- > 0;) {
        // Re-read each step: a handler may append (served next time) or remove (leaves a hole).
        void* l = list->listeners[i];
        if (!l) continue;
        static_cast<VxEventListener<T>*>(l)->OnVxEvent(newEvent);
    }
    if (--list->dispatching == 0 && list->holes) {
        Compact(*list);
        if (list->listeners.empty()) {
            _subscribersList().erase(typeid(T));
            cached<T>() = nullptr;
        }
    }
}

template <class T>
std::size_t VxEventManager::ListenerCount() {
    List* list = cached<T>();
    if (!list) return 0;
    std::size_t n = 0;
    for (auto* l : list->listeners) n += l != nullptr;
    return n;
}

}  // namespace VexaEngine::Tools
