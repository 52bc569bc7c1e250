/*
 * Runs one wave of enemies. Assigning the wave's state spawns its enemies or adopts those already
 * placed, puts each row under a moving leader and deals the loot. From then on members that leave
 * arrive through detachElement and rows that end through onComplete, and both add to the wave's
 * completion count. Once the wave is complete the runner switches itself off, either at once or
 * after the last survivor has gone. Leaders are kept for reuse, and whether one is free is read
 * from its active flag alone.
 */
#include "level/group_manager.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "combat/character.h"
#include "combat/health.h"
#include "core/load_assets.h"
#include "core/math_extends.h"
#include "core/object_pooler.h"
#include "engine/render/renderer.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "level/ai_machine.h"
#include "level/dop_item.h"
#include "level/level_manger.h"
#include "level/level_state_manager.h"
#include "level/moving_leader.h"
#include "level/orvelline_ulities.h"
#include "level/player_enviroment.h"
#include "level/pool_enviroments.h"
#include "presentation/actions/root_motion_controller.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
using Facing = ::TranformExtension::FacingDirection;

// The time element of an object in the named group, added when the object has none.
void joinTimeGroup(engine::SceneObject& o, const char* group, int offset = 0) {
    auto* element = o.getComponent<Timer::TimeControllerElement>();
    if (!element) element = &o.addComponent<Timer::TimeControllerElement>();
    if (auto* keeper = Timer::TimeKeeper::InstanceRaw())
        element->_groupName = keeper->getTimeLineIndex(group) + offset;
}

// Erases the first reference to `item` and leaves the list alone when there is none.
template <class T>
void eraseRef(std::vector<engine::Ref<T>>& list, const T* item) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.get() == item; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

DictionnaryGroupManager::DictionnaryGroupManager(MovingLeader* pLeader,
                                                 std::vector<engine::Ref<GroupElement>> pElements)
    : leader(pLeader), elements(std::move(pElements)) {}

// Copies the setup only. The wave state, the counters and the listener flag are not carried over;
// the copy subscribes in its own onEnable.
GroupManager::GroupManager(const GroupManager& o)
    : TimeControlBehavior(o), isManual(o.isManual), elements(o.elements), leaderGroup(o.leaderGroup) {}

