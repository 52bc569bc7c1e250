// What decorative objects offer to take an index from their owner (an inventory slot's score tier).
#pragma once

namespace VexaEngine::Space {

class IBehaviorIndex {
public:
    virtual ~IBehaviorIndex() = default;
    virtual void setBehaviorIndex(int pIndex) = 0;
};

}  // namespace VexaEngine::Space
