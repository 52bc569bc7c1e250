// A plane's unlock requirement against the player's real inventory: "held/needed", whether it is met and
// the add-more button.
#include "screens/item_storage_require.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "data/game_database.h"
#include "engine/ui/types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

// One requirement widget is reused for all the cases, so each call of Data has to replace what the
// one before it left.
TEST(ItemStorageRequire, HeldAgainstNeededAndMetAtExactlyTheNeed) {
    CleanRun run;
    engine::testing::World world;
    engine::registerUiTypes();
    auto& game = world.add<GameManager>("GameManager");
    // Gives the game manager a frame to start before the database and the inventory are used.
    world.step();
    BaseItemGame* piece = GameDatabase::Instance()->getItem("CraftPlane2");
    ASSERT_TRUE(piece);
    auto& o = SceneObject::create("Require");
    auto& require = o.addComponent<ItemStorageRequire>();
    require.quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
    require.icon = &SceneObject::create("Icon", o.transform()).addComponent<engine::UI2DSprite>();
    int more = 0;
    auto& button = SceneObject::create("More", o.transform()).addComponent<engine::UIButton>();
    require.btnAddMore = &button;
    require.onAddMore.emplace_back([&] { ++more; });
    world.step();

    // The need is met from equality on: 3 of 10 falls short, 10 and 11 of 10 pass. A need of 0 is
    // met by any of these holdings and shows the held count alone, "3" and not "3/0".
    struct Case {
        int held, needed;
        const char* text;
        bool enough;
    } cases[] = {{3, 10, "3/10", false}, {10, 10, "10/10", true}, {11, 10, "11/10", true}, {3, 0, "3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The holding is set before Data, and the text is read straight after it without a step.
        game.Database()->getComonItem(piece)->Quantity(c.held);
        require.Data(RequireCondition{piece, c.needed});
        EXPECT_EQ(require.quantity->text(), c.text);
        EXPECT_EQ(require.isEnough(), c.enough);
        EXPECT_TRUE(require.icon->sprite2D) << "the craft item's icon";
    }
    // Without a craft item the widgets stay as they were and the requirement is not met.
    require.Data(RequireCondition{nullptr, 0});
    // The text is left from the last case, which was met, so the false below is a real change.
    EXPECT_EQ(require.quantity->text(), "3");
    EXPECT_FALSE(require.isEnough());

    // One click and one direct call run the action once each, 1 + 1 = 2, even with no craft item
    // set.
    button.click();
    require.clickMore();
    EXPECT_EQ(more, 2) << "the button runs the add-more actions, as does clickMore";
}
