/*
 * Checks how JSON replies become record structs when the server sends a number as text, text as a
 * number, or leaves a key out. Each test parses a literal reply, passes it to the record's
 * fromDict and compares the fields. The recurring distinction is between fields that fall back to
 * an empty text or zero and fields that turn a missing value into a visible marker.
 */
#include "core/ClazzInfo.h"
#include "core/Clazz_other.h"
#include "core/OAuthToken_new.h"
#include "core/OAuthToken_other.h"
#include "core/ParentClazz.h"
#include "core/ParentClazz_other.h"
#include "core/ResultMsg.h"
#include "core/UserInfo.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace hs;

using platform::Json;

TEST(UserInfoRecord, ReadsNumbersAndTextsOfASignInReply)
{
    // Types are mixed on purpose: "result" is text but read as a number, while "tel" is a number
    // but read as text. The telephone number is also too large for 32 bits.
    const Json reply = Json::parse(R"({
        "result": "1", "ret": 1, "desc": "ok", "access_token": "tok", "expires_in": "3600",
        "id": "42", "name": "王老师", "tel": 13800000000, "grade": "3", "type": 1,
        "clazzname": "三年级一班", "classid": "0012",
        "parentclazz": [{"parentid": 7, "parentname": "李", "classid": "12", "clazzname": "一班"}, {}]
    })");
    const UserInfo u = UserInfo::fromDict(reply);
    EXPECT_EQ(u.result, 1);
    EXPECT_EQ(u.ret, 1);
    EXPECT_EQ(u.desc, "ok");
    EXPECT_EQ(u.m_strAccessToken, "tok");
    EXPECT_EQ(u.expeires_in, 3600);
    EXPECT_EQ(u.user_id, 42);
    EXPECT_EQ(u.user_name, "王老师");
    EXPECT_EQ(u.tel, "13800000000");
    EXPECT_EQ(u.type, "1");
    EXPECT_EQ(u.m_strClzzName, "三年级一班");
    // As a number the class id "0012" loses its leading zeros. The class id inside a parentclazz
    // element stays text.
    EXPECT_EQ(u.m_classId, 12);
    // The empty object still yields an element, so the list keeps the length of the array.
    ASSERT_EQ(u.parentClazz.size(), 2u);
    EXPECT_EQ(u.parentClazz[0].parentid, "7");
    EXPECT_EQ(u.parentClazz[0].parentname, "李");
    EXPECT_EQ(u.parentClazz[0].classid, "12");
    EXPECT_EQ(u.parentClazz[0].clazzname, "一班");
    // An empty element reads its "as text" fields as the absent marker.
    EXPECT_EQ(u.parentClazz[1].parentid, "(null)");
    EXPECT_EQ(u.parentClazz[1].parentname, std::nullopt); // absent, so its key is removed when stored
}

TEST(UserInfoRecord, MissingAndNullValues)
{
    // A parentclazz that is null, missing, a text or a single object gives an empty list, since it
    // is not an array. The last two replies are not objects at all and must read like an empty
    // one.
    const Json cases[] = {
        Json::parse(R"({"parentclazz": null})"),
        Json::parse(R"({})"),
        Json::parse(R"({"parentclazz": "<null>"})"),
        Json::parse(R"({"parentclazz": {"parentid": 1}})"),
        Json::parse(R"([1, 2])"),
        Json(),
    };
    for (const Json& reply : cases) {
        const UserInfo u = UserInfo::fromDict(reply);
        EXPECT_TRUE(u.parentClazz.empty()) << reply.dump();
        EXPECT_EQ(u.result, 0);
        EXPECT_EQ(u.user_id, 0);
        EXPECT_EQ(u.desc, "");
        // No caller takes the absent marker for a teacher ("1") or a parent ("3").
        EXPECT_EQ(u.type, "(null)");
    }
    // A key that is present with a null value reads as "<null>", unlike a missing key, which reads
    // as "(null)". Code testing for an absent type has to know both texts.
    EXPECT_EQ(UserInfo::fromDict(Json::parse(R"({"type": null, "desc": null})")).type, "<null>");
    // The description does not take part in this: null and missing both give an empty text.
    EXPECT_EQ(UserInfo::fromDict(Json::parse(R"({"type": null, "desc": null})")).desc, "");
}

