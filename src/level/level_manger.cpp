/*
 * Runs one level from set-up to result. Awake starts a routine that clones the level's info, loads
 * and builds the planes, fills the HUD and reports the start; until it raises `isInitDone`, the
 * frame step does nothing. `StartGame` arms a countdown that the frame step runs down to the start
 * of the match. From then on events drive the level: damage feeds score, kills and the health bar,
 * pickups feed gold and history, and messages end the match or change its speed.
 */
#include "level/level_manger.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/player_control.h"
#include "core/load_assets.h"
#include "core/object_pooler.h"
#include "core/time_groups.h"
#include "data/audio_database.h"
#include "data/game_data_base.h"
#include "data/game_database.h"
#include "engine/anim/skeleton.h"
#include "engine/graph/blackboard.h"
#include "engine/object/position_constraint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "level/group_manager.h"
#include "level/player_enviroment.h"
#include "level/send_game_message.h"
#include "screens/box_reborn.h"
#include "screens/hud_bars.h"
#include "screens/hud_manager.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
// Any value other than 0 and 1, negative ones included, gets the third track.
const char* musicOf(int difficulty) {
    using M = AudioGroupConstrant::MusicRegion;
    if (difficulty == 0) return M::MusicGameEasy;
    if (difficulty == 1) return M::MusicGameHard;
    return M::MusicGameSuperHard;
}

// A missing keeper or an unknown group is passed over silently.
void setTimeScale(const char* group, float scale) {
    if (auto* keeper = Timer::TimeKeeper::Instance())
        if (auto* timer = keeper->getTimer(group)) timer->TimScale(scale);
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The model a plane definition names, loaded once for the run: its loaded template, or none when it
// cannot be loaded (the wait ends either way).
engine::Routine loadModel(PlaneInfo* info, std::shared_ptr<engine::Ref<Character>> out,
                          std::shared_ptr<bool> done) {
    // A routine hands nothing back to its starter, so the result and the end signal travel through
    // shared holders, which stay alive even if the waiting routine ends first.
    auto request = Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(info->modelPlaneRef);
    // Raw pointers in the condition: the frame owns what it waits on.
    co_await engine::waitUntil([r = request.get()] { return !r || r->isDone; });
    if (request)
        if (auto* o = request->assetAs<engine::SceneObject>()) *out = o->getComponent<Character>();
    *done = true;
}
}  // namespace

// The collection holds its own array built from the list, so code that writes into `players`
// directly has to rebuild that array too, as the set-up routine does after each plane.
void LevelManger::Players(std::vector<engine::Ref<Character>> value) {
    players = std::move(value);
    if (CollectionPlayer* collection = collectionPlayer.get())
        collection->players = engine::Array<engine::Ref<Character>>(players);
}

void LevelManger::IsMatching(bool value) {
    isMatching = value;
    // The top layer covers the level while no match runs (paused, won or lost).
    if (TopLayer* top = TopLayer::InstanceRaw()) top->sceneObject().setActive(!value);
    Audio::SoundManager* sound = Audio::SoundManager::InstanceRaw();
    if (!sound) return;
    auto& states = sound->states;
    // The state list is treated as a set: setting the same value twice neither doubles the entry
    // nor erases a foreign one.
    auto it = std::find(states.begin(), states.end(), "Matching");
    if (value && it == states.end())
        states.emplace_back("Matching");
    else if (!value && it != states.end())
        states.erase(it);
}

// The worth of one coin, drawn anew on each call, so two pickups in a match can differ. Totals of
// 500 money and 40 coins give 12, because the division drops the rest; fewer money than coins
// gives 0. Without configuration a coin is worth 1.
int LevelManger::CurrentRateCoin() const {
    GameManager* game = GameManager::InstanceRaw();
    GameDatabase* database = GameDatabase::Instance();
    if (!database || database->dropMonyeconfig.empty()) return 1;
    // Free play, or a missing game manager, uses the figures of level 1.
    const int level = game && !game->isFree ? game->choosedLevel : 1;
    const auto& perLevel = database->dropMonyeconfig;
    // Levels count from 1: level 3 reads index 2, while level 0 or a level past the table reads
    // index 0.
    const std::size_t li = level >= 1 && static_cast<std::size_t>(level) <= perLevel.size()
                               ? static_cast<std::size_t>(level - 1)
                               : 0;
    const auto& infos = perLevel[li].infos;
    if (infos.empty()) return 1;
    const int hard = game ? game->choosedHard : 0;
    // A difficulty past the end takes the last entry and a negative one the first: with three
    // entries, 5 reads index 2.
    const LevelMoneyDropInfo& entry =
        infos[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(hard, 0)), 0, infos.size() - 1)];
    auto draw = [](engine::Vector2 range) {
        const int lo = static_cast<int>(range.x), hi = static_cast<int>(range.y);
        // An equal or reversed range yields its lower end without a draw.
        return hi > lo ? engine::Random::range(lo, hi) : lo;
    };
    const int money = draw(entry.totalMoney);
    // A coin count of 0 has no worth of its own; it counts as one coin.
    const int coins = std::max(1, draw(entry.totalCoin));
    return money / coins;
}

