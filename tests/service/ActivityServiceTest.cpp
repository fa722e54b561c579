// The activity commands of the stand-in service, sent by the program's own
// activity client: the seeded festival, tickets, works and votes, uploads,
// moments, rooms, notices, the community lookup and the day's lucky draw.
#include "ServiceFixture.h"

#include "clients/activity/HuoDongClient_sq.h"
#include "core/CommunityAccessToken.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLEncoding.h"
#include "support/MainLoopWait.h"

#include <ctime>
#include <set>
#include <string>

using namespace hs;
using platform::Json;

namespace {

// Runs the activity client against the service as the seeded parent01 and checks the records it
// builds from the replies. SetUp stores the service token where the client calls can do without
// passing it, and also keeps it in a member for the requests that take a token as an argument.
// Most steps go through ask, which waits for one operation; the pages and pictures that no client
// method fetches are requested as raw HTTP. Within a test, later lists show what earlier votes,
// uploads and messages have added, so many expected counts depend on the order of the calls.
class ActivityServiceTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as signIn needs it set up; TearDown runs the other way
        // round and drops the token before the base is taken down.
        ServiceFixture::SetUp();
        token = signIn("parent01");
        ASSERT_FALSE(token.empty());
        LoginerUtil::setSecret("accessToken", token);
        platform::UserDefaults::standard().setString("CLASS_ID", "101");
    }
    void TearDown() override
    {
        LoginerUtil::setSecret("accessToken", std::nullopt);
        ServiceFixture::TearDown();
    }

    // Runs one client operation and returns its record.
    template<class T, class Send>
    T ask(Send send)
    {
        std::optional<ServiceResult<T>> result;
        MainLoopWait wait;
        // The client is handed over as the first argument and the callback as the second, which is
        // why the lambdas in the tests take (c, done).
        send(HuoDongClient_sq::sharedClient(), [&result, signal = wait.signal()](ServiceResult<T> r) {
            result.emplace(std::move(r));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        // A refusal by the service still counts as ok() here and reaches the test as a record with
        // another responseStatus, such as 2 for a second vote. Only a call that brought no record
        // fails at this point, and then an empty T lets the test run on.
        EXPECT_TRUE(result && result->ok()) << (result && !result->ok() ? result->error().desc : "");
        return result && result->ok() ? result->value() : T{};
    }

    // Token of parent01's service account, for the userCentre calls; the activity client's calls
    // do not take it.
    std::string token;
};

} // namespace

