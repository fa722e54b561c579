// The activity reply records: status and description, the three readings
// (unchanged, integer text, text form) over missing, null, text and number
// values, the lists, and the records with an inner object.
#include "clients/activity/ActList_sq.h"
#include "clients/activity/ActtypesList_sq.h"
#include "clients/activity/HaiBaoCommentList_sq.h"
#include "clients/activity/HuoDongUsual_sq.h"
#include "clients/activity/InteractionsList_sq.h"
#include "clients/activity/MomentcomsList_sq.h"
#include "clients/activity/MomentsList_sq.h"
#include "clients/activity/NoticedetailInfo_sq.h"
#include "clients/activity/ShowDetailInfo.h"
#include "clients/activity/UserHeader.h"
#include "clients/activity/WorkDetailInfo.h"
#include "clients/activity/WorkList_sq.h"
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

using namespace hs;
using platform::Json;

TEST(ActivityRecords, StatusIsOneOnlyForAResultThatReadsOne)
{
    const struct {
        Json reply;
        long long status;
    } cases[] = {
        {{{"result", 1}}, 1},
        {{{"result", "1"}}, 1},
        {{{"result", 0}}, 2},
        {{{"result", "0"}}, 2},
        {{{"result", 2}}, 2},
        {{{"result", "2"}}, 2},
        {{{"result", nullptr}}, 2},
        {Json::object(), 2},
        {Json::array({1}), 2},
        {Json("1"), 2},
        {Json(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        EXPECT_EQ(HuoDongUsual_sq::fromDict(c.reply).responseStatus, c.status);
        EXPECT_EQ(WorkList_sq::fromDict(c.reply).responseStatus, c.status);
    }
    const auto refused = HuoDongUsual_sq::fromDict({{"result", 0}, {"desc", "已投过票"}});
    EXPECT_EQ(refused.m_strDesc.text(), "已投过票");
    EXPECT_TRUE(HuoDongUsual_sq::fromDict(Json::array()).m_strDesc.isMissing());
}

TEST(ActivityRecords, ListsAreEmptyForAMissingNullOrWrongMessageList)
{
    for (const Json& list : {Json(), Json("x"), Json::object(), Json(5)}) {
        Json reply{{"result", 1}, {"desc", "好"}};
        reply["msglist"] = list;
        const auto record = HaiBaoCommentList_sq::fromDict(reply);
        EXPECT_EQ(record.responseStatus, 1);
        EXPECT_EQ(record.m_strDesc.text(), "好");
        EXPECT_TRUE(record.haiBaoList.empty());
    }
    EXPECT_TRUE(HaiBaoCommentList_sq::fromDict({{"result", 1}}).haiBaoList.empty());

    // Plain lists keep the description and have no status.
    const auto types = ActtypesList_sq::fromDict({{"desc", "类型"},
        {"msglist", Json::array({{{"type_id", "3"}, {"type_name", "读后感"}}, "not an object"})}});
    EXPECT_EQ(types.m_strDesc.text(), "类型");
    ASSERT_EQ(types.actTypesList.size(), 2u);
    EXPECT_EQ(types.actTypesList[0].m_strTypeId, "3");
    EXPECT_EQ(types.actTypesList[0].m_strTypeName.text(), "读后感");
    EXPECT_EQ(types.actTypesList[1].m_strTypeId, "0");
    EXPECT_TRUE(types.actTypesList[1].m_strTypeName.isMissing());
}

TEST(ActivityRecords, UnchangedValuesKeepNullMissingTextAndNumberApart)
{
    const auto posters = HaiBaoCommentList_sq::fromDict({{"result", 1},
        {"msglist",
            Json::array({{{"act_id", 7}, {"act_image", "http://x/p.png"}, {"act_title", nullptr}}})}});
    ASSERT_EQ(posters.haiBaoList.size(), 1u);
    const auto& poster = posters.haiBaoList[0];
    EXPECT_EQ(poster.m_strActId.kind(), HuoDongValue::Kind::Number);
    EXPECT_EQ(poster.m_strActId.text(), "7");
    EXPECT_EQ(poster.m_strActImage.kind(), HuoDongValue::Kind::Text);
    EXPECT_TRUE(poster.m_strAct_title.isNull());
    EXPECT_EQ(poster.m_strAct_title.description(), "<null>");
    EXPECT_TRUE(poster.m_strAct_addr.isMissing());
    EXPECT_EQ(poster.m_strAct_addr.description(), "(null)");
}

TEST(ActivityRecords, EventsReadTheirStatesTypesNamesAndTheSharedWindow)
{
    const Json events{{"result", "1"},
        {"msglist",
            Json::array({
                {{"event_id", 11}, {"event_state", 3}, {"event_type", nullptr},
                    {"event_substart", "2026-12-01"}, {"event_subend", "2026-12-05"}, {"event_bill", 10},
                    {"event_ticnums", "40"}},
                {{"event_id", nullptr}, {"event_state", 0}, {"event_name", nullptr}},
                {{"event_id", "12abc"}, {"event_state", 7}, {"event_type", "1"}, {"event_name", "绘本剧场"}},
                "no event",
            })}};
    const auto list = ActList_sq::fromDict(events);
    ASSERT_EQ(list.actList.size(), 4u);
    const auto& first = list.actList[0];
    EXPECT_EQ(first.m_strEventId, "11");
    EXPECT_EQ(first.m_strEventState, "抢票中");
    EXPECT_EQ(first.m_strEventType, "-1");
    EXPECT_EQ(first.m_strEventName, "(null)");
    EXPECT_EQ(first.m_strEventRobstart.text(), "2026-12-01");
    EXPECT_EQ(first.m_strEventSubstart.text(), "2026-12-01");
    EXPECT_EQ(first.m_strEventRobend.text(), "2026-12-05");
    EXPECT_EQ(first.m_strEventSubend.text(), "2026-12-05");
    EXPECT_EQ(first.m_strEventBill, "10");
    EXPECT_EQ(first.m_strEventTicnums, "40");
    EXPECT_EQ(first.responseStatus, 0);

    const auto& second = list.actList[1];
    EXPECT_FALSE(second.m_strEventId);
    EXPECT_FALSE(second.m_strEventState);
    EXPECT_EQ(second.m_strEventType, "0");
    EXPECT_FALSE(second.m_strEventName);

    const auto& third = list.actList[2];
    EXPECT_EQ(third.m_strEventId, "12");
    EXPECT_FALSE(third.m_strEventState);
    EXPECT_EQ(third.m_strEventType, "1");
    EXPECT_EQ(third.m_strEventName, "绘本剧场");

    EXPECT_EQ(list.actList[3].m_strEventId, "0");
    EXPECT_FALSE(list.actList[3].m_strEventName);

    const char* texts[] = {"无需抢票", "即将开始", "抢票中", "抢光了", "抢票结束"};
    for (int state = 1; state <= 5; ++state)
        EXPECT_EQ(first.getStatusStr(state), texts[state - 1]);
}

TEST(ActivityRecords, WorksEscapeTheirPictureAddressButTheDetailKeepsIt)
{
    const std::string address = "http://h/作品 1.png?a=1&b=2";
    const auto works = WorkList_sq::fromDict({{"result", 1},
        {"msglist",
            Json::array({{{"work_img", address}, {"work_rank", nullptr}}, {{"work_img", nullptr}}})}});
    ASSERT_EQ(works.workList.size(), 2u);
    EXPECT_EQ(works.workList[0].m_strWorkImage.text(), "http://h/%E4%BD%9C%E5%93%81%201.png?a=1&b=2");
    EXPECT_EQ(works.workList[0].m_strWorkRank, "0");
    EXPECT_EQ(works.workList[0].m_strWorkVotes, "0");
    EXPECT_TRUE(works.workList[1].m_strWorkImage.isNull());

    const auto detail = WorkDetailInfo::fromDict(
        {{"result", 1}, {"msgobject", {{"work_img", address}, {"work_id", 31}, {"work_rank", nullptr}}}});
    EXPECT_EQ(detail.m_strWorkImg, address);
    EXPECT_EQ(detail.m_strWorkId, "31");
    EXPECT_FALSE(detail.m_strWorkRank);
    EXPECT_EQ(detail.m_strWorkVotes, "(null)");

    const auto nullId = WorkDetailInfo::fromDict({{"result", 1}, {"msgobject", {{"work_id", nullptr}}}});
    EXPECT_FALSE(nullId.m_strWorkId);
    const auto noObject = WorkDetailInfo::fromDict({{"result", 1}, {"desc", "ok"}});
    EXPECT_EQ(noObject.m_strWorkId, "(null)");
    const auto nullObject = WorkDetailInfo::fromDict({{"result", 1}, {"desc", "ok"}, {"msgobject", nullptr}});
    EXPECT_EQ(nullObject.responseStatus, 1);
    EXPECT_EQ(nullObject.m_strDesc.text(), "ok");
    EXPECT_FALSE(nullObject.m_strWorkId);
    EXPECT_TRUE(nullObject.m_strWorkTitle.isMissing());
}

TEST(ActivityRecords, MomentsCommentsRoomsDetailsAndLookups)
{
    const auto moments = MomentsList_sq::fromDict(
        {{"result", 1}, {"msglist", Json::array({{{"moment_id", "41"}, {"moment_praises", 2}}})}});
    ASSERT_EQ(moments.momentsList.size(), 1u);
    EXPECT_EQ(moments.momentsList[0].m_strmomentPraises, "2");
    EXPECT_EQ(moments.momentsList[0].m_strmomentComs, "0");

    const auto comments = MomentcomsList_sq::fromDict(
        {{"result", 1}, {"msglist", Json::array({{{"replyid", "abc"}, {"reply_userid", 3001.9}}})}});
    EXPECT_EQ(comments.momentComsList[0].m_strReplyId, "0");
    EXPECT_EQ(comments.momentComsList[0].m_strReplyUserid, "3001");

    const auto room = InteractionsList_sq::fromDict(
        {{"msglist", Json::array({{{"type", "1"}, {"content", "你好"}}, {{"Type", "0"}}})}});
    ASSERT_EQ(room.list.size(), 2u);
    EXPECT_TRUE(room.list[0].m_strType.isMissing());
    EXPECT_EQ(room.list[1].m_strType.text(), "0");

    const auto show = ShowDetailInfo::fromDict({{"result", 1}, {"msgobject", nullptr}});
    EXPECT_EQ(show.m_strMomentId, "0");
    EXPECT_TRUE(show.m_strMomentFile.isMissing());
    const auto notice = NoticedetailInfo_sq::fromDict(
        {{"result", 1}, {"msgobject", {{"notice_title", "开幕"}, {"notice_img", nullptr}}}});
    EXPECT_EQ(notice.m_strNoticeTitle.text(), "开幕");
    EXPECT_TRUE(notice.m_strNoticeImg.isNull());
    EXPECT_TRUE(NoticedetailInfo_sq::fromDict({{"msgobject", "x"}}).m_strNoticeTitle.isMissing());

    EXPECT_FALSE(UserHeader::fromDict({{"result", 1}, {"info", Json::array()}}).userId);
    EXPECT_FALSE(UserHeader::fromDict({{"result", 1}, {"info", {{"userid", 1}}}}).userId);
    const auto first = UserHeader::fromDict({{"result", 1}, {"info", Json::array({{{"number", 3001}}})}});
    EXPECT_EQ(first.userId, "(null)");
    EXPECT_EQ(first.numbers, "3001");
    const auto found = UserHeader::fromDict({{"result", 1}, {"info", Json::array({{{"userid", 88}}})}});
    EXPECT_EQ(found.userId, "88");
}