// Each object has one record whose mask gathers its layers: adding layer 3 and then layer 5 gives
// 8 | 32 = 40. The index wraps at 32, so the shift stays defined and 33 sets bit 1.
void LevelManger::addIgnoreObjectWithLayer(engine::SceneObject* pObject, int layer) {
    // A negative layer index names no layer.
    if (layer < 0) return;
    ConnectLayerTrigger* record = checkAssignedObject(pObject);
    if (!record) {
        ignoreObjects.push_back({0, engine::Ref<engine::SceneObject>(pObject)});
        record = &ignoreObjects.back();
    }
    record->layer |= static_cast<int>(1u << (static_cast<unsigned>(layer) % 32u));
}

// Removes the object's whole record, whichever layers were added to it.
void LevelManger::removeIgnoreObject(engine::SceneObject* pObject) {
    std::erase_if(ignoreObjects,
                  [pObject](const ConnectLayerTrigger& r) { return r.ignoreObject.get() == pObject; });
}

// Searches from the newest record. The pointer leads into the vector and is valid only until the
// list changes.
ConnectLayerTrigger* LevelManger::findAssignedObject(const engine::SceneObject* pObject) {
    for (auto it = ignoreObjects.rbegin(); it != ignoreObjects.rend(); ++it)
        if (it->ignoreObject.get() == pObject) return &*it;
    return nullptr;
}

// Registers an enemy whose death will count as a kill. Objects without a character, a source
// prefab or a runtime key, and those with "stone" in their name, stay out, so their deaths do not
// raise the kill count.
void LevelManger::addBornEnemy(engine::SceneObject* pObject) {
    if (!pObject) return;
    Character* c = pObject->getComponent<Character>();
    if (!c || !c->originalPreb) return;
    std::string key;
    if (!Tools::LoadAssets::tryGetRuntimeKey(c->originalPreb.get(), key)) return;
    if (pObject->name().find("stone") != std::string::npos) return;
    bornEnemy.emplace_back(pObject);
}

// Two timers run side by side from here. The frame step's countdown starts the match and stands
// still until the set-up is done; the routine turns physics simulation on after the delay,
// whatever the state of the set-up.
void LevelManger::StartGame() {
    currentDelayStartGame = delayStartGame;
    // A delay of 0 or less would never run down: the match starts at the next frame.
    if (currentDelayStartGame <= 0) currentDelayStartGame = 1e-6f;
    startRoutine(delayAction(delayStartGame, [] { engine::Physics::get().setAutoSimulation(true); }));
}

// The action is taken by value and lives in the routine's frame, so callers may pass a temporary
// lambda. An empty action makes this a plain wait.
engine::Routine LevelManger::delayAction(float pSec, std::function<void()> pAction) {
    co_await engine::waitSeconds(pSec);
    if (pAction) pAction();
}

// Each row is built on the address of a slot in `pInfos`. That vector must therefore outlive the
// rows and must not grow while they are in use, which is why it is taken by reference.
std::vector<SkillInputData> LevelManger::convert(std::vector<SkillInfoInstance>& pInfos, Character* pTarget) {
    std::vector<SkillInputData> out;
    out.reserve(pInfos.size());
    for (SkillInfoInstance& slot : pInfos) out.emplace_back(&slot, engine::Ref<Character>(pTarget));
    return out;
}

void LevelManger::turnOnVolume() {
    Audio::SoundManager* sound = Audio::SoundManager::InstanceRaw();
    if (!sound || !sound->SfxOn()) return;
    // Fades from whatever the volume is now up to 1 in half a second.
    engine::Tweens::to([] { return engine::AudioListener::volume(); },
                       [](float v) { engine::AudioListener::setVolume(v); }, 1, 0.5f);
}

engine::graph::Blackboard* LevelManger::blackboard() const {
    return sceneObject().getComponent<engine::graph::Blackboard>();
}

// ---- lifecycle
// ---------------------------------------------------------------------------------------------