// Reads the festival's lists first and takes a ticket last, so the states compared are those of
// the seed.
TEST_F(ActivityServiceTest, TheFestivalItsEventsAndATicket)
{
    auto posters = ask<HaiBaoCommentList_sq>([](auto& c, auto done) { c.getactposters(done); });
    EXPECT_EQ(posters.responseStatus, 1);
    ASSERT_EQ(posters.haiBaoList.size(), 1u);
    EXPECT_EQ(posters.haiBaoList[0].m_strAct_title.text(), "亲子阅读节");
    // Only the path is looked for, leaving open the address in front of it.
    EXPECT_NE(posters.haiBaoList[0].m_strActImage.text().find("/files/pictures/poster-reading.png"),
        std::string::npos);

    auto cities = ask<ActCitiesList_sq>([](auto& c, auto done) { c.getactcities(done); });
    EXPECT_EQ(cities.cityList.size(), 2u);
    auto types = ask<ActtypesList_sq>([](auto& c, auto done) { c.getworktypes(done); });
    EXPECT_EQ(types.actTypesList.size(), 3u);
    EXPECT_EQ(ask<ActsList_sq>([](auto& c, auto done) { c.getAllActs(done); }).actsList.size(), 1u);

    auto tickets = ask<ActList_sq>(
        [](auto& c, auto done) { c.getListEventsiViaTypeWithRobticket(1, "0", "", 1, 25, done); });
    ASSERT_EQ(tickets.actList.size(), 6u);
    std::vector<std::string> states;
    for (const auto& event : tickets.actList)
        states.push_back(event.m_strEventState.value_or(""));
    // The vectors are compared item by item, so this fixes the order of the events as well as
    // their states.
    EXPECT_EQ(
        states, (std::vector<std::string>{"抢票中", "即将开始", "抢光了", "抢票结束", "无需抢票", "抢票中"}));
    // The date filter's day ("yyyyMMdd") and month ("yyyyMM"), with a city: the
    // seeded events take place a week from the service's start.
    const time_t week = std::time(nullptr) + 7 * 86400;
    // The day is worked out in local time. For a date of 31 January 2030 the buffer holds
    // "20300131", and its first six characters, "203001", serve as the month filter.
    struct tm local;
    localtime_r(&week, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    // City "0" narrows nothing, as it keeps all six events where city "2" leaves two. The two
    // dates in 2000 must give none, which shows that both the day and the month form are really
    // applied and not ignored.
    const struct {
        std::string time;
        std::string city;
        size_t events;
    } filters[] = {{day, "0", 6}, {std::string(day).substr(0, 6), "0", 6}, {day, "2", 2},
        {"20000101", "0", 0}, {"200001", "0", 0}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.time + " " + f.city);
        auto filtered = ask<ActList_sq>([&f](auto& c, auto done) {
            c.getListEventsiViaTypeWithRobticket(1, f.city, f.time, 1, 25, done);
        });
        EXPECT_EQ(filtered.actList.size(), f.events);
    }
    auto highlights
        = ask<ActList_sq>([](auto& c, auto done) { c.getListEventsiViaType(2, "0", "", "", 1, 25, done); });
    EXPECT_EQ(highlights.actList.size(), 1u);

    // The first request takes the ticket and the same request again is refused with status 2, so a
    // repeat cannot yield a second ticket. Event 12 is refused at its very first request.
    auto grab = ask<HuoDongUsual_sq>([](auto& c, auto done) { c.getRobticketWidthEventId("11", done); });
    EXPECT_EQ(grab.responseStatus, 1);
    auto twice = ask<HuoDongUsual_sq>([](auto& c, auto done) { c.getRobticketWidthEventId("11", done); });
    EXPECT_EQ(twice.responseStatus, 2);
    EXPECT_EQ(twice.m_strDesc.text(), "您已抢到本场的票");
    auto early = ask<HuoDongUsual_sq>([](auto& c, auto done) { c.getRobticketWidthEventId("12", done); });
    EXPECT_EQ(early.responseStatus, 2);
    auto mine = ask<ActList_sq>([](auto& c, auto done) { c.getuserticket(done); });
    // Event 11 is the only ticket gained in this test, so the other two entries were there before
    // it.
    ASSERT_EQ(mine.actList.size(), 3u);
    EXPECT_EQ(mine.actList[0].m_strEventId, "11");
    EXPECT_EQ(mine.actList[2].m_strEventState, "无需抢票");
}

