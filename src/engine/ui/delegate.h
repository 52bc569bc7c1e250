// Delegates of the widget toolkit: a target object and one of its reflected methods by name, with one
// parameter slot per argument of that method (typed by it), which the owner fills before executing. Lists
// of them are what buttons, tabs and pages call; a list holds each (target, method) pair at most once.
//     engine::EventDelegate::add(button.onClickList, group, "changeTab", {std::any(2)});
#pragma once
#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class EventDelegate {
public:
    /// One argument slot: the type the method takes and the value given to it.
    struct Parameter {
        std::type_index expectedType = typeid(void);
        std::any value;
    };

    EventDelegate() = default;
    /// Calls `methodName` on `target`; the slots follow the reflected method of that name.
    EventDelegate(Object& target, std::string methodName);
    /// Runs a callback from code (no target, no slots).
    explicit EventDelegate(std::function<void()> callback) : callback_(std::move(callback)) {}

    Object* target() const { return target_.object(); }
    const std::string& methodName() const { return methodName_; }
    /// The argument slots; empty when the target lacks the method.
    std::vector<Parameter>& parameters() { return parameters_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    /// True when the target is alive and has the method, or the delegate runs a callback.
    bool isValid() const;
    /// Calls the method with the slots' values; false when it could not (logged once per call).
    bool execute() const;

    /// Appends (target, method) unless the list already holds that pair; `arguments` fill the slots in
    /// order. Returns the delegate in the list.
    static EventDelegate& add(std::vector<EventDelegate>& list, Object& target, const std::string& methodName,
                              std::vector<std::any> arguments = {});
    /// Appends a code callback.
    static void add(std::vector<EventDelegate>& list, std::function<void()> callback);
    /// Executes every delegate of the list in order (a delegate may change the list: the copy at the start
    /// runs).
    static void execute(const std::vector<EventDelegate>& list);
    /// Shows the target to `fn` (so a copied tree re-points it into the copy).
    void visitRefs(const std::function<void(RefBase&)>& fn) { fn(target_); }

private:
    RefBase target_;
    std::string methodName_;
    std::vector<Parameter> parameters_;
    std::function<void()> callback_;
};

}  // namespace engine
