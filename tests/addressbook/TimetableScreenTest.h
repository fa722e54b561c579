#pragma once
// The fixture of the timetable screens: a signed-in teacher or parent of class
// 101 (the community user holds 101 and 102), Shanghai time fixed at a chosen
// local time, the terminal's timetable replies per date, and waits.
#include "support/ScreenTest.h"

#include "clients/addressbook/TableLessonMsg.h"
#include "platform/foundation/Json.h"

#include <map>
#include <string>

class TimetableScreenTest : public ScreenTest {
protected:
    TimetableScreenTest();
    ~TimetableScreenTest() override;

    // Type "1" teacher, "3" parent.
    static void signInAs(const std::string& type);
    // "yyyy-MM-dd HH:mm" in Shanghai becomes now.
    static void setNow(const std::string& localTime);
    static double localDate(const std::string& localTime);
    // One period of a reply.
    static platform::Json period(const platform::Json& tag, const std::string& start, const std::string& end,
        const std::string& subject = "");
    // "getschedule" answers each "yyyyMMdd" date with its periods (others: none).
    void serveDays(std::map<std::string, platform::Json> days);
    // The "msglist" of the last save of that command, parsed.
    platform::Json lastSavedList(const std::string& commandType) const;
    // Runs the loop until `done` holds, then ends animations and lays out.
    void settle(UiDriver& driver, const std::function<bool()>& done);
};
