/*
 * Runs calls that are either a code callback or a reflected method found by name; a callback takes
 * precedence. The constructor makes one typed slot per parameter, callers fill the slots, and
 * `execute` passes their values on.
 */
#include "engine/ui/delegate.h"

#include "engine/reflect/reflect.h"
#include "engine/util/log.h"

namespace engine {

EventDelegate::EventDelegate(Object& target, std::string methodName)
    : target_(&target), methodName_(std::move(methodName)) {
    if (const reflect::Type* type = reflect::Registry::typeOf(target))
        if (const reflect::Method* m = type->method(methodName_))
            for (auto& p : m->parameters) parameters_.push_back({p, {}});
}

bool EventDelegate::isValid() const {
    if (callback_) return true;
    Object* o = target_.object();
    if (!o || !target_.alive()) return false;
    const reflect::Type* type = reflect::Registry::typeOf(*o);
    // The slot count is part of the lookup, so a method of that name with another number of
    // parameters does not do.
    return type && type->method(methodName_, parameters_.size());
}

bool EventDelegate::execute() const {
    if (callback_) {
        auto fn = callback_;  // the callback may rewrite the list holding it
        fn();
        return true;
    }
    // A dead target fails without a log line, unlike a missing method.
    if (!target_.alive()) return false;
    std::vector<std::any> args;
    args.reserve(parameters_.size());
    for (auto& p : parameters_) args.push_back(p.value);
    // A `ReflectError` becomes a warning and false, so the rest of a list still runs.
    try {
        if (reflect::invokeMethod(*target_.object(), methodName_, args)) return true;
        Log::warning("delegate: no method '" + methodName_ + "' with " + std::to_string(args.size()) +
                     " arguments");
    } catch (const reflect::ReflectError& e) {
        Log::warning("delegate '" + methodName_ + "': " + e.what());
    }
    return false;
}

EventDelegate& EventDelegate::add(std::vector<EventDelegate>& list, Object& target,
                                  const std::string& methodName, std::vector<std::any> arguments) {
    // On a match the existing entry comes back as it is and `arguments` go unused.
    for (auto& d : list)
        if (d.target_.object() == &target && d.target_.alive() && d.methodName_ == methodName) return d;
    EventDelegate d(target, methodName);
    // Surplus arguments are dropped and slots without one stay empty.
    for (std::size_t i = 0; i < arguments.size() && i < d.parameters_.size(); ++i)
        d.parameters_[i].value = std::move(arguments[i]);
    list.push_back(std::move(d));
    // The reference holds until the list next reallocates.
    return list.back();
}

void EventDelegate::add(std::vector<EventDelegate>& list, std::function<void()> callback) {
    list.emplace_back(std::move(callback));
}

void EventDelegate::execute(const std::vector<EventDelegate>& list) {
    const auto copy = list;
    for (auto& d : copy) d.execute();
}

}  // namespace engine
