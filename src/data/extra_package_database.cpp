#include "data/extra_package_database.h"

namespace VexaEngine::Space {

engine::Routine ExtraPackageDatabase::initPackages() { co_return; }
void ExtraPackageDatabase::Update() {}

}  // namespace VexaEngine::Space