GroupManager::~GroupManager() {
    // onDisable clears the flag, so this unsubscribes only a runner destroyed while still
    // listening.
    if (listening_) Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

void GroupManager::awake() {
    // A runner the level made idle already keeps its own time group.
    if (!getComponent<Timer::TimeControllerElement>()) joinTimeGroup(sceneObject(), "Enemies");
    // May still be null here; initState looks again and adds a brain if there is none.
    mAi = getComponent<AIMachine>();
}

// Readies a reused runner. ParentState does not reset completeAndWating, so a runner that waited
// for survivors depends on being enabled again before its next wave.
void GroupManager::onEnable() {
    countDetach = 0;
    completeAndWating = false;
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    listening_ = true;
}

void GroupManager::onDisable() {
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    listening_ = false;
}

bool GroupManager::isValidateShow() const {
    return isManual || engine::Application::isPlaying();
}

// Starts a wave, or with null just clears the counters and members. A manual wave keeps
// leaderGroup, because its rows are already set up there and initState reads them.
void GroupManager::ParentState(std::shared_ptr<LevelState> state) {
    _parentState = std::move(state);
    countDetach = 0;
    indexQueue = 0;
    waitingSurvivors_ = goneWhileWaiting_ = missing_ = 0;
    elements.clear();
    if (!_parentState) return;
    if (!_parentState->isManual) leaderGroup.clear();
    // The order matters: initState yields the rows and counts missing enemies, initMove fills
    // `elements` from the rows, and initLoot picks its carriers from `elements`.
    initMove(initState());
    initLoot();
    LevelState& wave = *_parentState;
    // Enemies that could not be had count as finished, so the wave can still complete.
    if (missing_ > 0) wave.TotalComplete(wave.totalComplete + missing_);
    // A wave without movement steps has nothing to walk: its rows end at once.
    if (wave.moveInfos.empty()) {
        // The leaders are copied out first, so the loop does not depend on leaderGroup while rows
        // end. The activeSelf test stops further calls once one of them has switched the runner
        // off.
        std::vector<engine::Ref<MovingLeader>> rows;
        for (auto& row : leaderGroup) rows.push_back(row.leader);
        for (auto& l : rows)
            if (MovingLeader* leader = l.get(); leader && sceneObject().activeSelf()) onComplete(leader);
    } else if (elements.empty() && wave.isComplete && !isManual) {
        detachAllChild();
        sceneObject().setActive(false);
    }
}

// Picks the template for one enemy. RandomForAll draws on the first call and keeps the result in
// indexQueue, which later calls read through the last branch. With three templates, Queue yields
// 0, 1, 2, 0. Returns null when there are no templates or nothing could be loaded.
engine::SceneObject* GroupManager::randomInFlagEnemy(
    const std::vector<std::string>& paths, const std::vector<engine::Ref<engine::SceneObject>>& templates,
    TypeSpawn typeSpawn, bool isFirst) {
    const int count = static_cast<int>(templates.size());
    if (count == 0) return nullptr;
    int index = 0;
    if (typeSpawn == TypeSpawn::RandomForAll && isFirst) {
        index = indexQueue = engine::Random::range(0, count);
    } else if (typeSpawn == TypeSpawn::Random) {
        index = engine::Random::range(0, count);
    } else {
        // Past the last template a queue starts again at the first.
        index = indexQueue % count;
    }
    engine::SceneObject* picked = templates[static_cast<std::size_t>(index)].get();
    // Paths stand in only when the lists are equally long, since Queue and RandomForAll use the
    // template's own index for them.
    if (!picked && paths.size() == templates.size()) {
        const int pathIndex = typeSpawn == TypeSpawn::Random
                                  ? engine::Random::range(0, static_cast<int>(paths.size()))
                                  : indexQueue % count;
        picked =
            Tools::LoadAssets::loadAssetPath<engine::SceneObject>(paths[static_cast<std::size_t>(pathIndex)]);
    }
    // Advances even when nothing was found, so one empty slot does not hold up the queue.
    if (typeSpawn == TypeSpawn::Queue) ++indexQueue;
    return picked;
}

// Gathers the wave's objects row by row and hands them to the brain. Manual waves use the members
// already in leaderGroup; others are taken from the pool. Needs _parentState to be set, which
// ParentState checks first.
std::vector<std::vector<engine::SceneObject*>> GroupManager::initState() {
    LevelState& wave = *_parentState;
    if (!mAi) mAi = getComponent<AIMachine>();
    if (!mAi) mAi = &sceneObject().addComponent<AIMachine>();
    AIMachine* brain = mAi.get();
    // A reused runner's brain must not pick an earlier wave's survivor to shoot.
    if (brain) brain->clearElements();
    FormationInfo& format = wave.formatInfo;
    Tools::OrvellineUlities::PointRows points =
        Tools::OrvellineUlities::getPointFormat(format, format.quantity);
    // Rows stay apart only if some movement step has a row delay. Otherwise they merge and one
    // leader carries them all: rows of 3, 3 and 2 points become one row of 8.
    const bool keepRows = std::any_of(wave.moveInfos.begin(), wave.moveInfos.end(),
                                      [](const MoveInfo& m) { return m.RowDelay != 0; });
    if (!keepRows && points.size() > 1) {
        std::vector<engine::Vector2> joined;
        for (auto& row : points) joined.insert(joined.end(), row.begin(), row.end());
        points = {std::move(joined)};
    }
    LevelManger* level = LevelManger::InstanceRaw();
    std::vector<std::vector<engine::SceneObject*>> rows;
    if (wave.isManual) {
        int total = 0;
        for (auto& row : leaderGroup) {
            // A row gets its entry even when it has no members, so that row numbers still match
            // leaderGroup in initMove.
            auto& objects = rows.emplace_back();
            for (auto& m : row.elements) {
                GroupElement* member = m.get();
                if (!member) continue;
                if (auto* ai = member->getComponent<AIElement>(); ai && brain) brain->addElement(ai);
                if (level) level->addBornEnemy(&member->sceneObject());
                objects.push_back(&member->sceneObject());
                ++total;
            }
        }
        // Replaced by the number of members actually found, because DestroyAll compares deaths
        // with this quantity.
        format.quantity = total;
        if (brain) {
            brain->setInfoAIMachine(wave.attackInfo);
            brain->ParentState(_parentState);
        }
        return rows;
    }
    EnemyEnviroment* pool = EnemyEnviroment::Instance();
    std::vector<engine::SceneObject*> spawned;
    // A negative quantity would turn into a huge size when cast, hence the floor of 0.
    spawned.reserve(static_cast<std::size_t>(std::max(0, format.quantity)));
    for (int k = 0; k < format.quantity; ++k) {
        engine::SceneObject* pTemplate =
            randomInFlagEnemy(format.pathEnemies, format.templateEnemies, format.typeSpawn, k == 0);
        engine::SceneObject* enemy = pTemplate && pool ? pool->getEnemyFromPool(pTemplate) : nullptr;
        if (!enemy || !enemy->getComponent<GroupElement>()) {
            engine::Log::warning("GroupManager: wave '" + wave.nameState + "' is one enemy short (" +
                                 (pTemplate ? "the pool gave none for '" + pTemplate->name() + "'"
                                            : std::string("no template to pick")) +
                                 "); it counts as finished");
            ++missing_;
            continue;
        }
        enemy->transform().setPosition({999, 999, 0});
        if (level) level->addBornEnemy(enemy);
        // Reviving shows the enemy (far out), so the pool hands out another instance for the next one.
        if (Health* h = enemy->getComponent<Health>()) h->Revive();
        if (!enemy->activeSelf()) enemy->setActive(true);
        ::TranformExtension::RotationDirect2D(enemy->transform(), format.directionStart, Facing::UP);
        spawned.push_back(enemy);
        if (auto* ai = enemy->getComponent<AIElement>(); ai && brain) brain->addElement(ai);
    }
    if (brain) {
        brain->setInfoAIMachine(wave.attackInfo);
        brain->ParentState(_parentState);
    }
    return Tools::OrvellineUlities::changeFormatArray(spawned, points, false);
}

// Builds spare leaders and runners ahead of time. They are made inactive because takeLeader treats
// an inactive leader as free.
void GroupManager::preloadIdle(int pLeaders, int pRunners) {
    for (int i = 0; i < pLeaders; ++i) {
        auto& o = engine::SceneObject::create("leader");
        o.setActive(false);
        joinTimeGroup(o, "Enemies");
        o.addComponent<RootMotionController>();
        leaders.emplace_back(&o.addComponent<MovingLeader>());
    }
    for (int i = 0; i < pRunners; ++i) {
        auto& o = engine::SceneObject::create("manager");
        o.setActive(false);
        // Joined before GroupManager is added, so that awake finds a time element and does not
        // replace this group, one past "Enemies", with "Enemies" itself.
        joinTimeGroup(o, "Enemies", 1);
        auto& runner = o.addComponent<GroupManager>();
        o.addComponent<AIMachine>();
        managers.emplace_back(&runner);
    }
}

// Returns an active leader, reusing a free one where possible. The list is walked from the back so
// that erasing dead references does not disturb the entries still to be visited.
MovingLeader* GroupManager::takeLeader() {
    for (std::size_t i = leaders.size(); i-- > 0;) {
        MovingLeader* l = leaders[i].get();
        if (!l) {
            leaders.erase(leaders.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (l->sceneObject().activeSelf()) continue;
        l->sceneObject().setActive(true);
        return l;
    }
    MovingLeader* made = nullptr;
    GameManager* game = GameManager::InstanceRaw();
    if (MovingLeader* t = game ? game->leaderTemplate.get() : nullptr) {
        made = &engine::instantiate(*t);
        // Must be active whatever the template's state is, or the next row would be handed the
        // same leader as free.
        made->sceneObject().setActive(true);
    } else {
        // Without a template the leader is built as the level builds its idle ones.
        auto& o = engine::SceneObject::create("leader");
        joinTimeGroup(o, "Enemies");
        o.addComponent<RootMotionController>();
        made = &o.addComponent<MovingLeader>();
    }
    // Listed like the preloaded ones, so it can be reused once detachAllChild switches it off.
    leaders.emplace_back(made);
    return made;
}

// Puts each row under a leader at the wave's start position, resets its members for the new wave
// and starts the first movement step. Members end up both in their leader's list and in the
// runner's `elements`.
void GroupManager::initMove(const std::vector<std::vector<engine::SceneObject*>>& rows) {
    LevelState& wave = *_parentState;
    const FormationInfo& format = wave.formatInfo;
    int running = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        MovingLeader* leader = nullptr;
        if (wave.isManual) {
            if (r < leaderGroup.size()) leader = leaderGroup[r].leader.get();
            if (!leader) continue;
        } else {
            leader = takeLeader();
        }
        engine::SceneObject& lo = leader->sceneObject();
        lo.setName("leader");
        lo.transform().setParent(&transform(), false);
        ::TranformExtension::RotationDirect2D(lo.transform(), format.directionStart, Facing::DOWN);
        leader->_manager = this;
        lo.transform().setLocalPosition({format.startSpawnPos.x, format.startSpawnPos.y, 0});
        // The first turn is taken from where the row starts, not from the runner's origin.
        leader->oldPos = format.startSpawnPos;
        // A reused leader may still list members from an earlier wave. Their anchor is cleared
        // only if it still points to this leader, so a member that has since joined another keeps
        // its new one.
        for (int i = 0; i < leader->elements.Count(); ++i)
            if (GroupElement* m = leader->elements[i].get(); m && m->objectAnchor.get() == leader)
                m->objectAnchor = nullptr;
        leader->elements.Clear();

        std::vector<engine::Ref<GroupElement>> members;
        for (engine::SceneObject* o : rows[r]) {
            GroupElement* member = o ? o->getComponent<GroupElement>() : nullptr;
            if (!member) continue;
            member->_parentGroup = this;
            // Numbering runs on across rows: rows of 3 and 2 members get 0 to 2 and 3 to 4.
            member->indexInGroup = running++;
            engine::Vector3 p = o->transform().localPosition();
            // Shifts the member by the same start as its leader: from (1, 0) with a start of (0,
            // 3) it goes to (1, 3).
            o->transform().setLocalPosition({p.x + format.startSpawnPos.x, p.y + format.startSpawnPos.y, 0});
            if (Character* c = o->getComponent<Character>()) {
                c->changeState(StateCharacter::Birth);
                // Only a renderer at order 0 is raised to 1; any other order is kept.
                if (engine::SceneObject* model = c->modelObject.get())
                    if (auto* renderer = model->getComponent<engine::Renderer>();
                        renderer && renderer->sortingOrder == 0)
                        renderer->sortingOrder = 1;
            }
            o->setActive(true);
            member->setAnchor(leader);
            member->sortImediately();
            members.emplace_back(member);
        }
        for (auto& m : members) {
            leader->elements.Add(m);
            elements.push_back(m);
        }
        leader->_parentState = _parentState;
        // A manual wave's rows are already in leaderGroup, so adding them would list them twice.
        if (!wave.isManual) leaderGroup.emplace_back(leader, members);
        // Started last, when the leader has its members, its wave and its entry in leaderGroup.
        // Waves without steps are ended by ParentState instead.
        if (!wave.moveInfos.empty()) leader->setInfoMove(wave.moveInfos[0], static_cast<int>(r));
    }
}

// Deals one random item of the entry to the member, and returns false if the item's cap is used
// up. The entry must have items, which initLoot checks. A refused item is not replaced by another
// draw.
bool GroupManager::dealDrop(const LootInfo& entry, GroupElement* member) {
    PickAbleItem* item =
        entry.items[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(entry.items.size())))]
            .get();
    LevelStateManager* table = LevelStateManager::Instance();
    if (table) {
        for (const LimitLootInfo& cap : table->limitModule) {
            if (cap.item.get() != item) continue;
            // Counts what the level's table has recorded so far, not just this wave: with a cap of
            // 2 the third deal is refused. Only the first cap listed for an item applies.
            const auto dealt =
                std::count_if(table->itemDroped.begin(), table->itemDroped.end(),
                              [&](const engine::Ref<PickAbleItem>& r) { return r.get() == item; });
            if (dealt >= cap.quantity) return false;
            break;
        }
        table->itemDroped.emplace_back(item);
    }
    if (DopItem* carrier = member ? member->getComponent<DopItem>() : nullptr)
        carrier->itemDropOnDeath.emplace_back(item);
    return true;
}

