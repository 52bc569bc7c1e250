#include "level/player_enviroment.h"

#include "engine/object/find.h"

namespace VexaEngine::Space {

void PlayerEnviroment::clear() {
    std::vector<PlayerEnviroment*> planes = engine::findObjectsOfType<PlayerEnviroment>(true);
    eviromentInstant.clear();
    for (PlayerEnviroment* plane : planes) plane->enviroments.clear();
}

}  // namespace VexaEngine::Space
