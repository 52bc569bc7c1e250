/*
 * Resolves a parameter's variable name to a blackboard variable and caches the result. Binding and
 * resolving only record the name and the blackboard's slot; the variable itself is searched for on
 * first use, and again while it is missing or its blackboard has gone.
 */
#include "engine/graph/param.h"

#include <unordered_map>

namespace engine::graph {

const ParamBase::Binding* ParamBase::bindingFor(std::string name) {
    // Parameters keep pointers to these entries. Nothing is erased, and a rehash does not move an
    // unordered_map's elements, so the pointers stay valid.
    static std::unordered_map<std::string, Binding> bindings;
    auto it = bindings.find(name);
    if (it == bindings.end()) {
        // "Global/speed" has its slash at 6, so split is 7: board "Global", variable "speed". Zero
        // therefore means no board part.
        auto slash = name.find('/');
        Binding b{name, slash == std::string::npos ? 0u : static_cast<std::uint32_t>(slash + 1)};
        it = bindings.emplace(std::move(name), std::move(b)).first;
    }
    return &it->second;
}

void ParamBase::copyBinding(const ParamBase& other) {
    binding_ = other.binding_;
    setBoard(nullptr);
}

void ParamBase::bind(std::string variableName) {
    binding_ = variableName.empty() ? nullptr : bindingFor(std::move(variableName));
    setBoard(nullptr);
}

void ParamBase::setBoard(const Blackboard* board) const {
    var_ = nullptr;
    boardIndex_ = board ? board->slotIndex() : 0;
    boardGeneration_ = board ? board->slotGeneration() : 0;
}

void ParamBase::resolve(Blackboard* blackboard) {
    if (binding_ && binding_->split) blackboard = &Blackboard::global(boardName());
    setBoard(blackboard);
}

Blackboard* ParamBase::board() const {
    // Generation 0 stands for no blackboard.
    if (boardGeneration_) {
        const auto& slot = engine::detail::gObjectSlots[boardIndex_];
        if (slot.generation == boardGeneration_) return static_cast<Blackboard*>(slot.object);
    }
    setBoard(nullptr);
    if (!binding_ || !binding_->split) return nullptr;
    // A global blackboard made again after the old one went (a new run) is found by its name.
    Blackboard* b = Blackboard::findGlobal(boardName());
    setBoard(b);
    return b;
}

Variable* ParamBase::lookUp() const {
    Blackboard* b = board();
    if (!b) return nullptr;
    var_ = b->find(localName());
    return var_;
}

}  // namespace engine::graph