// Votes first, then uploads one work and finds it again by list, search and detail. The ampersand
// is the separator of form fields, so a name holding one comes back whole only if it is escaped on
// the way out.
TEST_F(ActivityServiceTest, WorksVotesAndAnUploadWithAnAmpersandInItsName)
{
    auto all
        = ask<WorkList_sq>([](auto& c, auto done) { c.geWorksWithType2("1", "1", "0", "0", 1, 1000, done); });
    EXPECT_EQ(all.workList.size(), 3u);
    auto vote = ask<HuoDongUsual_sq>([](auto& c, auto done) { c.postvoteWithWorkId("33", done); });
    EXPECT_EQ(vote.responseStatus, 1);
    EXPECT_EQ(
        ask<HuoDongUsual_sq>([](auto& c, auto done) { c.postvoteWithWorkId("33", done); }).responseStatus, 2);
    // The seed has parent01's vote for work 32; now 33 joins it.
    auto voted
        = ask<WorkList_sq>([](auto& c, auto done) { c.geWorksWithType("4", "1", "0", 1, 1000, done); });
    // Work 33 shows exactly one vote, so the refused second attempt was not counted either.
    ASSERT_EQ(voted.workList.size(), 2u);
    EXPECT_EQ(voted.workList[1].m_strWorkId, "33");
    EXPECT_EQ(voted.workList[1].m_strWorkVotes, "1");
    // The votes screen asks with work type "1": its list is whole all the same (33 is 书法).
    auto votedAsShown
        = ask<WorkList_sq>([](auto& c, auto done) { c.geWorksWithType("4", "1", "1", 1, 1000, done); });
    EXPECT_EQ(votedAsShown.workList.size(), 2u);

    UserWorkInfo work;
    work.m_strEventId = "1";
    work.m_strWorkType = "1";
    work.m_strWorkCity = "1";
    work.m_strWorkSchool = "阳光实验小学";
    work.m_strWorkClass = "一(1)班";
    work.m_strUserName = "李小明";
    work.m_strWorkName = "猫 & 狗";
    work.m_strWorkFile = "upload.jpg";
    work.m_strMimeType = "image/jpeg";
    auto uploaded = ask<HuoDongUsual_sq>([&](auto& c, auto done) {
        // The length is given explicitly: three bytes for the opening of a JPEG file, matching the
        // declared type, and eight for " picture" make 11.
        c.uploadWorkWithWorkInfo(work, std::string("\xFF\xD8\xFF picture", 11), done);
    });
    EXPECT_EQ(uploaded.responseStatus, 1);
    auto mine = ask<WorkList_sq>([](auto& c, auto done) { c.geWorksWithType("3", "1", "1", 1, 1000, done); });
    // One work was there already and the upload comes after it, so index 1 is the new one.
    ASSERT_EQ(mine.workList.size(), 2u);
    EXPECT_EQ(mine.workList[1].m_strWorkTitle.text(), "猫 & 狗");
    // The search text holds the ampersand too, so the query is tested for escaping as well as the
    // upload.
    auto found = ask<WorkList_sq>(
        [](auto& c, auto done) { c.searchworksWithCityId("0", "", "", "", "& 狗", 1, 25, done); });
    ASSERT_EQ(found.workList.size(), 1u);
    // The service gives the new work its id, so the id is taken from the list above.
    auto detail = ask<WorkDetailInfo>(
        [&](auto& c, auto done) { c.getWorkDetailWithWorkId(mine.workList[1].m_strWorkId, done); });
    EXPECT_EQ(detail.m_strActName.text(), "亲子阅读节");
}

