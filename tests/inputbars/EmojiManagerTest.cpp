// The shared emoji tables read from the bundle, in their stable order.
#include "widgets/EmojiManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace hs;

TEST(EmojiManager, ReadsTheBundleTablesInTokenOrder)
{
    EmojiManager& tables = EmojiManager::sharedInstance();
    EXPECT_EQ(&tables, &EmojiManager::sharedInstance());
    ASSERT_EQ(tables.entries().size(), 85u);
    EXPECT_EQ(tables.emojiTable().size(), 85u);
    EXPECT_EQ(tables.entries().front().code, "[微笑]");
    EXPECT_EQ(tables.entries().front().token, "[001]");
    EXPECT_EQ(tables.entries().back().token, "[085]");
    for (size_t i = 1; i < tables.entries().size(); ++i)
        EXPECT_LT(tables.entries()[i - 1].token, tables.entries()[i].token);
    EXPECT_EQ(tables.emojiTable().at("[大哭]"), "[010]");

    EXPECT_EQ(tables.queryEmotionText("[001]"), "微笑");
    EXPECT_EQ(tables.queryEmotionText("[999]"), std::nullopt);
    const auto& emotions = tables.emotions();
    ASSERT_EQ(emotions.size(), 85u);
    EXPECT_EQ(&emotions, &tables.emotions());
    EXPECT_NE(emotions[0].imagePath.find("[001].png"), std::string::npos);
    ASSERT_TRUE(emotions[0].image);
    EXPECT_TRUE(emotions[0].image->hasPixels());
    EXPECT_EQ(emotions[9].text, "大哭");
}

TEST(EmojiManager, ReplacesEveryCodeByItsToken)
{
    const EmojiManager& tables = EmojiManager::sharedInstance();
    struct Case {
        std::string text, expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", ""},
             {"没有表情", "没有表情"},
             {"[微笑]好[微笑][微笑]", "[001]好[001][001]"},
             {"[大哭](微笑)[不存在]", "[010](微笑)[不存在]"},
             // Tokens already in the text stay as they are.
             {"[001][微笑]", "[001][001]"},
         }) {
        EXPECT_EQ(tables.replaceEmojiText(c.text), c.expected) << c.text;
    }
}

TEST(EmojiManager, AnEmptyTableChangesNothingAndListsNothing)
{
    EmojiManager empty(std::map<std::string, std::string>{});
    EXPECT_TRUE(empty.entries().empty());
    EXPECT_EQ(empty.replaceEmojiText("[微笑]"), "[微笑]");
    EXPECT_TRUE(empty.emotions().empty());
    // A token without a picture still gives a record, with no picture file.
    EmojiManager odd(std::map<std::string, std::string>{{"[x]", "[nopicture]"}});
    ASSERT_EQ(odd.emotions().size(), 1u);
    EXPECT_EQ(odd.emotions()[0].imagePath, "");
    EXPECT_FALSE(odd.emotions()[0].image->hasPixels());
}
