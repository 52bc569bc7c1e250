// The content pack's rank box against the desktop game services' leaderboard and profiles.
#include "screens/box_rank.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/files.h"
#include "presentation/ui/widget_components.h"
#include "screens/wheel_support.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;

namespace {

// Prepares a leaderboard file and player profiles before the rank box is shown, then reads back
// the rows the box fills. Sign-in decides the path: without it only the login layer appears, and
// signing in loads the board into the box already open. Both tests step for a fraction of a second
// before reading, since the rows are filled over time. Names come from the services and can be
// missing, while scores come from the board.
struct RankRig : wheel_test::MetaRig {
    BoxRank* box = nullptr;
    RankRig() {
        box = overlay->mid->BoxRank->sceneObject().getComponent<BoxRank>();
        EXPECT_NE(box, nullptr);
        // Six players on the board; the local player is fifth.
        nlohmann::json rows = nlohmann::json::array();
        const char* names[] = {"Ada", "Bo", "Cy", "Di", "Player", "Ed"};
        const char* ids[] = {"p1", "p2", "p3", "p4", "local-player", "p6"};
        // Scores fall by 100 per row: index 0 gets 600, and the local player at index 4 gets 600 -
        // 400 = 200.
        for (int i = 0; i < 6; ++i)
            rows.push_back({{"id", ids[i]}, {"name", names[i]}, {"score", 600 - i * 100}});
        engine::writeFileAtomically(engine::GameServices::leaderboardsFile(),
                                    nlohmann::json{{"boards", {{"Vav Adedavo", rows}}}}.dump());
        auto& profiles = engine::GameServices::settings().profiles;
        // The local player is left out as well, yet its row still shows "Player"; only "p6" ends
        // up without a name.
        for (int i : {0, 1, 2, 3}) profiles.push_back({ids[i], names[i], {}});  // "p6" has none
    }
    std::vector<ItemRank*> rows() const {
        std::vector<ItemRank*> out(box->items.size());
        // Clearing right after sizing leaves an empty list with its memory already reserved.
        out.clear();
        for (auto& item : box->items)
            if (item && item->Using()) out.push_back(item.get());
        // The items' order in the box need not be the order shown, so the rows are sorted by their
        // place index.
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Index() < b->Index(); });
        return out;
    }
};

}  // namespace

TEST(BoxRank, SignedOutOnlyTheSignInLayerShowsUntilTheServicesSignIn) {
    RankRig r;
    r.overlay->mid->BoxRank->show();
    r.seconds(0.3f);
    EXPECT_TRUE(r.box->layerLogin->activeSelf());
    EXPECT_TRUE(r.rows().empty());
    // The box stays open during sign-in, so the rows must appear without showing it again.
    r.box->loginGameService();
    r.seconds(0.6f);  // signed in: the game manager raises "GameServiceInitialized", then the board loads
    EXPECT_FALSE(r.box->layerLogin->activeSelf());
    EXPECT_EQ(engine::GameServices::shownLeaderboard(), std::optional<std::string>("Vav Adedavo"));
    ASSERT_EQ(r.rows().size(), 6u);
}

TEST(BoxRank, RowsShowMedalsThenPlacesAndAMissingProfileLeavesNameAndPictureEmpty) {
    RankRig r;
    r.signIn();
    r.overlay->mid->BoxRank->show();
    r.seconds(0.5f);
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 6u);
    struct Want {
        bool medal;
        std::string top, name, level;
    };
    // Places 1 to 3 carry a medal and no number, so their text is empty here and is not compared.
    // From index 3 the label shows the index plus one, beginning with "4".
    const Want want[] = {{true, "", "Ada", "600"},  {true, "", "Bo", "500"},       {true, "", "Cy", "400"},
                         {false, "4", "Di", "300"}, {false, "5", "Player", "200"}, {false, "6", "", "100"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ItemRank& row = *rows[i];
        EXPECT_EQ(row.frameTop->sceneObject().activeSelf(), want[i].medal);
        EXPECT_EQ(row.labelTop->sceneObject().activeSelf(), !want[i].medal);
        if (want[i].medal) {
            // The medal's frame index equals the row index: 0, 1 and 2 for the first three places.
            EXPECT_EQ(row.frameTop->_nIndexNow, static_cast<int>(i));
        } else {
            EXPECT_EQ(row.labelTop->text(), want[i].top);
        }
        EXPECT_EQ(row.labelName->text(), want[i].name);
        EXPECT_EQ(row.labelLevel->text(), want[i].level);
        EXPECT_EQ(row.Data()->ava, nullptr);
    }
    // The own row: the service's fifth place is index 4 and shows "5".
    ASSERT_TRUE(r.box->itemSelf->Data());
    EXPECT_EQ(r.box->itemSelf->Data()->index, 4);
    EXPECT_EQ(r.box->itemSelf->labelTop->text(), "5");
    EXPECT_EQ(r.box->itemSelf->labelName->text(), "Player");
}
