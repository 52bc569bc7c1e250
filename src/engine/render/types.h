// Registers the drawing components with reflection so that content can name them and their fields.
// Enumerations are read and written as their names ("SolidColor"). Safe to call more than once.
#pragma once

namespace engine {

void registerRenderTypes();

}  // namespace engine