void LevelManger::awake() {
    registerSendGameMessage();
    Audio::SoundManager* sound = Audio::SoundManager::InstanceRaw();
    GameManager* game = GameManager::InstanceRaw();
    // The key is remembered so that the destroy step stops the track that was started here, even
    // if the chosen difficulty has changed by then.
    musicKey_ = musicOf(game ? game->choosedHard : 0);
    if (sound) sound->PlayMusic(musicKey_, true, &sound->sceneObject(), "", 1);
    // In a scene whose name contains "Main" the object removes itself and returns before the
    // singleton step, the runner preload and the set-up.
    if (SceneManager* scenes = SceneManager::InstanceRaw();
        scenes && scenes->currentScene.find("Main") != std::string::npos) {
        engine::Object::destroy(&sceneObject());
        return;
    }
    Tools::Singleton<LevelManger>::awake();
    // Every level starts with three advert revives and the first crystal price.
    if (HUDLayer* overlay = HUDLayer::InstanceRaw())
        if (BoxReborn* reborn = overlay->rebornBox()) reborn->resetFreeTurn();
    // The wave-state template the scene loader brought for this level joins the scene.
    if (SceneManager* scenes = SceneManager::InstanceRaw();
        engine::Application::isPlaying() && scenes && scenes->cacheStatePreload)
        engine::instantiate(*scenes->cacheStatePreload).setName(scenes->cacheStatePreload->name());
    // Booster messages change this group's speed during a match, so a new level puts it back to 1.
    setTimeScale("Map", 1);
    GroupManager::preloadIdle(24, 5);
    // With no plane collection there is nothing to build, and the level counts as set up at once.
    if (collectionPlayer)
        startRoutine(preloadAwake());
    else
        isInitDone = true;
}

void LevelManger::start() {
    PlayerEnviroment::clear();
}

void LevelManger::onEnable() {
    isPause_ = false;
    isFireAble_ = true;
    isMovingMap_ = true;
    Tools::VxEventManager::AddListener<DamageTakenEvent>(this);
    Tools::VxEventManager::AddListener<PickEvent>(this);
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    if (TopLayer* top = TopLayer::InstanceRaw()) top->sceneObject().setActive(!isMatching);
}

void LevelManger::onDisable() {
    // Without a top layer the application is closing: nothing to uncover, and dropping the pools is harmless.
    if (TopLayer* top = TopLayer::InstanceRaw(); top && !top->sceneObject().activeSelf())
        top->sceneObject().setActive(true);
    Tools::VxEventManager::RemoveListener<DamageTakenEvent>(this);
    Tools::VxEventManager::RemoveListener<PickEvent>(this);
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    // Drops the pools whose container is gone or is not marked to outlive the scene; the others
    // stay for the next level.
    ObjectPooler::poolManager.removeIf(
        [](const PoolerEntry& e) { return !e.container || !e.container->dontDestroyOnload; });
}

void LevelManger::onDestroy() {
    // The handlers go with the manager even where the disable step left them (no top layer).
    Tools::VxEventManager::RemoveListener<DamageTakenEvent>(this);
    Tools::VxEventManager::RemoveListener<PickEvent>(this);
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    Audio::SoundManager* sound = Audio::SoundManager::InstanceRaw();
    if (sound && GameManager::InstanceRaw() && !musicKey_.empty()) {
        sound->StopMusicGroupName(musicKey_, &sound->sceneObject(), 1);
        PlayerEnviroment::clear();
    }
    Tools::Singleton<LevelManger>::onDestroy();
}

// The match clock runs only while a match is on and not paused. After the start the countdown
// stays at 0 or below, so the match starts once for each `StartGame`.
void LevelManger::update() {
    if (!isInitDone) return;
    const float dt = engine::Time::deltaTime();
    if (startTime && !isPause_ && isMatching) currentTime += dt;
    if (currentDelayStartGame <= 0) return;
    currentDelayStartGame -= dt;
    if (currentDelayStartGame > 0) return;
    startMatch();
}

void LevelManger::startMatch() {
    isPlaying = true;
    startTime = true;
    // The flag goes up before the message is sent, so listeners find the match already running.
    IsMatching(true);
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("StartGame"));
    const auto& config = _infoLevel ? _infoLevel->InputConfig() : nullptr;
    if (!config) return;
    // Sends a trigger for each chosen item that is not active; the active ones went to the HUD's
    // item bar instead. Triggers are spaced by list position, so the item at index 3 fires after
    // 0.3 seconds even when earlier ones were skipped.
    for (std::size_t k = 0; k < config->itemUsed.size(); ++k) {
        ItemGame* item = config->itemUsed[k].get();
        if (!item || item->isActive) continue;
        InputButtonTrigger trigger(item->itemID, static_cast<int>(item->categoryItem), 0);
        startRoutine(delayAction(0.1f * static_cast<float>(k),
                                 [trigger] { Tools::VxEventManager::TriggerEvent(trigger); }));
    }
}

// ---- set-up
// ------------------------------------------------------------------------------------------------

void LevelManger::abandonSetUp(const std::string& why) {
    // Logs the reason, gives back the loading blocker if it is still held and returns to the menu
    // scene. It does not stop the set-up routine: the caller has to `co_return` right after it.
    engine::Log::error("The level cannot be set up: " + why);
    if (SceneManager* scenes = SceneManager::InstanceRaw()) {
        if (holdsBlocker_) scenes->loadingDirty(StateLoadingGame::PoolFirst);
        holdsBlocker_ = false;
        scenes->loadScene("Kestrova/Scene/variant/Main");
    }
}

