#pragma once
// The class space's screens against the fake community platform: a signed-in
// community user in two classes, feed items and albums as the platform sends
// them, and the screens shown in a window on the manual clock.
#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "clients/community/CommunityClient.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/Utf16.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace classspacetest {

using platform::Json;

// `piece` repeated as often as it fits in `units` UTF-16 units: a text at a
// service's longest.
inline std::string atLongest(const std::string& piece, std::size_t units)
{
    std::string out;
    while (platform::Utf16::length(out + piece) <= units)
        out += piece;
    return out;
}

// A row's text as a person reads it: every line of it drawn, the lines within
// the text view, and the text view within the row (above `bottom`, in the
// row's coordinates: the row's end, or a bar under the text).
inline ::testing::AssertionResult drawnWithin(const hs::GlintTextView& text, const platform::View& row, double bottom)
{
    const auto& lines = text.lines();
    if (lines.empty())
        return ::testing::AssertionFailure() << "no line drawn";
    const std::size_t drawn = lines.back().range.location + lines.back().range.length;
    const std::size_t whole = platform::Utf16::length(text.textAnalyzed());
    if (drawn != whole)
        return ::testing::AssertionFailure() << drawn << " of " << whole << " units drawn";
    const double height = text.bounds().height();
    if (text.contentHeight() > height + 0.01)
        return ::testing::AssertionFailure()
            << "the lines reach " << text.contentHeight() << " in a text view " << height << " high";
    const double textBottom = text.convertRectToView(text.bounds(), &row).maxY();
    if (textBottom > bottom + 0.01)
        return ::testing::AssertionFailure() << "the text view ends at " << textBottom << ", past " << bottom;
    return ::testing::AssertionSuccess();
}

// The signed-in community user with the classes 101 and 102.
inline hs::CommunityUserInfo communityUser()
{
    auto clazz = [](const std::string& id, const std::string& grade, const std::string& name) {
        return Json{{"id", id}, {"css_style", ""}, {"type", 1}, {"available_space", 1024}, {"province_add", "浙江"},
            {"grade_name", grade}, {"template_id", 1}, {"qln_flag", 1}, {"display_order", 0},
            {"create_at", "2026-09-01 08:00:00"}, {"name", name}, {"remote_id", 101},
            {"school",
                {{"name", "阳光实验小学"}, {"id", "1"}, {"type", 1}, {"province_add", "浙江"}, {"remote_id", "1"},
                    {"city_name", "杭州"}}}};
    };
    Json user = {{"type", 3}, {"id", "3001"}, {"profile_url", ""}, {"sex", "女"},
        {"clazz", {clazz("101", "一年级", "一(1)班"), clazz("102", "二年级", "二(2)班")}}, {"province_add", "浙江"},
        {"login_name", "parent01"}, {"name", "李小明家长"}, {"remote_id", "3001"}, {"nickname", "小明妈妈"},
        {"tel", "13900000011"}, {"dn", "13900000011"}};
    return *hs::CommunityUserInfo::fromDict(user);
}

// A mood item (`id`) or, with a picture address, a photo item whose picture is photo `id`.
inline Json feedItem(const std::string& id, const std::string& title, const std::string& picture = "")
{
    Json attachment = Json::array();
    if (!picture.empty())
        attachment.push_back({{"media_id", std::stoi(id)}, {"href", picture}, {"pic_detail", ""}, {"owner_id", "2001"},
            {"scr", picture}, {"media_type", "photo"}});
    return {{"feed_type", picture.empty() ? 2 : 3}, {"href", picture}, {"source_id", id}, {"post_id", id},
        {"title", title}, {"attachment", attachment}, {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", "1"}, {"id", "2001"}, {"sex", "女"}, {"nickname", "王老师"}, {"school", "阳光实验小学"},
                {"profile_url", ""}}},
        {"update_time", "2026-09-12 10:05:00"}, {"comments", {{"count", 2}, {"comment", Json::array()}}}};
}

// `count` mood items whose ids start at `first`.
inline Json feedPage(int count, int first = 1)
{
    Json page = Json::array();
    for (int i = 0; i < count; ++i)
        page.push_back(feedItem(std::to_string(first + i), "动态" + std::to_string(first + i)));
    return page;
}

inline Json album(int aid, const std::string& name, int size = 0)
{
    return {{"aid", aid}, {"uid", "3001"}, {"name", name}, {"create_time", "2026-09-01 08:00:00"},
        {"upload_time", "2026-09-01 08:00:00"}, {"description", ""}, {"location", "杭州"}, {"size", size},
        {"comment_count", 0}, {"remote_id", aid}, {"ownername", "小明妈妈"}};
}

class ClassSpaceTest : public ScreenTest {
protected:
    ClassSpaceTest()
    {
        community.setToken("tok", "3001");
        hs::CommunityClient::sharedClient().setAccess_token("tok");
        hs::CommunityClient::sharedClient().setUserInfo(communityUser());
        // The lucky draw is the draw's own tests' business.
        userCenter.on("isMojinEnd", Json{{"ret", 0}});
    }
    ~ClassSpaceTest() override
    {
        hs::CommunityClient::sharedClient().setUserInfo(std::nullopt);
        hs::CommunityClient::sharedClient().setAccess_token(std::nullopt);
    }

    static platform::ImagePtr picture(int width = 8, int height = 6)
    {
        std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4), 180);
        return platform::Image::fromPixels(width, height, std::move(rgba));
    }

    // Runs the loop until `done` holds (replies arrive on it); false after 10 s.
    static bool until(const std::function<bool()>& done) { return MainLoopWait::until(done); }

    testsupport::FakeCommunityServer community;
};

} // namespace classspacetest