// Group entries roll once for the wave and scatter their drops over random members; SelfEmiter
// entries roll separately for each member.
void GroupManager::initLoot() {
    LevelState& wave = *_parentState;
    auto dealable = [&](const LootInfo& entry) {
        if (!entry.items.empty()) return true;
        engine::Log::warning("GroupManager: a loot entry of wave '" + wave.nameState +
                             "' has no items; skipped");
        return false;
    };
    for (const LootInfo& entry : wave.lootItems) {
        if (entry.baseLoot != AIBaseType::Group || !dealable(entry)) continue;
        // percent is a fraction: 0.25 passes about one roll in four, and 0 never passes because a
        // roll of 0 already fails.
        if (engine::Random::range(0.0f, 1.0f) >= entry.percent) continue;
        // The integer range leaves out its upper end, as its use for indexes above requires, so a
        // range of (1, 3) deals 1 or 2.
        const int n = engine::Random::range(static_cast<int>(entry.dropCountRange.x),
                                            static_cast<int>(entry.dropCountRange.y));
        for (int i = 0; i < n && !elements.empty(); ++i) {
            // Drawn anew for each drop, so one member can carry several. The loop's empty check
            // keeps this index valid.
            GroupElement* member = elements[static_cast<std::size_t>(
                                                engine::Random::range(0, static_cast<int>(elements.size())))]
                                       .get();
            dealDrop(entry, member);
        }
    }
    for (auto& m : elements)
        for (const LootInfo& entry : wave.lootItems) {
            if (entry.baseLoot != AIBaseType::SelfEmiter || !dealable(entry)) continue;
            if (engine::Random::range(0.0f, 1.0f) >= entry.percent) continue;
            const int n = engine::Random::range(static_cast<int>(entry.dropCountRange.x),
                                                static_cast<int>(entry.dropCountRange.y));
            for (int i = 0; i < n; ++i) dealDrop(entry, m.get());
        }
}