TEST(OAuthTokenRecord, ReadsTheLoginReply)
{
    const OAuthToken_new t = OAuthToken_new::fromDict(Json::parse(R"({
        "result": "1", "desc": "成功", "access_token": "a", "refresh_token": "r",
        "id": 42, "name": "n", "type": "3", "clazzname": "c",
        "parentclazz": [{"parentid": "5", "classid": 9}]
    })"));
    EXPECT_EQ(t.result, 1);
    EXPECT_EQ(t.desc, "成功");
    EXPECT_EQ(t.accessToken, "a");
    EXPECT_EQ(t.refreshToken, "r");
    // The id is kept as text here, although UserInfo reads the same key as a number.
    EXPECT_EQ(t.id, "42");
    EXPECT_EQ(t.type, "3");
    // The reply has no class id at the top level, so the marker appears; the one inside
    // parentclazz is not used for it.
    EXPECT_EQ(t.classid, "(null)");
    ASSERT_EQ(t.parentClazz.size(), 1u);
    EXPECT_EQ(t.parentClazz[0].classid, "9");
    EXPECT_TRUE(OAuthToken_new::fromDict(Json::parse("{}")).parentClazz.empty());

    const OAuthToken_other o
        = OAuthToken_other::fromDict(Json::parse(R"({"result": 2, "access_token": "x"})"));
    EXPECT_EQ(o.result, 2);
    EXPECT_EQ(o.accessToken, "x");
    // A missing refresh token is an empty text and not the marker.
    EXPECT_EQ(o.refreshToken, "");
}

// The record stores the JSON value itself, so a caller can still tell the text "1" from the number
// 1, while resultValue reads both as 1.
TEST(ResultMsgRecord, KeepsResultAsSent)
{
    const ResultMsg text = ResultMsg::fromDict(Json::parse(R"({"result": "1", "desc": "ok"})"));
    const ResultMsg number = ResultMsg::fromDict(Json::parse(R"({"result": 1})"));
    const ResultMsg failed = ResultMsg::fromDict(Json::parse(R"({"result": 0, "desc": "失败"})"));
    const ResultMsg absent = ResultMsg::fromDict(Json::parse(R"({})"));
    EXPECT_TRUE(text.result.is_string());
    EXPECT_TRUE(number.result.is_number());
    EXPECT_EQ(text.resultValue(), 1);
    EXPECT_EQ(number.resultValue(), 1);
    EXPECT_EQ(failed.resultValue(), 0);
    EXPECT_EQ(failed.desc, "失败");
    EXPECT_TRUE(absent.result.is_null());
    // A missing result and a sent 0 both read as 0. Where the difference matters, the stored value
    // has to be tested for null.
    EXPECT_EQ(absent.resultValue(), 0);
    EXPECT_EQ(text.desc, "ok");
}

TEST(OlderRecords, ReadTheirKeys)
{
    std::string log;
    // Reading this record also writes a log line, so capture is switched on around the call and
    // off again right after it.
    platform::Log::setCapture(&log);
    const Clazz_other c
        = Clazz_other::fromDict(Json::parse(R"({"classId": 3, "name": 5, "school": {"name": "一小"}})"));
    platform::Log::setCapture(nullptr);
    EXPECT_EQ(c.classId, "3");
    EXPECT_EQ(c.clazzname, "5");
    // The school name comes from the nested "school" object, and "name" on the outer level is the
    // class. Without a school object it is empty.
    EXPECT_EQ(c.schoolname, "一小");
    EXPECT_NE(log.find("parentClazz.clazzname:5"), std::string::npos);
    EXPECT_EQ(Clazz_other::fromDict(Json::parse("{}")).schoolname, "");

    // The keys differ from the field names: "id" fills parentid, "name" fills parentname and
    // "clazzName", with a capital N, fills clazzname.
    const ParentClazz_other p = ParentClazz_other::fromDict(
        Json::parse(R"({"id": 8, "name": "n", "schoolname": 1, "clazzName": "c"})"));
    EXPECT_EQ(p.parentid, "8");
    EXPECT_EQ(p.parentname, "n");
    EXPECT_EQ(p.schoolname, "1");
    EXPECT_EQ(p.clazzname, "c");

    // The values are assigned by position, so reordering the fields of this struct would silently
    // change their meaning.
    const ClazzInfo info{"child", "12", "一班", "7"};
    EXPECT_EQ(info.m_strClassName, "一班");
}
