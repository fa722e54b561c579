#pragma once
// The works screens against the fake terminal: a stored service token, and
// works, activities, types and places as the activity terminal writes them.
#include "core/LoginerUtil.h"
#include "platform/foundation/Json.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <string>

class WorksFixture : public ScreenTest {
protected:
    void SetUp() override
    {
        hs::LoginerUtil::setSecret("accessToken", "svc-token");
        terminal.expectToken("svc-token");
    }
    void TearDown() override { hs::LoginerUtil::setSecret("accessToken", std::nullopt); }

    static platform::Json work(int id, const std::string& title, int votes = 3, int rank = 1)
    {
        return {{"work_id", id}, {"work_type", 1}, {"work_img", ""}, {"work_title", title},
            {"work_user", "作者" + std::to_string(id)}, {"work_rank", rank}, {"work_votes", votes},
            {"work_city", "杭州"}, {"work_school", "阳光小学"}, {"work_class", "一(1)班"}};
    }

    // Works numbered from `first`: "作品<id>".
    static platform::Json works(int count, int first = 1)
    {
        platform::Json list = platform::Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(work(first + i, "作品" + std::to_string(first + i)));
        return list;
    }

    // A tap `gap` points under the middle of `view`, in the empty part of its form.
    void tapUnder(const platform::View& view, double gap)
    {
        const platform::Rect frame = view.frame();
        ui().tapAt(view.superview()->convertPointToView(platform::Point(frame.midX(), frame.maxY() + gap), nullptr));
    }

    static platform::Json reply(platform::Json list, int result = 1, const std::string& desc = "")
    {
        return {{"result", result}, {"desc", desc}, {"msglist", std::move(list)}};
    }

    static platform::Json cities()
    {
        return reply({{{"city_id", 1}, {"city_name", "杭州"}}, {{"city_id", 2}, {"city_name", "宁波"}}});
    }
    static platform::Json acts()
    {
        return reply({{{"act_id", 7}, {"act_name", "亲子阅读节"}, {"act_start_time", "2026-12-01"},
            {"act_end_time", "2026-12-31"}}});
    }
    static platform::Json types()
    {
        return reply({{{"type_id", 1}, {"type_name", "绘画"}}, {{"type_id", 3}, {"type_name", "读后感"}}});
    }

    void answerLists()
    {
        terminal.on("getactcities", cities());
        terminal.on("getacts", acts());
        terminal.on("getworktypes", types());
    }
};