// Posts to a moment and to a room and reads each back. The last part swaps the community token,
// which is separate from the service token of SetUp.
TEST_F(ActivityServiceTest, MomentsRoomsNoticesAndTheCommunityLookup)
{
    auto moments
        = ask<MomentsList_sq>([](auto& c, auto done) { c.getMomentsWithEventId("21", "0", 25, done); });
    ASSERT_EQ(moments.momentsList.size(), 2u);
    EXPECT_EQ(ask<HuoDongUsual_sq>([](auto& c, auto done) {
        c.postworkpraiseWithMomentId("42", done);
    }).responseStatus,
        1);
    EXPECT_EQ(ask<HuoDongUsual_sq>([](auto& c, auto done) {
        c.postworkcomWithMomentId("42", "好看", done);
    }).responseStatus,
        1);
    auto comments = ask<MomentcomsList_sq>(
        [](auto& c, auto done) { c.getMomentcomsWithMomentId("42", "0", 25, done); });
    // Exactly one comment and one praise are expected, so moment 42 must have neither in the seed.
    ASSERT_EQ(comments.momentComsList.size(), 1u);
    EXPECT_EQ(comments.momentComsList[0].m_strReplyContent.text(), "好看");
    auto praises
        = ask<MomentPraisesList_sq>([](auto& c, auto done) { c.getMomentPraisesWithMomentId("42", done); });
    EXPECT_EQ(praises.momentPraisesComsList.size(), 1u);
    auto show = ask<ShowDetailInfo>([](auto& c, auto done) { c.getshowdetailWithMomentId("41", done); });
    EXPECT_EQ(show.m_strMomentId, "41");

    auto rooms = ask<InteractivesList_sq>([](auto& c, auto done) { c.getInteractives(done); });
    ASSERT_EQ(rooms.interActivesList.size(), 1u);
    EXPECT_EQ(ask<HuoDongUsual_sq>([](auto& c, auto done) {
        c.getPostInteractionWithEventId("11", "你好", done);
    }).responseStatus,
        1);
    auto messages
        = ask<InteractionsList_sq>([](auto& c, auto done) { c.getInteractionsWithEventId("11", done); });
    // The room already holds one message; the posted one follows it at the end.
    ASSERT_EQ(messages.list.size(), 2u);
    EXPECT_EQ(messages.list[1].m_strcontent.text(), "你好");

    auto notices = ask<NoticesList_sq>([](auto& c, auto done) { c.getNoticesWithType("1", 0, 3, done); });
    ASSERT_EQ(notices.noticesList.size(), 3u);
    auto notice = ask<NoticedetailInfo_sq>([&](auto& c, auto done) {
        c.getNoticedetailWithid(notices.noticesList[0].m_strNoticeId.text(), done);
    });
    EXPECT_FALSE(notice.m_strNoticeTitle.text().empty());
    // The list behind "更多" holds every notice, the home page's newest three among them.
    auto all = ask<NoticesList_sq>([](auto& c, auto done) { c.getNoticesWithType("2", 0, 25, done); });
    // Comparing ids through a set leaves the order of the longer list open. The strict "greater
    // than" shows that this list is not cut to three as the home page's is.
    std::set<std::string> listed;
    for (const auto& item : all.noticesList)
        listed.insert(item.m_strNoticeId.text());
    EXPECT_GT(listed.size(), notices.noticesList.size());
    for (const auto& item : notices.noticesList)
        EXPECT_TRUE(listed.count(item.m_strNoticeId.text())) << item.m_strNoticeTitle.text();

    // The lookup signs over the community token it sends.
    const platform::FormFields grant{{"username", "parent01"}, {"password", "123456"},
        {"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)},
        {"client_id", ServerConfig::entry(ServerConfig::kCommunityClientId)}, {"grant_type", "password"},
        {"user_type", "3"}};
    platform::HttpClient files(ServerConfig::entry(ServerConfig::kCommunityFileBaseURL));
    std::string community;
    MainLoopWait granted;
    // This request uses a plain HttpClient with one callback for success and one for failure. Both
    // must signal, or a refused grant would be noticed only when the wait runs out; after a
    // failure the empty token stops the test below.
    files.postPath(
        "/oauth/token", grant,
        [&, signal = granted.signal()](const auto&, const Json& reply) {
            // The reply may arrive as raw bytes or as parsed JSON, so the bytes are parsed first.
            const Json body = reply.is_binary() ? ServiceHttpClient::jsonFromData(reply) : reply;
            community = platform::jsonText(body, "access_token");
            signal();
        },
        [signal = granted.signal()](const auto&, const auto&) { signal(); });
    ASSERT_TRUE(granted.wait());
    ASSERT_FALSE(community.empty());
    CommunityAccessToken::set(community);
    auto header = ask<UserHeader>([](auto& c, auto done) { c.getUserHeadWithUserId("3001", done); });
    EXPECT_EQ(header.responseStatus, 1);
    EXPECT_EQ(header.userId, "3001");
    // Nothing but the token changes from the lookup before, so status 2 is owed to it alone.
    CommunityAccessToken::set("forged");
    EXPECT_EQ(
        ask<UserHeader>([](auto& c, auto done) { c.getUserHeadWithUserId("3001", done); }).responseStatus, 2);
    // This class's TearDown clears only the accessToken secret, so the community token is taken
    // back here.
    CommunityAccessToken::set(std::nullopt);
}

// Whether a draw wins is left open, so the checks hold for either result and fix only the count of
// draws and the agreement between replies.
TEST_F(ActivityServiceTest, TheLuckyDrawNamesTheDaysPrizeAndCountsDown)
{
    // The seeded prize of an earlier day is the only one so far.
    const Json won = userCentre("myRewardResult", {{"dn", "13900000011"}}, token);
    // A missing "dataList" counts as an empty array and stops the test here. Indexing a const Json
    // by a key it does not have, as the next lines would, is undefined behaviour in
    // nlohmann::json.
    ASSERT_EQ(won.value("dataList", Json::array()).size(), 1u) << won.dump();
    EXPECT_EQ(platform::jsonText(won["dataList"][0], "huodongName"), "亲子阅读节");
    EXPECT_EQ(platform::jsonText(won["dataList"][0], "jiangpinName"), "5元星桥礼券");
    const Json menu = userCentre("getMojinMenu", {{"dn", "13900000011"}}, token);
    EXPECT_EQ(platform::jsonText(menu, "msg").substr(0, 4), "101,");
    long long left = 3;
    for (int draw = 0; draw < 3; ++draw) {
        const Json reply = userCentre("mojinChoujiang", {{"dn", "13900000011"}}, token);
        // Winning (1) and losing (0) both use up a turn.
        ASSERT_TRUE(platform::jsonInt(reply, "ret") == 1 || platform::jsonInt(reply, "ret") == 0)
            << reply.dump();
        const Json times = userCentre("mojinChoujiang2", {{"dn", "13900000011"}}, token);
        // The expected value is lowered before it is compared: starting from 3, the three rounds
        // expect 2, 1 and 0.
        EXPECT_EQ(platform::jsonInt(times, "todayTimes"), --left);
        // Only a winning draw has a prize text that the second reply must repeat.
        if (platform::jsonInt(reply, "ret") == 1) {
            EXPECT_EQ(platform::jsonText(times, "msg"), platform::jsonText(reply, "msg"));
        }
    }
    // The fourth draw of the day answers 2, which sets "no turns left" apart from a draw that
    // lost.
    EXPECT_EQ(platform::jsonInt(userCentre("mojinChoujiang", {{"dn", "13900000011"}}, token), "ret"), 2);
}

// These addresses are fetched without the activity client, so the test writes the HTTP requests by
// hand. Each asks the server to close the connection, which HTTP/1.1 would otherwise keep open.
TEST_F(ActivityServiceTest, TheTabsOutsidePagesTheEntrancePictureAndTheOffers)
{
    // The user centre's login takes the hashed password, and the token argument is empty because
    // there is none yet. The token it returns belongs to the internet account and is not the
    // member token.
    const Json login = userCentre("login",
        {{"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
    const std::string netToken = platform::jsonText(login["data"], "token");
    ASSERT_FALSE(netToken.empty()) << login.dump();
    auto page = [&](const std::string& token) {
        // The token is escaped because characters such as "+", "&" or "=" would change meaning in
        // a form body. Content-Length is taken from the finished body, so it counts the escaped
        // form.
        const std::string body
            = "dn=13900000011&token=" + platform::URLEncoding::escapeComponent(token) + "&origin=I";
        return rawExchange(service_->port("usercentre"),
            "POST /educloud_yl/api/clicentApi/activesForHtml5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    EXPECT_NE(bodyOf(page(netToken)).find("<p>亲子阅读节</p>"), std::string::npos);
    // A token the service does not know still gets a page back, one that asks the user to sign in.
    EXPECT_NE(bodyOf(page("stale")).find("请先登录"), std::string::npos);

    const std::string picture = rawExchange(service_->port("usercentre"),
        "GET /educloud_yl/activities/act_list_entrance.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(picture), 200);
    // The first eight bytes are the signature that every PNG file begins with, so a text page in
    // the picture's place would fail.
    EXPECT_EQ(bodyOf(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");

    const std::string offers = rawExchange(service_->port("files"),
        "POST /cms/client/gettopicinfolist/?topic_id=1114240&pages=1&page_size=25&site_id=1002901 "
        "HTTP/1.1\r\n"
        "Host: x\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    // With exceptions switched off, unreadable text gives a discarded value that is not an object,
    // so the next line can fail with the raw reply printed.
    const Json list = Json::parse(bodyOf(offers), nullptr, false);
    ASSERT_TRUE(list.is_object()) << offers;
    EXPECT_EQ(list["msglist"].size(), 2u);
}

// Each capped text is sent one character over its cap and then exactly at it. The cases share one
// work record, so their order and the resetting of its fields matter.
TEST_F(ActivityServiceTest, TextsOverTheirCapsAreRefusedWithTheCap)
{
    // The character takes three bytes in UTF-8, so a room message at its cap of 500 characters is
    // 1500 bytes long. Accepting it proves that characters are counted and not bytes.
    auto repeated = [](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += "字";
        return text;
    };
    UserWorkInfo work;
    work.m_strEventId = "1";
    work.m_strWorkType = "1";
    work.m_strWorkFile = "upload.jpg";
    work.m_strMimeType = "image/jpeg";
    struct Case {
        const char* what;
        // The lambdas below are generic; storing them in this type fixes their parameters to the
        // client, the length and the callback for a HuoDongUsual_sq.
        std::function<void(HuoDongClient_sq&, size_t, HuoDongClient_sq::Done<HuoDongUsual_sq>)> send;
        size_t cap;
        const char* refusal;
    };
    // A work whose `field` holds the text, the rest as an ordinary upload has them.
    const auto sendWithField = [&](std::string UserWorkInfo::*field) {
        // The member pointer is captured by value because the parameter is gone once the outer
        // lambda returns. The work and the text maker outlive the cases and are held by reference.
        return [&work, &repeated, field](auto& c, size_t n, auto done) {
            // The case for the work's name leaves a 50-character name behind, so an ordinary one
            // is put back. The field under test is emptied after sending, so that the next case is
            // judged by its own text alone.
            work.m_strWorkName = "运动会";
            work.*field = repeated(n);
            c.uploadWorkWithWorkInfo(work, std::string("\xFF\xD8\xFF picture", 11), done);
            (work.*field).clear();
        };
    };
    const std::vector<Case> cases = {
        {"a room's message",
            [&](auto& c, size_t n, auto done) { c.getPostInteractionWithEventId("11", repeated(n), done); },
            500, "内容过长,最多500字"},
        {"a moment's comment",
            [&](auto& c, size_t n, auto done) { c.postworkcomWithMomentId("42", repeated(n), done); }, 200,
            "评论过长,最多200字"},
        {"a work's name",
            [&](auto& c, size_t n, auto done) {
                work.m_strWorkName = repeated(n);
                c.uploadWorkWithWorkInfo(work, std::string("\xFF\xD8\xFF picture", 11), done);
            },
            50, "作品名称过长,最多50字"},
        // The form's other fields are named as the form calls them, never by their keys.
        {"a work's school", sendWithField(&UserWorkInfo::m_strWorkSchool), 50, "学校名称过长,最多50字"},
        {"a work's class", sendWithField(&UserWorkInfo::m_strWorkClass), 50, "班级名称过长,最多50字"},
        {"a work's pupil", sendWithField(&UserWorkInfo::m_strUserName), 50, "学生姓名过长,最多50字"},
        {"a moment's title",
            [&](auto& c, size_t n, auto done) {
                // The title travels in the same field as a work's name, yet the refusal must speak
                // of a title, so the wording depends on the command and not on the field.
                work.m_strWorkName = repeated(n);
                c.postshowtime(work, std::string("\xFF\xD8\xFF picture", 11), done);
            },
            50, "标题过长,最多50字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For a cap of 50 this sends 51 characters and then 50. The exact text of the refusal is
        // compared, so another reason for refusing would not pass as the cap.
        auto over = ask<HuoDongUsual_sq>([&](auto& client, auto done) { c.send(client, c.cap + 1, done); });
        EXPECT_NE(over.responseStatus, 1);
        EXPECT_EQ(over.m_strDesc.text(), c.refusal);
        auto at = ask<HuoDongUsual_sq>([&](auto& client, auto done) { c.send(client, c.cap, done); });
        EXPECT_EQ(at.responseStatus, 1) << at.m_strDesc.text();
    }
    // Works and moments of an event that does not exist are refused.
    work.m_strEventId = "999";
    // The last case left a 50-character title in this field; a short name leaves the unknown event
    // as the reason for refusal.
    work.m_strWorkName = "无处安放";
    for (bool moment : {false, true}) {
        auto refused = ask<HuoDongUsual_sq>([&](auto& client, auto done) {
            if (moment)
                client.postshowtime(work, std::string("\xFF\xD8\xFF picture", 11), done);
            else
                client.uploadWorkWithWorkInfo(work, std::string("\xFF\xD8\xFF picture", 11), done);
        });
        EXPECT_EQ(refused.m_strDesc.text(), "活动不存在") << (moment ? "moment" : "work");
    }
}
