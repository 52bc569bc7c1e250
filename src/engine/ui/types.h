// Registers the widget toolkit's components with reflection so that content can name them and their
// fields. Enumerations are read and written as their names ("TopLeft", "Filled"). Safe to call more than
// once.
#pragma once

namespace engine {

void registerUiTypes();

}  // namespace engine
