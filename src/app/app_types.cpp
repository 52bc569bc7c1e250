/*
 * Binds C++ types, fields and methods to the text names under which content refers to them. One
 * guarded block first runs the registrations of the render, UI, action and path types, then
 * defines the shell's own components and the asset bundle data types.
 */
#include "app/app_types.h"

#include "app/download_mode.h"
#include "app/scene_manager.h"
#include "engine/render/types.h"
#include "engine/serial/codec.h"
#include "engine/ui/types.h"
#include "level/path_types.h"
#include "presentation/actions/action_info.h"
#include "presentation/render/crop_camera.h"
#include "presentation/render/glow_effect.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::App {

void registerAppTypes() {
    // The initialiser of a local static runs once, so later calls pass straight through, and a
    // concurrent first call waits for it. Nothing called inside may call registerAppTypes() again,
    // because re-entering the initialisation is undefined behaviour. If a registration throws,
    // `done` stays uninitialised and the next call starts over.
    static bool done = [] {
        using namespace engine::serial;
        using namespace VexaEngine::Space;
        // Prefix of the registered names: the first one becomes "VexaEngine::Space::UIElement".
        // These are plain strings, so renaming a class or member in C++ does not rename it for
        // content.
        const std::string S = "VexaEngine::Space::";
        engine::registerRenderTypes();
        engine::registerUiTypes();
        VexaCustomAction::registerActionTypes();
        registerPathTypes();

        define<UIElement>(S + "UIElement")
            .method("show", &UIElement::show)
            .method("close", &UIElement::close);
        define<CropCamera>(S + "CropCamera").method("clearRender", &CropCamera::clearRender);
        define<GlowEffect>(S + "GlowEffect");
        define<SceneManager>(S + "SceneManager")
            .field("fadeLayout", &SceneManager::fadeLayout)
            .field("process", &SceneManager::process)
            .field("loadingcontent", &SceneManager::loadingcontent)
            .field("camera", &SceneManager::camera)
            .field("isLocal", &SceneManager::isLocal)
            .field("boxlostConnection", &SceneManager::boxlostConnection)
            .field("loadingAds", &SceneManager::loadingAds)
            .field("loadObjectPerFrame", &SceneManager::loadObjectPerFrame)
            .method("loadAllGame", &SceneManager::loadAllGame)
            .method("loadScene", &SceneManager::loadScene)
            .method("addloading", &SceneManager::addloading);
        define<MarkDirtyLoadScene>(S + "MarkDirtyLoadScene")
            .method("MarkDirtyScene", &MarkDirtyLoadScene::MarkDirtyScene);
        // Registered by name alone: content can place it, but no field or method is bound here.
        define<LoadAllGameOnStart>(S + "LoadAllGameOnStart");

        define<ModuleAssetInfo>(S + "ModuleAssetInfo")
            .field("nameModule", &ModuleAssetInfo::nameModule)
            .field("nameDisplay", &ModuleAssetInfo::nameDisplay)
            .field("sizeFile", &ModuleAssetInfo::sizeFile)
            .field("disableDownload", &ModuleAssetInfo::disableDownload)
            .field("percent", &ModuleAssetInfo::percent);
        define<DashBoardBundle>(S + "DashBoardBundle")
            .field("version", &DashBoardBundle::version)
            .field("modules", &DashBoardBundle::modules);
        define<VxDataAsset>(S + "VxDataAsset");
        // Names VxDataAsset as its base, which is why that type gets a definition of its own just
        // above, even without fields.
        define<AssetbundleManager>(S + "AssetbundleManager")
            .base<VxDataAsset>()
            .field("currentModule", &AssetbundleManager::currentModule);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::App
