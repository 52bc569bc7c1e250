/*
 * Runs Localization against JSON tables written into a temporary content root, covering the
 * language list, switching, lookup and the fallback for missing terms. The current language and
 * the log settings are shared state, so each test builds its own root and puts the logger back
 * after changing it.
 */
#include <gtest/gtest.h>

#include "engine/l10n/localization.h"
#include "engine/util/log.h"
#include "support/content_root.h"

using namespace engine;

TEST(Localization, TranslatesInTheCurrentLanguageAndSwitches) {
    engine::testing::ContentRoot root;
    root.write("Localization/English.json", R"({"language": "English", "terms": {"ui/yes": "Yes", "ui/no": "No"}})");
    root.write("Localization/French.json", R"({"language": "French", "terms": {"ui/yes": "Oui"}})");
    // With no "language" entry, this table can only be listed under its file name; its term is a
    // number rather than a string, which makes the switch to it fail.
    root.write("Localization/Broken.json", R"({"terms": {"ui/yes": 3}})");

    EXPECT_EQ(Localization::languages(), (std::vector<std::string>{"Broken", "English", "French"}));
    EXPECT_EQ(Localization::currentLanguage(), "English");
    EXPECT_EQ(Localization::translate("ui/yes"), "Yes");
    EXPECT_TRUE(Localization::hasTerm("ui/no"));
    ASSERT_TRUE(Localization::setCurrentLanguage("French"));
    EXPECT_EQ(Localization::translate("ui/yes"), "Oui");
    EXPECT_FALSE(Localization::setCurrentLanguage("Klingon"));
    EXPECT_FALSE(Localization::setCurrentLanguage("Broken")) << "an unreadable table is not switched to";
    // Both refused switches leave the earlier choice in place.
    EXPECT_EQ(Localization::currentLanguage(), "French");

    std::vector<std::string> warnings;
    // The sink writes into a local vector, so it is reset before the test ends.
    Log::setSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    // French lacks this term, and the English "No" is not used in its place.
    EXPECT_EQ(Localization::translate("ui/no"), "ui/no") << "a missing term reads as itself";
    EXPECT_EQ(Localization::translate("ui/no"), "ui/no");
    Log::setSink({});
    ASSERT_EQ(warnings.size(), 1u) << "and is logged once";
    EXPECT_NE(warnings[0].find("ui/no"), std::string::npos);
}

TEST(Localization, ANewRootHasNoLanguagesUntilItsTablesExist) {
    engine::testing::ContentRoot root;
    EXPECT_TRUE(Localization::languages().empty());
    EXPECT_EQ(Localization::currentLanguage(), "");
    // The lookup below misses, which would log a warning, so logging is off just for that call.
    Log::setEnabled(false);
    EXPECT_EQ(Localization::translate("ui/yes"), "ui/yes");
    Log::setEnabled(true);
}