// Ties an extra plane to the main one: it sits at the same position, is drawn with zero alpha, has
// its collider off and does not shoot by itself. Its weapon handler is listed with the main
// plane's handler. Only the skins are hidden, so the object and its components stay active.
void LevelManger::buildCompanion(Character& companion, Character& main) {
    auto& constraint = companion.sceneObject().addComponent<engine::PositionConstraint>();
    constraint.addSource({engine::Ref<engine::SceneObject>(&main.sceneObject()), 1});
    constraint.translationOffset = {};
    constraint.constraintActive = true;
    constraint.apply();
    for (auto* skin : companion.getComponentsInChildren<engine::SkeletonAnimation>(true)) skin->color.a = 0;
    for (auto* skin : companion.getComponentsInChildren<engine::SkeletonMecanim>(true)) skin->color.a = 0;
    if (CharacterHandleWeapon* own = companion.handleWeapon.get()) {
        if (main.handleWeapon) main.handleWeapon->anotherPlane.emplace_back(own);
        own->disableShoot = true;
    }
    if (auto* collider = companion.getComponent<engine::Collider>()) collider->setEnabled(false);
    if (auto* drag = companion.getComponent<DragObjectAOT>()) drag->MainTarget(&main.sceneObject());
}

// Makes one support plane and adds it to the main plane as a child. Returns null when the
// definition has no loaded model or the copy carries no character. The model must have been stored
// in `info.modelPlane` beforehand.
Character* LevelManger::buildSupport(PlaneInfo& info, std::shared_ptr<PlaneInfoConfig> config,
                                     Character& main, const char* slot, bool mirror) {
    Character* model = info.modelPlane.get();
    if (!model) return nullptr;
    auto& copy = engine::instantiate(model->sceneObject());
    Character* support = copy.getComponent<Character>();
    if (!support) return nullptr;
    support->setData(config);
    // The slot's local position is used as a plain offset: with the main plane at (0, -4) and a
    // slot at (1.5, -0.5), the support starts at (1.5, -4.5). Without the slot the offset stays
    // zero.
    engine::Vector2 offset;
    if (engine::Transform* point = main.transform().find(slot)) {
        const engine::Vector3 p = point->localPosition();
        offset = {p.x, p.y};
    } else {
        engine::Log::warning(std::string("The main plane has no \"") + slot + "\": its support flies at it");
    }
    // Where its follower keeps it, from the start.
    const engine::Vector3 at = main.transform().position();
    copy.transform().setPosition({at.x + offset.x, at.y + offset.y, at.z});
    if (auto* follower = copy.getComponent<FollowerMainPlayer>()) follower->OffsetSupportPlane(offset);
    // A scale of -1 on x flips the weapon left to right, so the two supports mirror each other.
    if (mirror) {
        // The mount of the first weapon of the first weapon group.
        engine::SceneObject* mount = nullptr;
        if (CharacterHandleWeapon* h = support->handleWeapon.get();
            h && !h->DatabaseWeapon.empty() && !h->DatabaseWeapon[0].weapons.empty())
            mount = h->DatabaseWeapon[0].weapons[0].AttachmentWeapon.get();
        if (mount)
            mount->transform().setLocalScale({-1, 1, 1});
        else
            engine::Log::warning("The second support plane has no weapon to mirror");
    }
    main.addChild(support);
    return support;
}

