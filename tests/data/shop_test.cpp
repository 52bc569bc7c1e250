/*
 * Checks how shop entries turn price steps into prices for a level, how payment groups become
 * alternatives, and how the catalogue finds and labels its entries. Prices and entries point at
 * the items in a local Defs, so that object has to outlive them in each test.
 */
#include <gtest/gtest.h>

#include "data/game_database.h"
#include "data/shop.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
struct Defs {
    BaseItemGame coin, crystal, ticket;
    Defs() {
        coin.itemID = "Coin";
        crystal.itemID = "Crystal";
        ticket.itemID = "TicketSkill";
    }
};
// Here add is the amount added for each level above the step's start, and requireOnly comes out as
// isRequire in the price. The way keeps the item's address.
PaymentWay way(int group, BaseItemGame& item, int quantity, int add = 0, bool requireOnly = false) {
    PaymentWay w;
    w.groupID = group;
    w.exchangeItems = BaseItemGameInstanced(&item, quantity);
    w.addUnitLevel = add;
    w.requireOnly = requireOnly;
    return w;
}
}  // namespace

TEST(ShopPrices, StepsAddPerLevelAboveTheirStart) {
    Defs d;
    ShopItemInfo e;
    e.priceDefines = {SpecifiedLevelStepMultipeUnit{{0, {way(0, d.coin, 100, 10)}}},
                      SpecifiedLevelStepMultipeUnit{{10, {way(0, d.coin, 1000, 100)}}}};
    // The step with the highest start not above the level applies: level 9 gives 100 + 9 * 10 =
    // 190, level 10 starts afresh at 1000, and level 13 gives 1000 + 3 * 100 = 1300.
    EXPECT_EQ(e.getPriceFirst(9), 190) << "level 9 is still the first step";
    EXPECT_EQ(e.getPriceFirst(10), 1000);
    EXPECT_EQ(e.getPriceFirst(13), 1300);
    EXPECT_EQ(e.getPrice(13).size(), 1u);

    ShopItemInfo late;
    late.priceDefines = {SpecifiedLevelStepMultipeUnit{{5, {way(0, d.coin, 100)}}}};
    EXPECT_TRUE(late.getPrice(4).empty()) << "below every step there is nothing to pay";
}

TEST(ShopPrices, GroupsBecomeAlternativesInGroupOrder) {
    Defs d;
    ShopItemInfo e;
    // Listed as groups 1, 0, 1 on purpose: the crystal must come out first, then the coin and the
    // ticket together as the second alternative.
    e.priceDefines = {SpecifiedLevelStepMultipeUnit{
        {0, {way(1, d.coin, 500), way(0, d.crystal, 5), way(1, d.ticket, 2, 0, true)}}}};
    Price p = e.getPrice(0);
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[0].size(), 1u);
    EXPECT_EQ(p[0][0].item->itemID, "Crystal");
    EXPECT_EQ(p[0][0].quantity, 5);
    ASSERT_EQ(p[1].size(), 2u);
    EXPECT_EQ(p[1][0].item->itemID, "Coin");
    EXPECT_FALSE(p[1][0].isRequire);
    EXPECT_EQ(p[1][1].item->itemID, "TicketSkill");
    EXPECT_TRUE(p[1][1].isRequire);
    EXPECT_EQ(e.getPriceSecond(0), 500);

    Price again = e.getPrice(0);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1][1].quantity, 2);
    // getPrice sorts the ways inside the entry itself, so the first call reorders priceDefines and
    // a repeated call has to give the same price.
    EXPECT_EQ(e.priceDefines[0].unit[0].groupID, 0) << "the step's ways stay sorted";
    EXPECT_EQ(e.priceDefines[0].unit[2].exchangeItems.item->itemID, "TicketSkill") << "equal groups keep their order";
}

TEST(ShopPrices, CatalogueLookupsAndPriceLabel) {
    Defs d;
    ShopDatabase shop;
    ShopItemInfo visible, hidden, other;
    visible.itemSell = &d.coin;
    visible.priceDefines = {SpecifiedLevelStepMultipeUnit{{0, {way(0, d.crystal, 1200)}}}};
    hidden.itemSell = &d.crystal;
    hidden.isVisible = false;
    other.itemSell = &d.ticket;
    other.idCategoryInShop = "Skill";
    shop.items = {visible, hidden, other};
    EXPECT_EQ(shop.getAllItemCateGoryID("Common").size(), 1u) << "an invisible entry is left out";
    EXPECT_EQ(shop.getAllItemCateGoryID("Nope").size(), 0u);
    // The result points into shop.items, so changing that vector can invalidate it.
    EXPECT_EQ(shop.getInfoItem("TicketSkill"), &shop.items[2]);
    EXPECT_EQ(shop.getInfoItem("Energy"), nullptr);
    // The crystal's entry is hidden from the category list but still counts as contained.
    EXPECT_TRUE(shop.ContainItem(&d.crystal));
    BaseItemGame stranger;
    EXPECT_FALSE(shop.ContainItem(&stranger));

    EXPECT_EQ(shop.items[0].FormartString(), "1200");
    shop.items[0].formatString.normalString = "";
    EXPECT_EQ(shop.items[0].FormartString(), "1200");
    shop.items[0].formatString.normalString = "x{0}!";
    EXPECT_EQ(shop.items[0].FormartString(), "x1200!");
    EXPECT_EQ(shop.items[0].LabelName(), "Coin");
    EXPECT_EQ(ShopItemInfo().LabelName(), "none");
    EXPECT_EQ(ShopItemInfo().formatString.normalString, "{0}");
}