void GroupManager::OnVxEvent(MessageGamePlayEvent e) {
    for (std::size_t i = leaderGroup.size(); i-- > 0;) {
        // A leader's reaction may shorten leaderGroup, so the index is checked again on every
        // pass.
        if (i >= leaderGroup.size()) continue;
        if (MovingLeader* leader = leaderGroup[i].leader.get()) leader->OnVxEvent(e);
    }
}

// Takes in a member that has left. Before the wave's end it counts as finished and as a death, and
// may move its leader on; while the runner waits for survivors it only counts towards closing.
void GroupManager::detachElement(GroupElement* member) {
    ++countDetach;
    if (!_parentState || !member) return;
    LevelState& wave = *_parentState;
    if (completeAndWating) {
        if (++goneWhileWaiting_ >= waitingSurvivors_) finishWaiting();
        return;
    }
    wave.TotalComplete(wave.totalComplete + 1);
    eraseRef(elements, member);
    MovingLeader* leader = member->objectAnchor.get();
    // Taken off the leader as well, because onComplete adds whatever is still on that list to the
    // same total.
    if (leader) leader->elements.Remove(engine::Ref<GroupElement>(member));
    ++wave.totalDeath;
    // Leaders are reused, so one that now belongs to another runner must not be stepped from here.
    if (!leader || leader->_manager.get() != this) return;
    for (std::size_t i = 0; i < leader->_moveInfo.conditionComplete.size(); ++i) {
        // Copied, and the size read again on each pass, because nextStep can change the leader's
        // move info during the loop. With destroyQuantity 3, the wave's third death meets the
        // condition.
        const ConditionEndMoveInfo c = leader->_moveInfo.conditionComplete[i];
        const bool met =
            (c.condition == ConditionEndMoveType::DestroyAll &&
             wave.totalDeath >= wave.formatInfo.quantity) ||
            (c.condition == ConditionEndMoveType::DestroyQuantity && wave.totalDeath >= c.destroyQuantity);
        if (met) leader->nextStep();
    }
}

