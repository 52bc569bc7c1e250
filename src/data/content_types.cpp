// The game's content types, registered with the content reader under their qualified names.
#include "app/app_types.h"
#include "app/audio_types.h"
#include "app/game_manager.h"
#include "combat/weapon_types.h"
#include "core/asset_loader_manager.h"
#include "core/input_manager.h"
#include "core/load_asset_bundle.h"
#include "core/load_assets.h"
#include "core/object_pooler.h"
#include "data/extra_package_database.h"
#include "data/game_data_base.h"
#include "data/game_database.h"
#include "data/mission_records.h"
#include "data/missions.h"
#include "data/planes.h"
#include "data/shop.h"
#include "engine/graph/content.h"
#include "engine/graph/flow_graph.h"
#include "engine/serial/codec.h"
#include "level/level_manger.h"
#include "level/send_game_message.h"
#include "screens/box_gift_online.h"
#include "screens/box_mission.h"
#include "screens/hud_manager.h"
#include "screens/layer_extra_package.h"
#include "screens/main_menu.h"
#include "screens/notice_item.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Tools {

// Each entry pairs a text name with a C++ class or member pointer. A member can be renamed in C++
// while its text stays the same, but changing the text changes the name that content has to use.
// Base classes are defined above the classes that name them in base, and a new entry should keep
// that order.
void registerContentTypes() {
    // The lambda initialises a function-local static, so the first call runs the whole list and
    // later calls skip it. If a registration throws, the static stays uninitialised and the next
    // call starts again from the top.
    static bool done = [] {
        using namespace engine::serial;
        using namespace VexaEngine::Space;
        // The prefix is plain text put in front of the class name and is not derived from the C++
        // namespace. An entry with the wrong one still compiles, but registers the class under
        // another name.
        const std::string S = "VexaEngine::Space::";
        const std::string T = "VexaEngine::Tools::";
        engine::graph::registerGraphContentTypes();  // before any type with a graph field
        registerPoolTypes();
        registerGameManagerTypes();
        VexaEngine::Space::registerWeaponTypes();

        // The texts repeat the enumerators letter for letter, COMON included. A new enumerator has
        // no text name until a pair is added here.
        enumeration<CategoryItem>({{"PLANE", CategoryItem::PLANE},
                                   {"SP_PLANE", CategoryItem::SP_PLANE},
                                   {"SP_ITEM", CategoryItem::SP_ITEM},
                                   {"SKILL", CategoryItem::SKILL},
                                   {"ABILITY", CategoryItem::ABILITY},
                                   {"CRAFT", CategoryItem::CRAFT},
                                   {"COIN", CategoryItem::COIN},
                                   {"CRYSTAL", CategoryItem::CRYSTAL},
                                   {"ENERGY", CategoryItem::ENERGY},
                                   {"COMON", CategoryItem::COMON},
                                   {"MISSION", CategoryItem::MISSION},
                                   {"WATCH", CategoryItem::WATCH}});
        // Several types below register a field named algrothimTypeUpgrade, among them
        // UnitDefineLevel, AbilityConfig and ItemWheelInfoConfig. Both the enum's texts and that
        // key keep the spelling used in the code.
        enumeration<AlgrothimPriceItem>(
            {{"StepConstrainEachLevel", AlgrothimPriceItem::StepConstrainEachLevel},
             {"ConstrainDefineFromeSpecifiedLevel", AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel}});
        enumeration<ExtraType>({{"Random", ExtraType::Random}, {"Queue", ExtraType::Queue}});

        // Loading by name.
        define<AddressableElement>(T + "AddressableElement")
            .field("runtimeKey", &AddressableElement::runtimeKey)
            .field("pathLocal", &AddressableElement::pathLocal);
        define<AddressableGroup>(T + "AddressableGroup").field("elements", &AddressableGroup::elements);
        // Has no fields, but it is the root that the data assets below name as their base.
        // DatabaseReference's walk also casts to this class to decide whether an object gets an
        // id.
        define<VxDataAsset>(S + "VxDataAsset");
        // This is the data asset of the three addressable types: it holds groups, and a group
        // holds elements. The group and element types have no VxDataAsset base.
        define<AddressableDatabase>(T + "AddressableDatabase")
            .base<VxDataAsset>()
            .field("groups", &AddressableDatabase::groups);
        define<AssetSelectorRef>(T + "AssetSelectorRef").field("runtimeKey", &AssetSelectorRef::runtimeKey);
        // The class name has one "d" fewer than the Addressable types above, and the text repeats
        // it, so a search for one spelling misses the other.
        define<AdressableObject>(T + "AdressableObject").field("uniqueID", &AdressableObject::uniqueID);
        define<LoadAssetBundle>(T + "LoadAssetBundle")
            .field("uri", &LoadAssetBundle::uri)
            .field("listAsset", &LoadAssetBundle::listAsset);
        // SubAssetInfo has a subAssets field of its own, and AssetLoaderManager registers one
        // under the same key. The two are separate members, so a change to one entry does not
        // carry over to the other.
        define<SubAssetInfo>(T + "SubAssetInfo")
            .field("name", &SubAssetInfo::name)
            .field("percent", &SubAssetInfo::percent)
            .field("subAssets", &SubAssetInfo::subAssets)
            .field("currentPercent", &SubAssetInfo::currentPercent);
        // Uses the prefix S, while the loading types around it use T. Moving it to T for
        // uniformity would change its registered name.
        define<TriggerLoadAsset>(S + "TriggerLoadAsset")
            .field("name", &TriggerLoadAsset::name)
            .field("percent", &TriggerLoadAsset::percent);
        define<EnableJob>(T + "EnableJob")
            .field("idJob", &EnableJob::idJob)
            .field("countItemPreloadPerFrame", &EnableJob::countItemPreloadPerFrame)
            .field("objectEnable", &EnableJob::objectEnable);
        // The key is JobID here and idJob in EnableJob. They are different texts, so an entry
        // copied from one type to the other needs its key changed.
        define<ListenJob>(T + "ListenJob")
            .field("JobID", &ListenJob::JobID)
            .field("objectEnable", &ListenJob::objectEnable);
        define<EnableListenJob>(T + "EnableListenJob").field("jobs", &EnableListenJob::jobs);
        define<TriggerLoadJob>(T + "TriggerLoadJob").field("trigger", &TriggerLoadJob::trigger);
        define<AssetLoaderManager>(T + "AssetLoaderManager")
            .field("replaceNew", &AssetLoaderManager::replaceNew)
            .field("subAssets", &AssetLoaderManager::subAssets);
        // Each level scene carries its own, for the plane's touch control and the slow motion without a
        // finger.
        define<InputManager>("InputManager").field("replaceNew", &InputManager::replaceNew);

        // Text and level values.
        define<LocalString>(S + "LocalString")
            .field("normalString", &LocalString::normalString)
            .field("isLocalString", &LocalString::isLocalString);
        // An empty interface entry: it adds no fields and exists so that UnitDefineLevel can name
        // it as its base.
        define<ILevelSetter>(S + "ILevelSetter");
        // One pair of a required level and a unit. SpecifiedLevelStepMultipeUnit in the shop
        // section uses the same two keys for a separate class.
        define<SpecifiedLevelStepUnit>(S + "SpecifiedLevelStepUnit")
            .field("levelRequire", &SpecifiedLevelStepUnit::levelRequire)
            .field("unit", &SpecifiedLevelStepUnit::unit);
        define<UnitDefineLevel>(S + "UnitDefineLevel")
            .base<ILevelSetter>()
            .field("startUnit", &UnitDefineLevel::startUnit)
            .field("algrothimTypeUpgrade", &UnitDefineLevel::algrothimTypeUpgrade)
            .field("stepUnit", &UnitDefineLevel::stepUnit)
            .field("isSpecifiedUnit", &UnitDefineLevel::isSpecifiedUnit)
            .field("unitDefines", &UnitDefineLevel::unitDefines);

        // Items.
        define<LimitedModule>(S + "LimitedModule")
            .field("limitInInventory", &LimitedModule::limitInInventory)
            .field("isRestoreAble", &LimitedModule::isRestoreAble)
            .field("timeToRestore", &LimitedModule::timeToRestore)
            .field("quantityRestore", &LimitedModule::quantityRestore);
        // The root of the item classes: abilities, usable items, packages, planes and unlock items
        // all take these fields through base. itemID matters beyond display, because
        // ExtraPackageDatabase uses it as the key of an offer's saved state and as the name of its
        // button and banner. Changing an offer's itemID cuts it off from the state already saved
        // under the old one.
        define<BaseItemGame>(S + "BaseItemGame")
            .base<VxDataAsset>()
            .field("itemID", &BaseItemGame::itemID)
            .field("displayNameItem", &BaseItemGame::displayNameItem)
            .field("descriptionItem", &BaseItemGame::descriptionItem)
            .field("categoryItem", &BaseItemGame::categoryItem)
            .field("iconShop", &BaseItemGame::iconShop)
            .field("iconShopDisable", &BaseItemGame::iconShopDisable)
            .field("iconGame", &BaseItemGame::iconGame)
            .field("iconGameDisable", &BaseItemGame::iconGameDisable)
            .field("model", &BaseItemGame::model)
            .field("modelRef", &BaseItemGame::modelRef)
            .field("score", &BaseItemGame::score)
            .field("limitModule", &BaseItemGame::limitModule);
        // Pairs an item with a quantity and is registered without a base, so it is a plain value
        // and not a data asset. ExtraPackageDatabase::claim receives a package's contents in this
        // form.
        define<BaseItemGameInstanced>(S + "BaseItemGameInstanced")
            .field("item", &BaseItemGameInstanced::item)
            .field("quantity", &BaseItemGameInstanced::quantity)
            .field("isFree", &BaseItemGameInstanced::isFree)
            .field("beforeQuantity", &BaseItemGameInstanced::beforeQuantity);
        // Adds no fields of its own. The entry gives the class its own content name, which matters
        // because DatabaseReference looks assets up by exact type: asking for BaseItemGame does
        // not return an AbilityInfo.
        define<AbilityInfo>(S + "AbilityInfo").base<BaseItemGame>();
        // Also the base of SkillInfo, so a field added here appears in skills too. The chain is
        // SkillInfo, ItemGame, BaseItemGame, VxDataAsset.
        define<ItemGame>(S + "ItemGame")
            .base<BaseItemGame>()
            .field("isActive", &ItemGame::isActive)
            .field("coolDownTime", &ItemGame::coolDownTime)
            .field("duration", &ItemGame::duration)
            .field("animationTime", &ItemGame::animationTime)
            .field("controller", &ItemGame::controller)
            .field("condition", &ItemGame::condition);
        define<ItemRateDropInfo>(S + "ItemRateDropInfo")
            .field("item", &ItemRateDropInfo::item)
            .field("quantity", &ItemRateDropInfo::quantity)
            .field("percent", &ItemRateDropInfo::percent);
        // A package is itself an item and inherits itemID, names and icons. ComboPackage,
        // registered in extra_package_database.cpp, extends it with the layers, button and time
        // limit of an offer, so fields added here reach offers as well.
        define<ItemPackage>(S + "ItemPackage")
            .base<BaseItemGame>()
            .field("alwayExtras", &ItemPackage::alwayExtras)
            .field("items", &ItemPackage::items)
            .field("randomQuantity", &ItemPackage::randomQuantity)
            .field("extraType", &ItemPackage::extraType);
        // The key TimeAFK starts with a capital, unlike the fields inherited from ItemPackage.
        define<ItemNotifyReward>(S + "ItemNotifyReward")
            .base<ItemPackage>()
            .field("TimeAFK", &ItemNotifyReward::TimeAFK);
        // Carries only the category. Each concrete table registers its own info field, so a new
        // kind of table needs both the BaseTable base and an info entry.
        define<BaseTable>(S + "BaseTable").base<VxDataAsset>().field("cateGory", &BaseTable::cateGory);
        define<BaseItemTable>(S + "BaseItemTable").base<BaseTable>().field("info", &BaseItemTable::info);
        define<TableSupportItem>(S + "TableSupportItem")
            .base<BaseTable>()
            .field("info", &TableSupportItem::info);
        define<TableAbilities>(S + "TableAbilities").base<BaseTable>().field("info", &TableAbilities::info);

        // Planes and skills.
        define<AbilityConfig>(S + "AbilityConfig")
            .field("_ability", &AbilityConfig::_ability)
            .field("isDisplay", &AbilityConfig::isDisplay)
            .field("startUnit", &AbilityConfig::startUnit)
            .field("limitUnit", &AbilityConfig::limitUnit)
            .field("statUnit", &AbilityConfig::statUnit)
            .field("algrothimTypeUpgrade", &AbilityConfig::algrothimTypeUpgrade)
            .field("priceStep", &AbilityConfig::priceStep)
            .field("priceDefines", &AbilityConfig::priceDefines);
        // Written out in full because its namespace is neither of the two prefixes. It has no
        // fields and serves as the base of AbilityContainer.
        define<VexaReflectionSupport::VxComponentSerialize>("VexaReflectionSupport::VxComponentSerialize");
        define<AbilityContainer>(S + "AbilityContainer")
            .base<VexaReflectionSupport::VxComponentSerialize>()
            .field("abilities", &AbilityContainer::abilities);
        // Active state, cooldown, duration, controller and condition come from ItemGame, so only
        // the blackboard data is listed here.
        define<SkillInfo>(S + "SkillInfo")
            .base<ItemGame>()
            .field("blackBoardExtra", &SkillInfo::blackBoardExtra)
            .field("VariableDict", &SkillInfo::VariableDict);
        // Wraps a skill reference together with settings kept outside the SkillInfo asset, such as
        // the unlock level and upgrade limit.
        define<SkillInfoInstance>(S + "SkillInfoInstance")
            .field("info", &SkillInfoInstance::info)
            .field("skillBlackBoard", &SkillInfoInstance::skillBlackBoard)
            .field("requireLevelUnlock", &SkillInfoInstance::requireLevelUnlock)
            .field("limitUpgrade", &SkillInfoInstance::limitUpgrade);
        define<RankConfig>(S + "RankConfig").field("levelUpRank", &RankConfig::levelUpRank);
        define<RequireCondition>(S + "RequireCondition")
            .field("craftItem", &RequireCondition::craftItem)
            .field("quantityRequire", &RequireCondition::quantityRequire);
        // Keeps modelPlaneRef beside the model and modelRef inherited from BaseItemGame, so a
        // plane has three separate model fields. RankPlane is spelled with a capital, unlike its
        // neighbours.
        define<PlaneInfo>(S + "PlaneInfo")
            .base<BaseItemGame>()
            .field("modelPlaneRef", &PlaneInfo::modelPlaneRef)
            .field("limitUpgrade", &PlaneInfo::limitUpgrade)
            .field("RankPlane", &PlaneInfo::RankPlane)
            .field("power", &PlaneInfo::power)
            .field("skills", &PlaneInfo::skills)
            .field("currentAbility", &PlaneInfo::currentAbility)
            .field("conditionUnlock", &PlaneInfo::conditionUnlock)
            .field("configRank", &PlaneInfo::configRank)
            .field("upgradeRateCriticalConfig", &PlaneInfo::upgradeRateCriticalConfig)
            .field("upgradeIncreaseRate", &PlaneInfo::upgradeIncreaseRate);
        // A plain value with no base. Its model and info are its own members and are not inherited
        // from the item classes.
        define<PlaneInfoToCoppy>(S + "PlaneInfoToCoppy")
            .field("model", &PlaneInfoToCoppy::model)
            .field("attachMentPos", &PlaneInfoToCoppy::attachMentPos)
            .field("info", &PlaneInfoToCoppy::info);
        define<SkillLoader>(S + "SkillLoader")
            .field("pInfo", &SkillLoader::pInfo)
            .field("pInfoClone", &SkillLoader::pInfoClone);
        define<UnlockItem>(S + "UnlockItem")
            .base<BaseItemGame>()
            .field("itemEqual", &UnlockItem::itemEqual)
            .field("planeUnlock", &UnlockItem::planeUnlock);
        define<TablePlane>(S + "TablePlane").base<BaseTable>().field("info", &TablePlane::info);
        define<TableSkill>(S + "TableSkill").base<BaseTable>().field("info", &TableSkill::info);
        define<PlaneInfoConfig>(S + "PlaneInfoConfig")
            .field("info", &PlaneInfoConfig::info)
            .field("upgradeSkill", &PlaneInfoConfig::upgradeSkill)
            .field("upgradeExtraAbility", &PlaneInfoConfig::upgradeExtraAbility)
            .field("currentLevel", &PlaneInfoConfig::currentLevel);
        // Adds nothing to PlaneInfoConfig except a content name of its own. A field added to
        // PlaneInfoConfig reaches it through base.
        define<SupportPlaneInfoConfig>(S + "SupportPlaneInfoConfig").base<PlaneInfoConfig>();

        // Shop.
        define<PaymentWay>(S + "PaymentWay")
            .field("groupID", &PaymentWay::groupID)
            .field("exchangeItems", &PaymentWay::exchangeItems)
            .field("addUnitLevel", &PaymentWay::addUnitLevel)
            .field("requireOnly", &PaymentWay::requireOnly);
        // Has the same keys as SpecifiedLevelStepUnit but is a separate class with no shared base.
        // A field added to one has to be added to the other by hand.
        define<SpecifiedLevelStepMultipeUnit>(S + "SpecifiedLevelStepMultipeUnit")
            .field("levelRequire", &SpecifiedLevelStepMultipeUnit::levelRequire)
            .field("unit", &SpecifiedLevelStepMultipeUnit::unit);
        // Describes a sale, not an item: the item sold is held in itemSell. The entry has no
        // VxDataAsset base, while the ShopDatabase that lists such entries does.
        define<ShopItemInfo>(S + "ShopItemInfo")
            .field("idCategoryInShop", &ShopItemInfo::idCategoryInShop)
            .field("isVisible", &ShopItemInfo::isVisible)
            .field("itemSell", &ShopItemInfo::itemSell)
            .field("moduleLimitBuy", &ShopItemInfo::moduleLimitBuy)
            .field("isLimit", &ShopItemInfo::isLimit)
            .field("limitUpgrade", &ShopItemInfo::limitUpgrade)
            .field("priceDefines", &ShopItemInfo::priceDefines)
            .field("formatString", &ShopItemInfo::formatString);
        define<ShopDatabase>(S + "ShopDatabase")
            .base<VxDataAsset>()
            .field("nameShop", &ShopDatabase::nameShop)
            .field("items", &ShopDatabase::items);

        // The content database.
        define<CateGoryConfig>(S + "CateGoryConfig")
            .field("category", &CateGoryConfig::category)
            .field("icon", &CateGoryConfig::icon);
        // The key requrireStarToUnlock repeats the member's spelling. LevelMoneyDropInfo below
        // uses requireStar, so the two star fields cannot be found with one search.
        define<LevelConfigScene>(S + "LevelConfigScene")
            .field("level", &LevelConfigScene::level)
            .field("scene", &LevelConfigScene::scene)
            .field("requrireStarToUnlock", &LevelConfigScene::requrireStarToUnlock);
        define<MapInfo>(S + "MapInfo")
            .field("level", &MapInfo::level)
            .field("mapName", &MapInfo::mapName)
            .field("ZoneName", &MapInfo::ZoneName);
        define<LevelMoneyDropInfo>(S + "LevelMoneyDropInfo")
            .field("totalMoney", &LevelMoneyDropInfo::totalMoney)
            .field("totalCoin", &LevelMoneyDropInfo::totalCoin)
            .field("requireStar", &LevelMoneyDropInfo::requireStar);
        // A wrapper whose single field is the list of drop entries, registered so that the list
        // has a named type around it.
        define<LevelMoneyDropInfos>(S + "LevelMoneyDropInfos").field("infos", &LevelMoneyDropInfos::infos);
        define<ItemWheelInfoConfig>(S + "ItemWheelInfoConfig")
            .field("item", &ItemWheelInfoConfig::item)
            .field("percent", &ItemWheelInfoConfig::percent)
            .field("quantityStart", &ItemWheelInfoConfig::quantityStart)
            .field("algrothimTypeUpgrade", &ItemWheelInfoConfig::algrothimTypeUpgrade)
            .field("priceStep", &ItemWheelInfoConfig::priceStep)
            .field("priceDefines", &ItemWheelInfoConfig::priceDefines);
        define<ItemDailyGiftInfo>(S + "ItemDailyGiftInfo")
            .field("mainData", &ItemDailyGiftInfo::mainData)
            .field("day", &ItemDailyGiftInfo::day)
            .field("isExtractWhenClaim", &ItemDailyGiftInfo::isExtractWhenClaim);
        // Has the same three keys as GiftOnlineDataBase. The classes are separate and registered
        // without a base, so a change to their common shape has to be made in both entries.
        define<DailyGiftDataBase>(S + "DailyGiftDataBase")
            .field("idModule", &DailyGiftDataBase::idModule)
            .field("item", &DailyGiftDataBase::item)
            .field("moduleClearID", &DailyGiftDataBase::moduleClearID);
        define<ItemGiftOnlineInfo>(S + "ItemGiftOnlineInfo")
            .field("mainData", &ItemGiftOnlineInfo::mainData)
            .field("time", &ItemGiftOnlineInfo::time);
        define<GiftOnlineDataBase>(S + "GiftOnlineDataBase")
            .field("idModule", &GiftOnlineDataBase::idModule)
            .field("item", &GiftOnlineDataBase::item)
            .field("moduleClearID", &GiftOnlineDataBase::moduleClearID);
        define<VxBlackBoardVar>(S + "VxBlackBoardVar").field("abc", &VxBlackBoardVar::abc);
        // The asset from which DatabaseReference::RefreshRef starts handing out ids. That walk
        // goes through the reflected fields but follows only single references and arrays of them.
        // An asset held in a list or dictionary is therefore not reached through that field.
        define<GameDatabase>(S + "GameDatabase")
            .base<VxDataAsset>()
            .field("tables", &GameDatabase::tables)
            .field("cateGoryConfig", &GameDatabase::cateGoryConfig)
            .field("levelConfigScene", &GameDatabase::levelConfigScene)
            .field("mapInfos", &GameDatabase::mapInfos)
            .field("timeWheelFree", &GameDatabase::timeWheelFree)
            .field("wheelLevelExp", &GameDatabase::wheelLevelExp)
            .field("itemWheelConfig", &GameDatabase::itemWheelConfig)
            .field("configWheelGold", &GameDatabase::configWheelGold)
            .field("dropMonyeconfig", &GameDatabase::dropMonyeconfig)
            .field("databaseGiftOnline", &GameDatabase::databaseGiftOnline)
            .field("databaseDailyGift", &GameDatabase::databaseDailyGift);
        define<DatabaseNotifyReward>(S + "DatabaseNotifyReward")
            .base<VxDataAsset>()
            .field("container", &DatabaseNotifyReward::container);
        // A data asset of its own, with no link to the PlaneInfoConfig entries above. Like the
        // tables, it keeps its content under the key info.
        define<CharacterInstancedConfigGroupSO>(S + "CharacterInstancedConfigGroupSO")
            .base<VxDataAsset>()
            .field("info", &CharacterInstancedConfigGroupSO::info);
        define<VexaSpaceConfigDatabase>(S + "VexaSpaceConfigDatabase")
            .base<VxDataAsset>()
            .field("smallEnemiesObs", &VexaSpaceConfigDatabase::smallEnemiesObs)
            .field("mediumEnemiesObs", &VexaSpaceConfigDatabase::mediumEnemiesObs)
            .field("miniBosssObs", &VexaSpaceConfigDatabase::miniBosssObs)
            .field("bosssObs", &VexaSpaceConfigDatabase::bosssObs);

        // From here on the list hands over to registration functions that live beside the types
        // they register. A type with such a function should be changed there and not repeated
        // here.
        VexaEngine::Audio::registerAudioTypes();
        // The application shell's scene components.
        VexaEngine::App::registerAppTypes();
        registerMissionRecordTypes();
        registerMissionTypes();
        registerGameDataBaseTypes();
        registerScreenLayerTypes();
        registerLevelMangerTypes();
        registerHudManagerTypes();
        registerSendGameMessage();
        // Registers ComboPackage on top of ItemPackage and ExtraPackageDatabase on top of
        // VxDataAsset, so it comes after the definitions of both bases. It also registers graph
        // value types and nodes. It has its own run-once guard, so a direct call elsewhere does
        // not register anything twice.
        registerExtraPackageTypes();
        registerLayerExtraPackageTypes();
        registerMainMenuTypes();
        registerNoticeItemTypes();
        registerBoxMissionTypes();
        registerBoxGiftOnlineTypes();
        // The value only initialises the static. Nothing reads it, and the cast to void below
        // keeps the compiler from warning about an unused variable.
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Tools
