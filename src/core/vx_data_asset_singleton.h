// A data asset that is its own single instance, loaded on first use from "Variants/Database/" under the
// simple name of its type.
#pragma once
#include <string>

#include "core/load_assets.h"
#include "data/vx_data_asset.h"
#include "engine/reflect/reflect.h"

namespace VexaEngine::Tools {

template <class T>
class VxDataAssetSingleton : public Space::VxDataAsset {
public:
    static T* Instance() {
        if (T* p = _instance.get()) return p;
        // A failed load leaves the slot empty, so the next call tries again.
        registerContentTypes();
        _instance = LoadAssets::loadAsset<T>(simpleName(), "Variants/Database/");
        return _instance.get();
    }

protected:
    static std::string simpleName() {
        if (const engine::reflect::Type* t = engine::reflect::Registry::of<T>()) return std::string(t->simpleName());
        return {};
    }
    static inline engine::Ref<T> _instance;
};

}  // namespace VexaEngine::Tools
