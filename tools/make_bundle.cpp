// Packs a content folder into a bundle and its manifest, for a content server to serve:
//     make_bundle FOLDER OUT_DIR NAME
// writes OUT_DIR/NAME (the archive) and OUT_DIR/NAME.manifest, and prints the content hash.
// NAME may hold folders ("resources/prefab/ui"); the download address of the bundle is base + NAME.
#include <cstdio>
#include <exception>

#include "engine/resources/bundle_format.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER OUT_DIR NAME\n", argv[0]);
        return 2;
    }
    try {
        const engine::BundleManifest m = engine::BundleArchive::pack(argv[1], argv[2], argv[3]);
        std::printf("%s  %s (%zu files, %llu bytes)\n", m.hash.c_str(), m.name.c_str(), m.files.size(),
                    static_cast<unsigned long long>(m.size));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bundle: %s\n", e.what());
        return 1;
    }
}