// The set-up, spread over several frames because it waits for the plane models. The main plane has
// to come first, since companions, supports, skills and the fly-in all refer to it. A failure that
// leaves no plane to fly goes through `abandonSetUp` and ends the routine; a missing companion or
// support is only logged.
engine::Routine LevelManger::preloadAwake() {
    historyMatch = HistoryMatchInfo();
    SceneManager* scenes = SceneManager::InstanceRaw();
    if (scenes) {
        // This has to be matched by exactly one `loadingDirty`. The flag records that the release
        // is still owed, so that both the normal end and an abandoned set-up can pay it, but not
        // twice.
        scenes->addloading(1);
        holdsBlocker_ = true;
    }
    GameManager* game = GameManager::InstanceRaw();
    if (game) game->scehduleUI = ScheduleUIMain::NONE;
    if (GUIManager* hud = GUIManager::InstanceRaw()) {
        hud->enableEnergy(false);
        hud->setBarBooster(0);
    }
    const int level = game ? game->choosedLevel : 0;
    const int hard = game ? game->choosedHard : 0;
    GameDatabase* database = GameDatabase::Instance();
    if (game && game->container) {
        std::shared_ptr<LevelInfoInstance> entry = game->container->getLevelInfo(level, hard);
        if (!entry->infos) entry->infos = std::make_shared<LevelInfo>();
        // Missions are taken from the database only when the entry has none yet, as fresh copies
        // with their progress at 0.
        if (entry->infos->missions.empty() && database)
            for (const auto& m : database->getMissionForLevel(level, hard)) {
                if (!m) continue;
                auto fresh = std::make_shared<MissionItemInstanced>(*m);
                fresh->process = 0;
                entry->infos->missions.push_back(std::move(fresh));
            }
        // The match writes score, kills and gold into this clone rather than into the container's
        // entry.
        _infoLevel = KestrovaSupport::CloneData(entry->infos);
    }
    // The event handlers use `_infoLevel` without a check, so it must not stay null.
    if (!_infoLevel) _infoLevel = std::make_shared<LevelInfo>();

    // The HUD's item bar: the chosen items with a button, counted by id in first-seen order.
    itemsInGame.clear();
    // A reference into `_infoLevel` that is read again for the start report after all the waits,
    // so `_infoLevel` must not be replaced while this routine runs.
    const auto& chosen = _infoLevel->InputConfig()->itemUsed;
    for (const auto& ref : chosen) {
        ItemGame* item = ref.get();
        if (!item || !item->isActive) continue;
        // Repeated ids share a row: items A, B, A give A with quantity 2 and then B with 1.
        auto it = std::find_if(itemsInGame.begin(), itemsInGame.end(),
                               [item](const auto& e) { return e->item && e->item->itemID == item->itemID; });
        if (it != itemsInGame.end())
            ++(*it)->quantity;
        else
            itemsInGame.push_back(std::make_shared<ItemGameInstanced>(ItemGameInstanced{ref, 1}));
    }
    if (BoxItemInGame* bar = BoxItemInGame::Instance()) {
        auto rows = std::make_shared<BoxItemInGame::List>();
        for (const auto& entry : itemsInGame) rows->Add(entry);
        bar->DataSource(rows);
    }

    const bool isFree = game && game->isFree;
    // Guided free play fixes both planes here, before the choices are read below.
    if (game && game->isFree && game->isGuide) {
        Tools::VexaAnalyticTool::LogEvent("FreeFirst");
        game->freePlaneChoose = "MainPlane5";
        game->freeSpPlaneChoose = "SpPlane4";
    }
    // The history needs this first life: pickups are added to the last one, and the starting
    // health is written to the first.
    HistoryDetailLifeInfo life;
    life.timeStart = CurrentSeconds();
    historyMatch.timeLifes.push_back(std::move(life));

    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    if (!record || record->planes.empty()) {
        abandonSetUp("the player record has no plane");
        co_return;
    }
    // The free choice counts only in free play and only when it is not empty; otherwise the
    // record's own selection is used. The support follows the same rule.
    const std::string mainChoice =
        isFree && !game->freePlaneChoose.empty() ? game->freePlaneChoose : record->selectedMainPlane;
    const std::string spChoice =
        isFree && !game->freeSpPlaneChoose.empty() ? game->freeSpPlaneChoose : record->selectedSupportPlane1;
    auto idOf = [](PlaneInfoConfig* c) -> std::string {
        PlaneInfo* info = c ? c->Info() : nullptr;
        return info ? info->itemID : std::string();
    };
    // The loop ends at the first match, so of two entries with the same id the earlier one flies.
    int selected = -1;
    for (std::size_t i = 0; i < record->planes.size() && selected < 0; ++i)
        if (idOf(record->planes[i].get()) == mainChoice) selected = static_cast<int>(i);
    // Staying at -1 is allowed here: the support then comes from the database further down.
    int selectedSp = -1;
    for (std::size_t i = 0; i < record->spPlanes.size() && selectedSp < 0; ++i)
        if (idOf(record->spPlanes[i].get()) == spChoice) selectedSp = static_cast<int>(i);
    if (selected < 0) {
        // Nothing matches the choice: the first plane of the record flies.
        engine::Log::warning("No plane of the record is \"" + mainChoice + "\": the first one flies");
        selected = 0;
    }

    // Puts the selected plane in front and keeps the order of the rest: with four planes and 2
    // selected, the order is 2, 0, 1, 3. Slot 0 is thus the main plane and exists before any
    // companion is attached to it.
    std::vector<std::size_t> order(record->planes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_partition(order.begin(), order.end(),
                          [selected](std::size_t i) { return static_cast<int>(i) == selected; });
    // Sized in advance with empty references, so that each plane can be written to its slot and a
    // failed load leaves a gap, closed after the loop.
    Players(std::vector<engine::Ref<Character>>(order.size()));
    const std::shared_ptr<PlaneInfoConfig> mainRecord = record->planes[static_cast<std::size_t>(selected)];
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        const std::shared_ptr<PlaneInfoConfig>& entry = record->planes[order[slot]];
        PlaneInfo* info = entry ? entry->Info() : nullptr;
        auto loaded = std::make_shared<engine::Ref<Character>>();
        auto done = std::make_shared<bool>(false);
        // An entry without a definition starts no load and is then treated like a model that
        // failed to load. Models load one after another, not side by side.
        if (info) {
            startRoutine(loadModel(info, loaded, done));
            co_await engine::waitUntil([d = done.get()] { return *d; });
        }
        Character* model = loaded->get();
        if (!model) {
            // Only the main plane is indispensable; a companion that cannot load is skipped.
            if (slot == 0) {
                abandonSetUp("the main plane \"" + idOf(entry.get()) + "\" cannot be loaded");
                co_return;
            }
            engine::Log::error("The plane \"" + idOf(entry.get()) + "\" cannot be loaded: left out");
            continue;
        }
        Character* plane = engine::instantiate(model->sceneObject()).getComponent<Character>();
        players[slot] = plane;
        if (collectionPlayer) collectionPlayer->players = engine::Array<engine::Ref<Character>>(players);
        if (auto* board = plane->getComponent<engine::graph::Blackboard>())
            board->setOrAdd("Main", engine::Ref<engine::SceneObject>(&plane->sceneObject()));
        // The main plane flies with the player's own record. Companions get a default
        // configuration at the main plane's level, whatever level their own entries have.
        std::shared_ptr<PlaneInfoConfig> config =
            slot == 0 ? mainRecord
                      : std::make_shared<PlaneInfoConfig>(
                            PlaneInfoConfig::CloneDefault(info, mainRecord->currentLevel));
        plane->setData(config);
        if (slot == 0) {
            if (GUIManager* hud = GUIManager::InstanceRaw()) hud->setIconPlane(info->iconGame.get());
        } else if (Character* main = players[0].get()) {
            buildCompanion(*plane, *main);
        }
    }
    // Companions that could not load leave no hole behind the main plane.
    std::vector<engine::Ref<Character>> built;
    for (auto& p : players)
        if (p) built.push_back(p);
    Players(std::move(built));
    Character* main = CurrentPlayer();
    if (!main) {
        abandonSetUp("no plane was built");
        co_return;
    }
    if (main->_health) main->_health->recordDamage = true;

    PlaneInfo* mainInfo = mainRecord->Info();
    skillInputs = convert(mainInfo->skills, main);
    startMatchInfo = StartGameInfo();
    for (const SkillInputData& s : skillInputs)
        startMatchInfo.levelSkillMain.push_back(s._info->CurrentLevelSkill());

    std::shared_ptr<PlaneInfoConfig> spConfig;
    if (selectedSp >= 0) spConfig = record->spPlanes[static_cast<std::size_t>(selectedSp)];
    // A support that is not in the record, or is there at level 0, flies with a default
    // configuration made from the database item of the same id. If there is no such item either,
    // the level runs without supports.
    if (!spConfig || spConfig->currentLevel == 0) {
        spConfig = nullptr;
        if (database)
            if (auto all = database->getAllItem(CategoryItem::SP_PLANE))
                for (BaseItemGame* item : *all)
                    if (auto* sp = dynamic_cast<PlaneInfo*>(item); sp && sp->itemID == spChoice)
                        spConfig = std::make_shared<SupportPlaneInfoConfig>(
                            SupportPlaneInfoConfig::CloneDefaultSp(sp));
    }
    supportPlanes.clear();
    if (PlaneInfo* spInfo = spConfig ? spConfig->Info() : nullptr) {
        // The loaded model is kept in the definition, where `buildSupport` reads it, so the load
        // is skipped when one is already there.
        if (!spInfo->modelPlane) {
            auto loaded = std::make_shared<engine::Ref<Character>>();
            auto done = std::make_shared<bool>(false);
            startRoutine(loadModel(spInfo, loaded, done));
            co_await engine::waitUntil([d = done.get()] { return *d; });
            spInfo->modelPlane = loaded->get();
        }
        if (!spInfo->modelPlane)
            engine::Log::error("The support plane \"" + spInfo->itemID + "\" cannot be loaded");
        // Both supports share one configuration, so the report takes the skill levels of the first
        // only, while the skill bar gets the rows of both.
        for (int k = 0; k < 2 && spInfo->modelPlane; ++k) {
            Character* support = buildSupport(*spInfo, spConfig, *main, k == 0 ? "slot1" : "slot2", k == 1);
            if (!support) break;
            supportPlanes.emplace_back(support);
            PlaneInfo* own = support->_info ? support->_info->Info() : spInfo;
            std::vector<SkillInputData> rows = convert(own->skills, support);
            if (k == 0)
                for (const SkillInputData& s : rows)
                    startMatchInfo.levelSkillSp.push_back(s._info->CurrentLevelSkill());
            skillInputs.insert(skillInputs.end(), rows.begin(), rows.end());
        }
    }

    // Handed over only now, when the rows of the main plane and of the supports are complete.
    if (SkillContainer* bar = SkillContainer::Instance()) bar->DataSource(skillInputs);

    engine::graph::Blackboard::global("Global").setOrAdd("Main", engine::Ref<Character>(main));
    if (auto* board = blackboard()) board->setOrAdd("Main", engine::Ref<Character>(main));

    if (startPoint) {
        // The supports are moved by the same difference: if the main plane goes from (0, 0) to (0,
        // -6), each support drops by 6 and the formation holds.
        const engine::Vector3 from = main->transform().position(), to = startPoint->transform().position();
        main->transform().setPosition(to);
        // The supports come along until their followers take them over.
        for (auto& support : supportPlanes)
            if (support) support->transform().setPosition(support->transform().position() + (to - from));
    }
    // Without an end point the fly-in ends where the plane already stands.
    const engine::Vector3 end = endPoint ? endPoint->transform().position() : main->transform().position();
    engine::Ref<Character> flying(main);
    // Half a second of waiting and one second of flight put the "Start" trigger at 1.5 seconds.
    // The plane may be gone by then, so the callback checks its reference first.
    engine::Sequence& intro = engine::Tweens::sequence();
    intro.appendInterval(0.5f);
    intro.append(engine::Tweens::move(main->transform(), end, 1).setEase(engine::Ease::OutExpo));
    intro.appendCallback([flying] {
        if (Character* c = flying.get()) c->SetTrigger("Start");
    });
    intro.setTarget(main->sceneObject());

    // After free play has built its planes, the cached selections are written back to the record,
    // each only if there is one, and the game is saved.
    if (isFree) {
        // Copies: the setters write the caches they are read from.
        const std::optional<std::string> cachedMain = record->CacheSelectedMainPlane();
        const std::optional<std::string> support = record->CacheSelectedSpPlane();
        if (cachedMain) record->SelectedMainPlane(*cachedMain);
        if (support) record->SelectedSupportPlane1(*support);
        game->SaveGame();
    }

    // Raised before the HUD is told, so that a countdown started from there can already run.
    isInitDone = true;
    if (GUIManager* hud = GUIManager::InstanceRaw()) hud->initLevelDone();
    if (scenes && holdsBlocker_) {
        holdsBlocker_ = false;
        scenes->loadingDirty(StateLoadingGame::PoolFirst);
    }
    if (main->_health) historyMatch.timeLifes.front().startHeath = main->_health->currentHealth;

    startMatchInfo.selectedMainPlane = record->selectedMainPlane;
    // A selection that the record does not hold leaves the level in the report at its default.
    if (auto p = record->getPlane(record->selectedMainPlane)) startMatchInfo.levelMain = p->currentLevel;
    startMatchInfo.selectedSupport = record->selectedSupportPlane1;
    if (auto p = record->getSPPlane(record->selectedSupportPlane1))
        startMatchInfo.levelMainSp = p->currentLevel;
    startMatchInfo.IsFreePlay = isFree;
    // Lists every chosen item, active or not, and repeats duplicates, unlike the merged rows of
    // the item bar.
    for (const auto& ref : chosen)
        if (ItemGame* item = ref.get()) startMatchInfo.usedItem.push_back(item->itemID);
    startMatchInfo.level = level;
    startMatchInfo.mode = hard;
    sendStartReport();
}

