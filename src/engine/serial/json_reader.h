// The JSON content reader: data assets, templates (scene-object trees with components) and scenes, built
// through the reflection registry. A file is read whole before anything of it is used; any fault throws
// with the file and the field, and nothing half-built escapes.
//
//   data asset  {"$type": "VexaEngine::Space::ItemGame", "itemID": "Shield", "duration": {"startUnit": 5}}
//   template    {"$template": {"name": "Ship", "components": [{"$type": "Gun", "muzzle": {"$ref": "m"}}],
//                              "children": [{"$id": "m", "name": "Muzzle", "position": [0, 1, 0]}]}}
//   scene       {"$scene": [{"name": "Camera", ...}, {"name": "Manager", ...}]}
// A reference to another asset is its resource path ("Variants/Database/Items/Coin"); one to an object or
// component of the same file is {"$ref": id}, the id given by "$id". A scene object written as
// {"$template": "Variants/prefabs/ui/HUDLevel", "position": [0, 1, 0]} is that template's tree read in place
// (its ids become the file's own), then the entry's keys on top.
#pragma once
#include <filesystem>
#include <string>

#include "engine/object/scene.h"
#include "engine/resources/resources.h"

namespace engine::serial {

/// Reads a content file: a data asset or a template gives its object; a scene file gives nothing (scenes
/// are loaded by name through the scene provider). Throws `FormatError` / `ContentError`.
LoadedAsset readContentFile(const std::filesystem::path& file, const std::string& resourcePath);

/// Builds the scene file `<root>/<name>.json` into `scene`; false when there is no such scene file.
/// Throws on broken content, before the scene has been touched.
bool readSceneFile(const std::string& name, Scene& scene);
/// Builds the scene file `file` (anywhere, such as a downloaded bundle's folder) into `scene`; false when
/// the file is not a scene. Throws as `readSceneFile`.
bool readSceneFileAt(const std::filesystem::path& file, Scene& scene);

/// Lets `scenes` load scene files by name. A broken scene file is logged with its file and field and the
/// load fails as for an unknown scene.
void addSceneProvider(Scenes& scenes);

}  // namespace engine::serial
