/*
 * Puts in place what the timetable screens read from shared state: the time zone, the clock, the
 * access token, the community user and the sign-in defaults. The constructor sets them in that
 * order and the destructor clears the user, token, clock and zone for the next test. serveDays()
 * feeds the fake terminal, and lastSavedList() reads back what a screen sent to it. settle() joins
 * the two by running the main loop until a screen has caught up.
 */
#include "TimetableScreenTest.h"

#include "clients/community/CommunityClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

CommunityUserInfoClazz timetableClass(int id, const std::string& grade, const std::string& name)
{
    CommunityUserInfoClazz clazz;
    clazz.id = std::to_string(id);
    clazz.remote_id = id;
    clazz.grade_name = grade;
    clazz.name = name;
    return clazz;
}

} // namespace

TimetableScreenTest::TimetableScreenTest()
{
    // The zone comes before setNow(), which parses its text in the zone then set.
    platform::DateFormat::setTimeZone("Asia/Shanghai");
    setNow("2026-12-13 10:15");
    LoginerUtil::setSecret("accessToken", std::string("timetable-token"));
    CommunityUserInfo user;
    user.id = "2001";
    user.clazz = {timetableClass(101, "一年级", "一(1)班"), timetableClass(102, "二年级", "二(2)班")};
    CommunityClient::sharedClient().setUserInfo(user);
    signInAs("1");
    serveDays({});
}

TimetableScreenTest::~TimetableScreenTest()
{
    CommunityClient::sharedClient().setUserInfo(std::nullopt);
    LoginerUtil::setSecret("accessToken", std::nullopt);
    platform::WallClock::clear();
    platform::DateFormat::setTimeZone("");
}

void TimetableScreenTest::signInAs(const std::string& type)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("type", type);
    defaults.setString("classid", "101");
    defaults.setString("classname", "一(1)班");
}

double TimetableScreenTest::localDate(const std::string& localTime)
{
    // A text that does not parse becomes time 0 and does not fail by itself.
    return platform::DateFormat::parse(localTime, "yyyy-MM-dd HH:mm", "en_US_POSIX").value_or(0);
}

void TimetableScreenTest::setNow(const std::string& localTime)
{
    platform::WallClock::set(localDate(localTime));
}

Json TimetableScreenTest::period(
    const Json& tag, const std::string& start, const std::string& end, const std::string& subject)
{
    return Json{{"tag", tag}, {"start_time", start}, {"end_time", end}, {"subject_id", ""},
        {"subject_name", subject}};
}

void TimetableScreenTest::serveDays(std::map<std::string, Json> days)
{
    // The handler owns the map, so it may answer long after the caller's has gone. A later
    // serveDays() replaces all the days.
    terminal.on("getschedule", [days = std::move(days)](const testsupport::ServiceCommand& command) {
        auto day = days.find(command.field("date"));
        return testsupport::LoopbackReply::json(
            Json{{"result", 1}, {"desc", ""}, {"msglist", day == days.end() ? Json::array() : day->second}});
    });
}

Json TimetableScreenTest::lastSavedList(const std::string& commandType) const
{
    const auto saves = terminal.commands(commandType);
    // Null means nothing was saved; a "msglist" that is not JSON gives a discarded value, as
    // parsing is told not to throw.
    if (saves.empty())
        return Json();
    return Json::parse(saves.back().field("msglist"), nullptr, false);
}

void TimetableScreenTest::settle(UiDriver& driver, const std::function<bool()>& done)
{
    // On a timeout this leaves only settle(), and the test continues.
    ASSERT_TRUE(MainLoopWait::until(done));
    driver.finishAnimations();
    driver.layout();
}