// Ends one leader's row. The wave closes only when its completion count says so, so earlier rows
// return after adding their share.
void GroupManager::onComplete(MovingLeader* leader) {
    if (!leader || !_parentState) return;
    LevelState& wave = *_parentState;
    const int survivors = leader->elements.Count();
    if (wave._completeAction == CompleteAction::DestroyLeft) {
        // Collected first, since a member that leaves can be removed from leader->elements by
        // detachElement during the loop.
        std::vector<engine::Ref<GroupElement>> left;
        for (int i = 0; i < leader->elements.Count(); ++i) left.push_back(leader->elements[i]);
        for (auto& m : left)
            if (GroupElement* member = m.get()) {
                member->sceneObject().setActive(false);
                if (Character* c = member->getComponent<Character>()) c->changeState(StateCharacter::Death);
            }
    }
    // Members still with the leader join those counted earlier: in a row of five with two already
    // gone, 3 is added to the 2.
    wave.TotalComplete(wave.totalComplete + survivors);
    if (!wave.isComplete) return;
    if (wave.isManual) {
        // The leaders stay attached, because ParentState takes a manual wave's rows from
        // leaderGroup again.
        sceneObject().setActive(false);
        return;
    }
    if (wave._completeAction == CompleteAction::DestroyLeft) {
        detachAllChild();
        sceneObject().setActive(false);
        return;
    }
    // A further call while waiting must not restart the survivor count.
    if (completeAndWating) return;
    completeAndWating = true;
    // The runner is done once every survivor counted here has gone; deaths before the end do not count.
    goneWhileWaiting_ = waitingSurvivors_ = 0;
    // Members not active in the scene are left out. With three counted, the third detachElement
    // call closes the runner.
    for (auto& m : elements)
        if (GroupElement* member = m.get(); member && member->sceneObject().activeInHierarchy())
            ++waitingSurvivors_;
    if (waitingSurvivors_ == 0) finishWaiting();
}

