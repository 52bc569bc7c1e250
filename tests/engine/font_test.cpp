// Label fonts: Play by default, DejaVu Sans for texts with characters Play lacks.
#include <gtest/gtest.h>

#include "engine/ui/label.h"

using engine::Font;

TEST(Fonts, TextsPlayLacksAreDrawnWholeInTheFallBack) {
    ASSERT_TRUE(Font::open(Font::DefaultPath, 32));  // Debian's fonts-play
    // Plain text keeps the default font: Play and DejaVu Sans set "PLAY 123" at different widths.
    auto play = Font::render(Font::DefaultPath, 32, "PLAY 123", 0, Font::Align::Left);
    auto dejavu = Font::render(Font::FallbackPath, 32, "PLAY 123", 0, Font::Align::Left);
    ASSERT_TRUE(play && dejavu);
    EXPECT_NE(play->width(), dejavu->width());
    // A star Play has no glyph for sends the whole text to DejaVu Sans, which has one.
    auto mixed = Font::render(Font::DefaultPath, 32, "PLAY \u2605 123", 0, Font::Align::Left);
    auto mixedInFallBack = Font::render(Font::FallbackPath, 32, "PLAY \u2605 123", 0, Font::Align::Left);
    ASSERT_TRUE(mixed && mixedInFallBack);
    EXPECT_EQ(mixed->width(), mixedInFallBack->width());
    EXPECT_EQ(mixed->height(), mixedInFallBack->height());
}
