/*
 * Fills the rank box from the game services. Enabling the box either loads the board or shows the
 * sign-in layer; in the second case the event that reports the finished sign-in starts the same
 * load. The load asks for the player's own score and for the top list separately, and a third
 * request adds names and pictures to the list before it is shown. All answers arrive in callbacks,
 * so each checks that the box still exists.
 */
#include "screens/box_rank.h"

#include "engine/serial/codec.h"
#include "engine/services/game_services.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/log.h"
#include "presentation/ui/widget_components.h"

namespace VexaEngine::Space {

namespace {
// An empty path means no picture and is not worth a warning. A file that fails to load is logged
// and also gives null, so the row is still filled, only without a picture.
std::shared_ptr<engine::Texture> picture(const std::filesystem::path& file) {
    if (file.empty()) return nullptr;
    auto texture = engine::Texture::load(file);
    if (!texture) engine::Log::warning("rank box: no picture at " + file.string());
    return texture;
}
}  // namespace

void ItemRank::Data(std::shared_ptr<RankInfo> value) {
    _data = std::move(value);
    if (!_data) return;
    // Both marks are switched off first, so a row that is filled again does not keep the mark of
    // its former place.
    if (labelTop) labelTop->sceneObject().setActive(false);
    if (frameTop) frameTop->sceneObject().setActive(false);
    // Indices 0 to 2 show the frame of that number. From 3 on the place is written out, counted
    // from 1, so index 3 reads "4". A negative index shows neither.
    if (_data->index > 2) {
        if (labelTop) {
            labelTop->sceneObject().setActive(true);
            labelTop->setText(std::to_string(_data->index + 1));
        }
    } else if (frameTop && _data->index >= 0) {
        frameTop->sceneObject().setActive(true);
        frameTop->setFrameIndex(_data->index, false);
    }
    if (labelName) labelName->setText(_data->name);
    if (labelLevel) labelLevel->setText(std::to_string(_data->level));
    if (ava) ava->mainTexture = _data->ava;
}

void BoxRank::onEnable() {
    // The listener is added before the sign-in check, because a signed-out box depends on the
    // event to load its list.
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
    if (!engine::GameServices::isInitialized()) {
        if (layerLogin) layerLogin->setActive(true);
        // No row of the player's until the board says where they stand.
        if (itemSelf) itemSelf->sceneObject().setActive(false);
        return;
    }
    loadLeaderboard();
}

// Pairs with onEnable: a disabled box no longer reacts to a finished sign-in, and the next
// enabling checks the state afresh.
void BoxRank::onDisable() {
    BaseBox::onDisable();
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
}

void BoxRank::OnVxEvent(UIMessEvent message) {
    if (message.Event == "GameServiceInitialized") loadLeaderboard();
}

void BoxRank::loadLeaderboard() {
    using engine::GameServices;
    if (layerLogin) layerLogin->setActive(false);
    GameServices::showLeaderboardUI(Leaderboard);
    engine::Ref<BoxRank> self(this);
    GameServices::loadLocalUserScore(
        Leaderboard,
        [self](const std::optional<engine::LeaderboardScore>& score) {
            // Without a score the player's row is left as it is; it is switched on only once it
            // has been filled.
            if (!self || !self->itemSelf || !score) return;
            auto own = std::make_shared<RankInfo>();
            // The services count places from 1, the rows from 0.
            own->index = score->rank - 1;
            own->level = score->value;
            own->id = score->userId;
            if (auto user = GameServices::localUser()) {
                own->name = user->userName;
                own->ava = picture(user->image);
            }
            self->itemSelf->Data(own);
            self->itemSelf->sceneObject().setActive(true);
        },
        this);
    GameServices::loadScores(
        Leaderboard, 0, 19, engine::LeaderboardTimeScope::AllTime, engine::LeaderboardUserScope::Global,
        [self](const std::vector<engine::LeaderboardScore>& scores) {
            if (!self) return;
            auto rows = std::make_shared<List>();
            std::vector<std::string> ids;
            for (std::size_t i = 0; i < scores.size(); ++i) {
                auto row = std::make_shared<RankInfo>();
                // The place comes from the position in the answer, not from the rank field that
                // the player's own row uses.
                row->index = static_cast<int>(i);
                row->level = scores[i].value;
                row->id = scores[i].userId;
                rows->Add(row);
                ids.push_back(row->id);
            }
            self->cacheInfo = rows;
            // The rows are kept in cacheInfo at once but reach DataSource only with the profiles,
            // so they are first shown with names and pictures in place.
            GameServices::loadUsers(
                ids,
                [self, rows](const std::vector<engine::UserProfile>& profiles) {
                    if (!self) return;
                    for (const engine::UserProfile& profile : profiles) {
                        auto ava = picture(profile.image);
                        // The order of the profiles does not matter, since rows are matched by id.
                        // A row without a profile keeps its default name and picture.
                        for (const auto& row : rows->ToArray())
                            if (row->id == profile.id) {
                                row->name = profile.userName;
                                row->ava = ava;
                            }
                    }
                    self->DataSource(rows);
                },
                self.get());
        },
        this);
}

void BoxRank::loginGameService() {
    // Only starts the sign-in. The list is loaded later through OnVxEvent.
    if (!engine::GameServices::isInitialized()) engine::GameServices::managedInit();
}

void registerBoxRankTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemRank>(S + "ItemRank")
            .field("labelTop", &ItemRank::labelTop)
            .field("frameTop", &ItemRank::frameTop)
            .field("labelName", &ItemRank::labelName)
            .field("labelLevel", &ItemRank::labelLevel)
            .field("ava", &ItemRank::ava);
        define<BoxRank>(S + "BoxRank")
            .field("attachMent", &BoxRank::attachMent)
            .field("templateItem", &BoxRank::templateItem)
            .field("layerLogin", &BoxRank::layerLogin)
            .field("itemSelf", &BoxRank::itemSelf)
            .method("loginGameService", &BoxRank::loginGameService);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
