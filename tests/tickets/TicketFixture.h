#pragma once
// The ticket screens' fixture: a fixed morning in Shanghai, a stored service
// token, and events as the activity terminal writes them.
#include "core/LoginerUtil.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WallClock.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <string>

// 2026-12-29 10:00:00 in Shanghai.
constexpr double kTicketMorning = 1798509600;

class TicketFixture : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(kTicketMorning);
        hs::LoginerUtil::setSecret("accessToken", "svc-token");
        terminal.expectToken("svc-token");
    }
    void TearDown() override
    {
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
        hs::LoginerUtil::setSecret("accessToken", std::nullopt);
    }

    // "yyyy-MM-dd HH:mm:ss" of the fixed morning moved by `seconds`.
    static std::string at(double seconds)
    {
        return platform::DateFormat::format(kTicketMorning + seconds, "yyyy-MM-dd HH:mm:ss");
    }

    static platform::Json event(int id, int state, const std::string& start, const std::string& end)
    {
        return {{"event_id", id}, {"event_type", 1}, {"event_title", "场次" + std::to_string(id)},
            {"event_name", "活动" + std::to_string(id)}, {"event_img", ""}, {"event_addr", "少儿图书馆"},
            {"event_substart", start}, {"event_subend", end}, {"event_state", state},
            {"event_detail", "<p>详情</p>"}, {"event_bill", "免费"}, {"event_ticnums", 40}};
    }

    static platform::Json events(platform::Json list, int result = 1, const std::string& desc = "")
    {
        return {{"result", result}, {"desc", desc}, {"msglist", std::move(list)}};
    }

    // Moves the wall clock and the run loop's clock together.
    static void pass(UiDriver ui, double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds); ++i) {
            platform::WallClock::advance(1);
            ui.advance(1);
        }
    }
};
