/*
 * Checks how JSON from the chat service turns into records and how a record turns into an outgoing
 * frame. The first three tests parse literals, hand them to a record's static fromDict and compare
 * the fields, with numbers, nulls and absent keys mixed in to pin the conversions. The last test
 * goes the other way: it fills a ChatDetailInfo by hand and compares the JSON that
 * IMClient::messageFrame builds from it. It also covers the small text helpers for id lists and
 * banner lines.
 */
#include "ChatFixture.h"

#include "clients/chat/IMClientGroupList.h"
#include "clients/chat/IMFriendInfo.h"
#include "clients/chat/IMFriendList.h"
#include "clients/chat/IMGoupInfo.h"
#include "clients/chat/IMRevMsgInfo.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Utf16.h"

using platform::Json;

using ChatRecordsTest = ChatTest;

TEST_F(ChatRecordsTest, AReceivedFrameBecomesARecordWithTheTimeOfArrival)
{
    // The frame carries no time, so fromDict reads the clock, which must be set before the call.
    // The stamp drops the fraction before scaling: 1700000000.75 s gives 1700000000000 ms, not
    // 1700000000750.
    platform::WallClock::set(1700000000.75);
    const Json frame = Json::parse(R"({"type": "message", "from": {"id": 1024, "name": "王老师"},
        "content": "明天交作业", "msg_type": "x", "content_type": "txt", "usertype": "2",
        "group_id": "31", "name": "一年级1班"})");
    ChatDetailInfo info = ChatDetailInfo::fromDict(frame, "receive");
    EXPECT_EQ(info.action, "receive");
    // The numeric id 1024 is kept as text. The sender's name inside "from" becomes contact_name,
    // while the frame's top-level name becomes session_name.
    EXPECT_EQ(info.contact_id, "1024");
    EXPECT_EQ(info.contact_name, "王老师");
    EXPECT_EQ(info.timestamp, "1700000000000");
    EXPECT_EQ(info.msg_type, "msg_type"); // whatever the frame holds
    EXPECT_EQ(info.content_type, "txt");
    EXPECT_EQ(info.usertype, "2");
    EXPECT_EQ(info.type, "message");
    EXPECT_EQ(info.group_id, "31");
    EXPECT_EQ(info.session_name, "一年级1班");

    // Absent or null fields read as empty texts, never as nulls.
    for (const char* text :
        {R"({"from": {"id": 7}, "group_id": null, "content": null})", R"({"from": {"id": 7}})"}) {
        ChatDetailInfo bare = ChatDetailInfo::fromDict(Json::parse(text), "other");
        EXPECT_EQ(bare.action, "other");
        EXPECT_EQ(bare.group_id, "");
        EXPECT_EQ(bare.content, "");
        EXPECT_EQ(bare.contact_name, "");
        EXPECT_EQ(bare.session_name, "");
    }

    // With "send" the other party is read from "to", not "from". A group's id then lands in
    // contact_id and group_id stays empty; the timestamp is empty although the clock is still set.
    ChatDetailInfo sent = ChatDetailInfo::fromDict(Json::parse(R"({"action": "send", "content": "hi",
        "usertype": "1", "msg_type": "", "content_type": "txt", "to": {"type": "group", "id": "31", "name": ""}})"),
        "send");
    EXPECT_EQ(sent.type, "group");
    EXPECT_EQ(sent.contact_id, "31");
    EXPECT_EQ(sent.contact_name, "");
    EXPECT_EQ(sent.timestamp, "");
    EXPECT_EQ(sent.group_id, "");

    // The same frame read as IMRevMsgInfo keeps its own msg_type "x", which ChatDetailInfo
    // replaced with a fixed text.
    IMRevMsgInfo revd = IMRevMsgInfo::fromDict(frame);
    EXPECT_EQ(revd.send_id, "1024");
    EXPECT_EQ(revd.send_name, "王老师");
    EXPECT_EQ(revd.msg_type, "x");
}

TEST_F(ChatRecordsTest, SignInAndGroupRepliesAreReadWhateverTheirNulls)
{
    // A null user must not lose the token beside it: remoteid reads as empty and token is still
    // "t1".
    EXPECT_EQ(IMClientToken::fromDict(Json::parse(R"({"token": "t1", "user": null})")).remoteid, "");
    EXPECT_EQ(IMClientToken::fromDict(Json::parse(R"({"token": "t1", "user": null})")).token, "t1");
    EXPECT_EQ(
        IMClientToken::fromDict(Json::parse(R"({"token": "t1", "user": {"remoteId": 9}})")).remoteid, "9");

    for (const char* text :
        {R"({"code": "1", "value": "ok", "list": null})", R"({"code": "1", "value": "ok"})"}) {
        IMClientGroupList groups = IMClientGroupList::fromDict(Json::parse(text));
        EXPECT_EQ(groups.code, "1");
        EXPECT_EQ(groups.value, "ok");
        EXPECT_TRUE(groups.list.empty());
    }
    // Here classid stays a number while userid turns into text, and the key "id" is read into
    // itemid. The second group lacks most keys and has a null memberlist, which gives an empty
    // vector.
    IMClientGroupList groups = IMClientGroupList::fromDict(Json::parse(R"({"list": [
        {"classid": 5, "count": "2", "desc": "d", "id": "31", "name": "一年级1班", "role": "r", "type": 0,
         "memberlist": [{"name": "王老师", "remoteid": 2001, "role": "teacher", "userid": 2001}]},
        {"classid": 6, "id": "32", "memberlist": null}]})"));
    ASSERT_EQ(groups.list.size(), 2u);
    EXPECT_EQ(groups.list[0].classid, 5);
    EXPECT_EQ(groups.list[0].itemid, "31");
    ASSERT_EQ(groups.list[0].memberList.size(), 1u);
    EXPECT_EQ(groups.list[0].memberList[0].userid, "2001");
    EXPECT_TRUE(groups.list[1].memberList.empty());

    // copy() duplicates the members, so renaming one in the copy leaves the original alone, and it
    // does not carry the opened state over.
    groups.list[0].setOpened(true);
    IMClientGroupItem copy = groups.list[0].copy();
    copy.memberList[0].name = "changed";
    EXPECT_FALSE(copy.isOpened());
    EXPECT_EQ(groups.list[0].memberList[0].name, "王老师");
}

