// Registration of the runtime's own value types, tree nodes, tasks and flow nodes.
#pragma once

namespace engine::graph {

/// Registers the built-in types once; every registry lookup calls it first.
void ensureBuiltins();

}  // namespace engine::graph
