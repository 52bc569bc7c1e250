/*
 * Shows the player's timed statuses as HUD rows and counts them down. Adding a status puts a
 * pointer to its `database` entry into `cacheData`; a rebind then hands the active entries to the
 * base box, and a row draws its icon, text and emptying fill from its entry. Each late update
 * lowers the remaining times, drops what has run out and rebinds. A new row is first held at the
 * player's position, then slides into its grid place. Because `cacheData` points into `database`,
 * that vector must not be resized while statuses are active.
 */
#include "screens/status_plane.h"

#include <algorithm>

#include "combat/character.h"
#include "core/time_groups.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

namespace {
// Name suffix of a row held at the plane. `showNewItem` appends it and `lateUpdate` cuts it off on
// release.
constexpr std::string_view Block = "[block]";
constexpr float FollowSeconds = 0.5f;
constexpr float SlideSeconds = 0.25f;

// `any_cast` matches the exact stored type, so a value of another type, such as a double, gives an
// empty text.
std::string parameterText(const std::any& value) {
    if (auto* s = std::any_cast<std::string>(&value)) return *s;
    if (auto* s = std::any_cast<const char*>(&value)) return *s;
    if (auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
    if (auto* f = std::any_cast<float>(&value)) {
        // `to_string` writes six decimals: 2.5 becomes "2.500000" and is cut to "2.5", while 100
        // becomes "100." and then "100". The decimal point stops the cut, so the zeros of 100
        // itself survive.
        std::string t = std::to_string(*f);
        t.erase(t.find_last_not_of('0') + 1);
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
    }
    return {};
}
}  // namespace

// ---- a row -------------------------------------------------------------------------------------------

void ItemStatusPlane::Data(StatusInfo* value) {
    _data = value;
    // A null value only clears the stored pointer; the widgets keep what they last showed.
    if (!value) return;
    if (fill) {
        engine::UISprite* f = fill.get();
        // A negative total hides the fill. The other branch switches it on again, since the same
        // row may show a status with a length later.
        if (value->Duration() < 0) {
            f->sceneObject().setActive(false);
        } else {
            f->sceneObject().setActive(true);
            // The old tween has to end first, or two tweens would write the same fill amount.
            if (tweenDuration) tweenDuration->kill();
            // A status without length shows an empty fill rather than 0/0.
            const float share = value->Duration() > 0 ? value->CurrentDuration() / value->Duration() : 0;
            // With a total of 8 and 6 seconds left the fill starts at 0.75 and reaches 0 in 6
            // seconds. A rebind in mid-run therefore continues at the right height instead of
            // starting full.
            f->setFillAmount(share);
            // The tween can outlive the sprite, so its callbacks hold a Ref and test it before
            // each use.
            engine::Ref<engine::UISprite> ref(f);
            engine::Tween& tween = engine::Tweens::to([ref] { return ref ? ref->fillAmount() : 0.0f; },
                                                      [ref](float v) {
                                                          if (ref) ref->setFillAmount(v);
                                                      },
                                                      0.0f, std::max(0.0f, value->CurrentDuration()));
            tween.setEase(engine::Ease::Linear).setTarget(*f);
            tweenDuration = &tween;
        }
    }
    if (icon) icon->sprite2D = value->icon;
    if (param1)
        param1->setText(value->parameters.empty() ? std::string() : parameterText(value->parameters[0]));
    if (!value->customIconParam.empty() && !value->customParam.empty() && icon) {
        // The custom icon replaces the plain one set above. If no entry has the wanted id,
        // `custom` stays null and the row shows no icon.
        std::shared_ptr<engine::Sprite> custom;
        for (const CustomParamIcon& c : value->customParam)
            if (c.id == value->customIconParam) {
                custom = c.icon;
                break;
            }
        icon->sprite2D = custom;
    }
}

// ---- the box -----------------------------------------------------------------------------------------

void BoxStatusPlane::start() {
    if (!timeLine) {
        // Without a time line of its own the box counts in the game's time, which a pause stops.
        auto* element = getComponent<Timer::TimeControllerElement>();
        // An element already on the object keeps its own group; only one added here is put into
        // "Global".
        if (!element) {
            element = &sceneObject().addComponent<Timer::TimeControllerElement>();
            if (Timer::TimeKeeper* keeper = Timer::TimeKeeper::Instance())
                element->_groupName = keeper->getTimeLineIndex("Global");
        }
        timeLine = element;
    }
    if (attachMent)
        if (auto* grid = attachMent->getComponent<engine::UIGrid>()) grid->isSortBlock = true;
}

float BoxStatusPlane::frameTime() const {
    return timeLine ? timeLine->deltaTime() : engine::Time::deltaTime();
}

// Must follow every change of `cacheData`: the base box gets a fresh list of the pointers, not the
// vector itself.
void BoxStatusPlane::rebind() {
    auto list = std::make_shared<List>();
    for (StatusInfo* s : cacheData) list->Add(s);
    DataSource(list);
}

void BoxStatusPlane::addStatus(const std::string& pId, float pDuration) {
    addStatusWithParams(pId, pDuration, "", {});
}

void BoxStatusPlane::addStatusWithParams(const std::string& pId, float pDuration,
                                         const std::string& customIconParam, std::vector<std::any> pVars) {
    for (StatusInfo& entry : database) {
        if (entry.id != pId) continue;
        // An active status that lists the id in `idOverride` is preferred, then one with the id
        // itself. If "A" is active and absorbs "B", adding "B" refreshes "A" and makes no row for
        // "B".
        StatusInfo* found = nullptr;
        for (StatusInfo* s : cacheData)
            if (std::find(s->idOverride.begin(), s->idOverride.end(), pId) != s->idOverride.end()) {
                found = s;
                break;
            }
        if (!found)
            for (StatusInfo* s : cacheData)
                if (s->id == pId) {
                    found = s;
                    break;
                }
        if (!found) {
            cacheData.push_back(&entry);
            found = &entry;
        }
        found->parameters = pVars;
        // The time restarts and does not add up: 3 seconds left plus a new add of 10 gives 10, not
        // 13.
        found->Duration(pDuration);
        found->CurrentDuration(pDuration);
        found->customIconParam = customIconParam;
    }
    rebind();
}

void BoxStatusPlane::resortItem() {
    BaseBox::resortItem();
}

void BoxStatusPlane::showNewItem(ItemStatusPlane* pItem) {
    BaseBox::showNewItem(pItem);
    engine::SceneObject& row = pItem->sceneObject();
    updatePosPlayer(row.transform());
    // The suffix is added once at most, because the release removes a single occurrence.
    if (row.name().find(Block) == std::string::npos) row.setName(row.name() + std::string(Block));
    // A row shown again while still held gets its time renewed. A second entry would release it
    // twice.
    for (auto& [object, left] : listUpdateFollowPlayer)
        if (object.get() == &row) {
            left = FollowSeconds;
            return;
        }
    listUpdateFollowPlayer.emplace_back(&row, FollowSeconds);
}

void BoxStatusPlane::lateUpdate() {
    const float dt = frameTime();
    bool removed = false;
    // Going backwards keeps the indices still to be visited valid after an erase.
    for (std::size_t i = cacheData.size(); i-- > 0;) {
        StatusInfo* s = cacheData[i];
        s->CurrentDuration(s->CurrentDuration() - dt);
        if (s->CurrentDuration() <= 0) {
            cacheData.erase(cacheData.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    // One rebind after the loop covers all statuses that ended in this frame.
    if (removed) rebind();

    std::vector<engine::Ref<engine::SceneObject>> released;
    for (auto it = listUpdateFollowPlayer.begin(); it != listUpdateFollowPlayer.end();) {
        engine::SceneObject* row = it->first.get();
        if (!row) {
            it = listUpdateFollowPlayer.erase(it);
            continue;
        }
        if (it->second > 0) it->second -= dt;
        if (it->second <= 0) {
            // The suffix goes before `resortItem` runs below, so the layout meets the row under
            // its normal name.
            std::string name = row->name();
            if (auto at = name.find(Block); at != std::string::npos) name.erase(at, Block.size());
            row->setName(name);
            released.emplace_back(row);
            it = listUpdateFollowPlayer.erase(it);
        } else {
            // The grid lays every row out; a held row stays with the plane until it is released.
            updatePosPlayer(row->transform());
            ++it;
        }
    }
    if (released.empty()) return;
    // The sort moves the rows, so their positions at the plane are noted first. Afterwards each
    // row's new position becomes the goal, the row is put back at the noted one, and the tween
    // covers the distance.
    std::vector<std::pair<engine::Ref<engine::SceneObject>, engine::Vector3>> from;
    for (auto& r : released) from.emplace_back(r, r->transform().localPosition());
    resortItem();
    // The released rows slide from the plane into their places.
    for (auto& [row, start] : from) {
        if (!row) continue;
        const engine::Vector3 place = row->transform().localPosition();
        row->transform().setLocalPosition(start);
        engine::Tweens::localMove(row->transform(), place, SlideSeconds);
    }
}

void BoxStatusPlane::updatePosPlayer(engine::Transform& trans) {
    LevelManger* level = LevelManger::InstanceRaw();
    Character* player = level ? level->CurrentPlayer() : nullptr;
    engine::Camera* play = level ? level->mainPlayCamera.get() : nullptr;
    // Without a player or a play camera the transform keeps its position.
    if (!player || !play) return;
    const engine::Vector3 p = player->transform().position();
    if (engine::Camera* hud = CamGUI.get()) {
        // Scales the world position by the ratio of the camera sizes and adds the HUD camera's
        // position. With sizes 10 and 5, a player at y = 4 lands 2 units above the HUD camera's
        // centre.
        const float s = play->orthographicSize, g = hud->orthographicSize;
        const float a =
            static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        const engine::Vector3 c = hud->transform().position();
        trans.setPosition({p.x / (s * a) * (g * a) + c.x, p.y / s * g + c.y, 0});
        return;
    }
    if (engine::UIRoot* ui = engine::UIRoot::find(trans)) {
        const engine::Vector3 screen = play->worldToScreenPoint(p);
        engine::Vector3 world = ui->screenToWorld({screen.x, screen.y});
        world.z = 0;
        trans.setPosition(world);
    }
}

void registerStatusPlaneTypes() {
    // The static initialiser runs once, however often this is called. Times, parameters and the
    // chosen custom icon are running state and are not registered.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<CustomParamIcon>(S + "CustomParamIcon")
            .field("id", &CustomParamIcon::id)
            .field("icon", &CustomParamIcon::icon);
        define<StatusInfo>(S + "StatusInfo")
            .field("id", &StatusInfo::id)
            .field("idOverride", &StatusInfo::idOverride)
            .field("customParam", &StatusInfo::customParam)
            .field("icon", &StatusInfo::icon);
        define<ItemStatusPlane>(S + "ItemStatusPlane")
            .field("icon", &ItemStatusPlane::icon)
            .field("fill", &ItemStatusPlane::fill)
            .field("param1", &ItemStatusPlane::param1);
        define<BoxStatusPlane>(S + "BoxStatusPlane")
            .field("attachMent", &BoxStatusPlane::attachMent)
            .field("templateItem", &BoxStatusPlane::templateItem)
            .field("database", &BoxStatusPlane::database)
            .field("timeLine", &BoxStatusPlane::timeLine)
            .field("root", &BoxStatusPlane::root);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
