/*
 * Prepares the stored user, the scripted server replies and the shared counts before a test shows
 * a screen, and builds the reply bodies that tests pass to the fake servers. A test replaces a
 * default by calling on() or route() again, or by setting offers, before the screen asks. The
 * reply builders are static and number their entries, so a test can tell from a title or id which
 * entry it sees.
 */
#include "ActivityTabFixture.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "platform/foundation/UserDefaults.h"

using namespace hs;
using platform::Json;

void ActivityTabFixture::SetUp()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("KEY_NOW_TEL", "13900000011");
    defaults.setString("user_id", "3001");
    defaults.setInteger("userType", 3);
    LoginerUtil::setSecret("accessToken_net", "net-token");
    userCenter.on("isMojinEnd", Json{{"ret", 1}});
    userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "101,1,2"}});
    terminal.on("getactposters", postersReply({"", ""}));
    terminal.on("getnotices", noticesReply(3));
    // The handler reads offers at the time of the request, so a test changes the count with a
    // plain assignment and no new route.
    news.route("POST", "/cms/client/gettopicinfolist/", [this](const testsupport::RecordedRequest&) {
        return testsupport::LoopbackReply::json(offersReply(offers));
    });
    ServerConfig::setEntry(ServerConfig::kNewsBaseURL, news.url());
    // These counts live in a shared instance that outlasts a test; a leftover value could end a
    // later test's wait before its reply came.
    Global::shareInstance().tongzhicount = 0;
    Global::shareInstance().tongzhicount2 = 0;
}

void ActivityTabFixture::TearDown()
{
    // Takes back the token SetUp stored, or the one a test put in its place.
    LoginerUtil::setSecret("accessToken_net", std::nullopt);
}

// With a result other than "1" the text "失败" is sent as well, but the list still holds count
// notices; a refusal without notices needs a count of 0.
Json ActivityTabFixture::noticesReply(int count, const std::string& result)
{
    Json list = Json::array();
    // The remainder keeps the day at two digits: notices 2, 12 and 22 are all dated 2026-07-02.
    for (int i = 1; i <= count; ++i)
        list.push_back({{"notice_id", std::to_string(i)}, {"notice_title", "公告" + std::to_string(i)},
            {"notice_content", "<p>内容" + std::to_string(i) + "</p>"}, {"notice_img", ""},
            {"notice_time", "2026-07-0" + std::to_string(i % 10) + " 10:00:00"}});
    return {{"result", result}, {"desc", result == "1" ? "" : "失败"}, {"msglist", list}};
}

// Poster n ends on day n + 1, so the first runs from 2026-07-01 to 2026-07-02. The dates keep
// two-digit days for up to eight posters.
Json ActivityTabFixture::postersReply(const std::vector<std::string>& images)
{
    Json list = Json::array();
    int n = 0;
    for (const auto& image : images) {
        ++n;
        list.push_back(
            {{"act_id", std::to_string(n)}, {"act_image", image}, {"act_title", "海报" + std::to_string(n)},
                {"act_detail", "<b>详情" + std::to_string(n) + "</b>"}, {"act_addr", "杭州"},
                {"act_substart", "2026-07-01"}, {"act_subend", "2026-07-0" + std::to_string(n + 1)}});
    }
    return {{"result", "1"}, {"desc", ""}, {"msglist", list}};
}

Json ActivityTabFixture::offersReply(int count)
{
    Json list = Json::array();
    // Ids start at 9000, so a reply of two offers holds "9000" and "9001".
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", std::to_string(9000 + i)}, {"title", "优惠" + std::to_string(i)}});
    return {{"msglist", list}};
}
