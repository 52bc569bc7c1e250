// The asset registry: every authored asset a save can name, with its fixed id. Saves write an asset as its
// id and read the id back as the same asset.
#pragma once
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

/// One registered asset: a data asset, a component or a sprite.
struct RefObjectInfo {
    int guid = 0;
    engine::Ref<engine::Object> asset;
};

/// A scene component authored as the template "Database/DatabaseReference". Ids are 0 to 999998 and never
/// change once shipped; ids added at run time live only in this run's scene copy.
class DatabaseReference : public engine::Component {
public:
    std::vector<RefObjectInfo> references;

    static inline engine::Ref<DatabaseReference> _instance;

    /// The registry of the loaded scenes, else a scene copy of the authored template; null when the
    /// template cannot be loaded.
    static DatabaseReference* Instance();

    /// The asset's id as decimal text; an asset not registered yet gets a new random id for this run.
    std::string getUnique(engine::Object* pObject);
    bool existID(int pID) const;
    /// The asset registered under exactly this id text whose exact type is T, or null ("017" is not 17).
    template <class T>
    T* getAsset(const std::string& pGUID) const {
        return static_cast<T*>(findExact(pGUID, typeid(T)));
    }
    /// Registers every data asset reachable from the content database.
    void RefreshRef();

private:
    engine::Object* findExact(const std::string& pGUID, const std::type_info& type) const;
};

class VxDataAssetSupport {
public:
    /// Registers `pRawObject` when it is a data asset not yet in `pObjectSerilizeds`, then does the same for
    /// the assets its own fields (single references and arrays of them) hold.
    static void SerializeVxDataAsset(engine::Object* pRawObject,
                                     std::vector<engine::Object*>& pObjectSerilizeds);
};

}  // namespace VexaEngine::Space
