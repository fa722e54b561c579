// The bundle drawn at build time: the names screens look up exist, and the
// emoji tables and pictures agree.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

TEST(Bundle, HoldsTheImagesTheShellNames)
{
    for (const char* name :
        {"iOS7NavBk1.png", "iOS7NavBk3@2x.png", "tab_bg2.png", "tab_btbg_p3.png", "main_tab_home_act_nor.png",
            "main_tab_personal_setting_n.png", "redpoint.png", "back.png", "title_btn_back.png",
            "guide01.png", "guide03@2x.png", "guide1_bg.png", "guide_btn_bg.png", "Selected.png",
            "Unselected.png", "del_emoji_normal.png", "active_page_image.png", "chatto_bg_normal.png"}) {
        EXPECT_FALSE(AppPaths::bundleResource(name).empty()) << name;
    }
}

TEST(Bundle, EveryEmojiCodeHasATokenWithAPicture)
{
    const Json codes = PropertyList::readFile(AppPaths::bundleResource("EmojList.plist"));
    const Json texts = PropertyList::readFile(AppPaths::bundleResource("emojitable.plist"));
    ASSERT_TRUE(codes.is_object());
    // A full keyboard: three pages of 28 keys after the first code.
    EXPECT_EQ(codes.size(), 85u);
    std::set<std::string> tokens;
    for (const auto& [code, token] : codes.items()) {
        ASSERT_TRUE(token.is_string());
        const std::string t = token.get<std::string>();
        EXPECT_EQ(code.front(), '[');
        EXPECT_EQ(code.back(), ']');
        EXPECT_EQ(code.find('[', 1), std::string::npos) << code;
        EXPECT_EQ(t.front(), '[');
        EXPECT_EQ(t.back(), ']');
        EXPECT_TRUE(tokens.insert(t).second) << t;
        EXPECT_FALSE(AppPaths::bundleResource(t + ".png").empty()) << t;
        EXPECT_TRUE(texts.contains(t)) << t;
    }
}