TEST_F(ChatRecordsTest, TheContactListKeepsGroupsOfTypeZeroWithTheirMembers)
{
    // Only an entry whose type is the number 0 counts as a group. The entries with type 1, no type
    // and a null type are dropped together with their members, so users 9 and 10 do not show up
    // among the friends.
    const Json reply = Json::parse(R"({"type": "0", "list": [
        {"type": 0, "id": 12, "name": "一年级1班", "desc": "班级群", "classid": 5, "role": 1,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001},
                        {"userid": 3002, "name": "李妈妈", "role": 2, "remoteid": 3002}]},
        {"type": 1, "id": 13, "memberlist": [{"userid": 9}]},
        {"id": 14, "memberlist": [{"userid": 10}]},
        {"type": null, "id": 15}]})");
    IMFriendList list = IMFriendList::fromDict(reply);
    EXPECT_EQ(list.type, "0");
    ASSERT_EQ(list.class_members.size(), 1u);
    const IMFriendInfo& group = list.class_members[0];
    EXPECT_EQ(group.uid, "12");
    EXPECT_EQ(group.type, "group");
    EXPECT_EQ(group.classid, "5");
    EXPECT_EQ(group.role, "1");
    EXPECT_EQ(group.remoteid, "");
    ASSERT_EQ(list.friends.size(), 2u);
    EXPECT_EQ(list.friends[0].uid, "2001");
    EXPECT_EQ(list.friends[0].desc, "");
    EXPECT_EQ(list.friends[0].classid, "5"); // the group's class id
    EXPECT_EQ(list.friends[1].remoteid, "3002");

    EXPECT_TRUE(IMFriendList::fromDict(Json::parse(R"({"list": null})")).friends.empty());
    EXPECT_EQ(IMGoupInfo::fromDict(Json::parse(R"({"id": 3, "group_name": "g"})")).user_id, "3");
}

TEST_F(ChatRecordsTest, IdsTextsBannerTextsAndMessageFrames)
{
    // A comma follows each id, the last one included; an empty list gives an empty text with no
    // comma.
    EXPECT_EQ(IMClient::makeIds({"2001", "3002"}), "2001,3002,");
    EXPECT_EQ(IMClient::makeIds({}), "");

    // Media contents are replaced by a short label. The picture match is case-sensitive, so a.JPG
    // comes back unchanged.
    const std::pair<const char*, const char*> details[]
        = {{"3.0,http://h/files/voice/1.spx", "[语音]"}, {"http://h/a.png", "[图片]"},
            {"http://h/a.jpg", "[图片]"}, {"http://h/a.JPG", "http://h/a.JPG"}, {"你好", "你好"}, {"", ""}};
    for (const auto& [content, detail] : details)
        EXPECT_EQ(IMClient::detailText(content), detail) << content;
    // A banner's line is given the start of a long text, cut between characters.
    std::string longText;
    while (longText.size() < 1024 * 1024)
        longText += "早上好😀";
    // The limit counts UTF-16 units, and the emoji takes two of them, so one repeat of the text is
    // five units. Cutting at kMaxDetailLength - 1 leaves one unit for the ellipsis.
    const std::string cut = IMClient::detailText(longText);
    EXPECT_LE(platform::Utf16::length(cut), IMClient::kMaxDetailLength);
    EXPECT_EQ(cut, platform::Utf16::cut(longText, IMClient::kMaxDetailLength - 1) + "…");
    EXPECT_EQ(platform::Utf16::toUtf16(cut).find(u'\xFFFD'), std::u16string::npos) << "no pair is halved";

    ChatDetailInfo info;
    info.content = "hi";
    info.usertype = "1";
    info.content_type = "txt";
    info.contact_id = "3002";
    // Without a group_id the frame is addressed to the person in contact_id. The second argument
    // supplies the name and the third the msg_id.
    EXPECT_EQ(IMClient::messageFrame(info, "13800000001", "0123456789abcdef0123456789abcdef"),
        Json::parse(R"({"action": "send", "content": "hi", "usertype": "1", "msg_type": "",
            "name": "13800000001", "content_type": "txt", "to": {"type": "person", "id": "3002", "name": ""},
            "msg_id": "0123456789abcdef0123456789abcdef"})"));
    // Once group_id is set it decides the receiver: contact_id still holds 3002 but no longer
    // appears in "to".
    info.group_id = "31";
    EXPECT_EQ(IMClient::messageFrame(info, "13800000001", "")["to"],
        Json::parse(R"({"type": "group", "id": "31", "name": ""})"));
}
