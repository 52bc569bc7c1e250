// A content root in a temporary folder for the duration of a test; the store's cache starts and ends empty.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/l10n/localization.h"
#include "engine/resources/resources.h"
#include "support/world.h"

namespace engine::testing {

class ContentRoot {
public:
    ContentRoot() : saved_(Resources::root()) {
        Resources::unloadAll();
        Resources::setRoot(dir_.path());
        Localization::reload();
    }
    ~ContentRoot() {
        Resources::unloadAll();
        Resources::setRoot(saved_);
        Localization::reload();
    }
    ContentRoot(const ContentRoot&) = delete;

    /// Writes `text` to `relative` under the root, making folders as needed.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = dir_.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::filesystem::path saved_;
};

}  // namespace engine::testing
