// Unique identifier texts in the usual GUID form, drawn from the shared random generator (so a seeded run
// replays them).
#pragma once
#include <string>

namespace engine {

/// A new random (version 4) identifier: 32 lower-case hex digits in groups of 8-4-4-4-12.
std::string newGuid();

}  // namespace engine