void LevelManger::sendStartReport() {
    // The reply can arrive after the level is gone, so the callback holds a checked reference
    // instead of `this`.
    engine::Ref<LevelManger> self(this);
    Tools::VexaAnalyticTool::LogEventQueue("StartGame",
                                           [self](bool success, std::string data) {
                                               LevelManger* level = self.get();
                                               if (!level || !success) return;
                                               // A reply that is not JSON, or names no match, leaves the id
                                               // unset.
                                               if (auto id = matchIdOfReply(data))
                                                   level->startMatchInfo.matchID = *id;
                                           },
                                           5, {"Data", toJsonText(startMatchInfo)});
}

// ---- events
// ------------------------------------------------------------------------------------------------

void LevelManger::OnVxEvent(DamageTakenEvent e) {
    Character* affected = e.AffectedCharacter;
    if (!affected) return;
    Character* current = CurrentPlayer();
    // Score is given only for enemies brought down by the current plane itself, while the kill
    // count below takes any registered enemy, whoever dealt the damage.
    if (e.CurrentHealth <= 0) {
        if (current && e.Instigator == &current->sceneObject() && affected->mainInfo) {
            // Once a boss has fallen to it, the plane can no longer be hurt by what is still
            // flying.
            if (affected->mainInfo->isBoss && current->_health) current->_health->invulnerable = true;
            _infoLevel->score += affected->mainInfo->score;
        }
        engine::SceneObject* object = &affected->sceneObject();
        auto it = std::find_if(bornEnemy.begin(), bornEnemy.end(),
                               [object](const auto& r) { return r.get() == object; });
        // Removing the entry makes each registered enemy count once, even if a second event
        // reports it at zero health.
        if (it != bornEnemy.end()) {
            // Order is kept for the result's count only; the last entry fills the hole.
            *it = std::move(bornEnemy.back());
            bornEnemy.pop_back();
            ++_infoLevel->enemyKill;
            if (GameManager* game = GameManager::InstanceRaw())
                if (GameDataBaseInstance* record = game->Database()) {
                    record->getCollectionInfo(true)->addQuantityDestroyEnemy(1, affected->enemyType);
                    record->getCollectionInfo(false)->addQuantityDestroyEnemy(1, affected->enemyType);
                }
        }
    }
    // From here on only the current plane matters, and only when the event names an instigator.
    if (!e.Instigator || affected != current) return;
    GUIManager* hud = GUIManager::InstanceRaw();
    if (hud) {
        // Damage from others shows the danger effect. When the plane itself is the instigator, a
        // rise in health shows the heal effect and a loss shows neither.
        if (e.Instigator != &affected->sceneObject())
            hud->showDangerEffect();
        else if (e.CurrentHealth > e.PreviousHealth)
            hud->showHealEffect();
        hud->setHealthMainPlane(static_cast<int>(e.CurrentHealth),
                                affected->_health ? affected->_health->MaxiumHealth : 0);
    }
    // The message comes back to this class's own message handler, which ends the match.
    if (e.CurrentHealth <= 0) Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("LoseGame"));
}

