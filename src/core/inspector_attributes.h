// Inspector attributes: how the editor lays fields out. Nothing reads them while the game runs.
#pragma once
#include <string>

/// A foldout group of event hooks whose opening and closing call methods of the inspected object.
struct ExpanedListEvent {
    // The foldout group's own.
    std::string groupName;
    bool expanded = false;
    float order = 0;
    /// Methods for the editor to call when the group is opened / closed.
    std::string methodNameExpaned;
    std::string methodNameCollapsed;
};
