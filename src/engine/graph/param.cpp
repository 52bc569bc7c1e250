#include "engine/graph/param.h"

namespace engine::graph {

void ParamBase::copyBinding(const ParamBase& other) {
    binding_ = other.binding_;
    boardName_ = other.boardName_;
    name_ = other.name_;
    board_.reset();
    var_ = nullptr;
}

void ParamBase::bind(std::string variableName) {
    binding_ = std::move(variableName);
    auto slash = binding_.find('/');
    if (slash == std::string::npos) {
        boardName_.clear();
        name_ = binding_;
    } else {
        boardName_ = binding_.substr(0, slash);
        name_ = binding_.substr(slash + 1);
    }
    board_.reset();
    var_ = nullptr;
}

void ParamBase::resolve(Blackboard* blackboard) {
    var_ = nullptr;
    if (!boardName_.empty()) blackboard = &Blackboard::global(boardName_);
    board_.reset(blackboard);
}

Blackboard* ParamBase::board() const {
    if (auto* b = static_cast<Blackboard*>(board_.object())) return b;
    var_ = nullptr;
    if (boardName_.empty()) return nullptr;
    // A global blackboard made again after the old one went (a new run) is found by its name.
    Blackboard* b = Blackboard::findGlobal(boardName_);
    if (b) board_.reset(b);
    return b;
}

Variable* ParamBase::variable() const {
    if (var_ && board_.alive()) return var_;
    Blackboard* b = board();
    if (!b) return nullptr;
    var_ = b->find(name_);
    return var_;
}

}  // namespace engine::graph