void LevelManger::OnVxEvent(PickEvent e) {
    Character* current = CurrentPlayer();
    if (!current || e._owner != &current->sceneObject()) return;
    if (e._nameItem == "Coin") {
        // The pickup factor is cut to a whole number before it multiplies: a coin worth 12 with a
        // factor of 2.5 adds 12 * 2 = 24.
        _infoLevel->goldTaken += CurrentRateCoin() * static_cast<int>(current->getFactorWithItem("Coin"));
        if (GUIManager* hud = GUIManager::InstanceRaw()) hud->setGoldScore(_infoLevel->goldTaken);
        return;
    }
    if (historyMatch.timeLifes.empty()) return;
    // Everything except coins goes into the history of the current life with the time it was
    // picked up.
    historyMatch.timeLifes.back().eatedItems.push_back({e._nameItem, CurrentSeconds()});
}

void LevelManger::OnVxEvent(MessageGamePlayEvent e) {
    const std::string& m = e._message;
    if (m == "WinGame") {
        if (GameManager* game = GameManager::InstanceRaw())
            if (GameDataBaseInstance* record = game->Database()) {
                auto energy = record->getComonItem("Energy");
                energy->Quantity(energy->Quantity() + 1);
            }
        if (auto* board = blackboard()) board->setOrAdd("isWin", true);
        // A win stops the clock by its own flag as well as by the match flag, so raising the match
        // flag again would not restart it.
        startTime = false;
        IsMatching(false);
        engine::Time::setTimeScale(1);
        if (GUIManager* hud = GUIManager::InstanceRaw()) hud->stopDrag();
    } else if (m == "LoseGame") {
        IsMatching(false);
        if (auto* board = blackboard()) board->setOrAdd("isWin", false);
        // The clock stands still through the match flag only, so that a revive's flag lets it run again.
    } else if (startsWith(m, "Result")) {
        setTimeScale("Global", 0);
    } else if (startsWith(m, "ChangeBooster")) {
        Character* current = CurrentPlayer();
        if (!current || e._objects.size() < 2) return;
        engine::SceneObject* addressee = nullptr;
        // The addressee may arrive as a raw pointer or as a reference. The pointer form of
        // `any_cast` gives null on another type instead of throwing, so both can be tried, and
        // messages meant for another object are ignored.
        if (auto* o = std::any_cast<engine::SceneObject*>(&e._objects[0])) addressee = *o;
        if (auto* r = std::any_cast<engine::Ref<engine::SceneObject>>(&e._objects[0])) addressee = r->get();
        if (addressee != &current->sceneObject()) return;
        const int* booster = std::any_cast<int>(&e._objects[1]);
        if (!booster) return;
        if (GUIManager* hud = GUIManager::InstanceRaw()) hud->setBarBooster(*booster);
        // Each booster step adds a tenth to the map's speed: 3 gives 1.3, and 0 brings it back to
        // 1.
        setTimeScale("Map", 1 + 0.1f * static_cast<float>(*booster));
    }
}

void registerLevelMangerTypes() {
    // The static initialiser runs once, so repeated calls do not define the types again. The
    // strings are the names the fields are registered under; renaming a member in code leaves them
    // as they are.
    static bool done = [] {
        using namespace engine::serial;
        // The level scenes carry their time groups.
        define<Timer::TimeKeeper>("VexaEngine::Timer::TimeKeeper")
            .field("timerGroup", &Timer::TimeKeeper::timerGroup);
        define<Timer::TimeController>("VexaEngine::Timer::TimeController")
            .field("nameGroup", &Timer::TimeController::nameGroup)
            .field("_parent", &Timer::TimeController::_parent);
        define<LevelManger>("VexaEngine::Space::LevelManger")
            .field("startPoint", &LevelManger::startPoint)
            .field("endPoint", &LevelManger::endPoint)
            .field("delayStartGame", &LevelManger::delayStartGame)
            .field("mainPlayCamera", &LevelManger::mainPlayCamera)
            .field("collectionPlayer", &LevelManger::collectionPlayer);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