void GroupManager::finishWaiting() {
    detachAllChild();
    sceneObject().setActive(false);
}

// Releases the leaders. Switching one off is what lets takeLeader hand it out again; leaderGroup
// itself stays filled until ParentState clears it for the next wave.
void GroupManager::detachAllChild() {
    for (auto& row : leaderGroup) {
        MovingLeader* leader = row.leader.get();
        if (!leader) continue;
        if (leader->sceneObject().activeSelf()) leader->transform().setParent(nullptr, false);
        leader->sceneObject().setActive(false);
    }
}

// Drops the cached leaders and runners, resets what the scene manager, player pool and sound
// manager hold for the game, and switches off every live object in the registered pools.
void GroupManager::clearCache() {
    leaders.clear();
    managers.clear();
    SceneManager* scenes = SceneManager::InstanceRaw();
    if (scenes) scenes->ResetGame();
    PlayerEnviroment::eviromentInstant.clear();
    Audio::SoundManager::PoolInGameAudios.clear();
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->stopAllRoutines();
    // In-game mode on the top layer is left as it is while the current scene is a level.
    if (!scenes || !SceneManager::isLevelScene(scenes->currentScene))
        if (TopLayer* top = TopLayer::InstanceRaw()) top->inGame(false);
    // Collected first: what a deactivated object does on its way out may change the registry.
    std::vector<engine::Ref<engine::SceneObject>> live;
    ObjectPooler::poolManager.forEach([&](const PoolerEntry& entry) {
        if (!entry.key || !entry.container) return;
        for (auto& pooled : entry.container->poolObjects)
            if (pooled) live.push_back(pooled);
    });
    // Checked again because switching off one object may have destroyed a later one in the list.
    for (auto& pooled : live)
        if (pooled) pooled->setActive(false);
}

}  // namespace VexaEngine::Space
