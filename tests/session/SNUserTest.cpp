#include "SessionFixture.h"

#include "core/ClazzInfo.h"
#include "core/LoginerUtil.h"
#include "core/OAuthToken_new.h"
#include "core/UserInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

using namespace hs;

using platform::Json;
using platform::UserDefaults;

namespace {

Json teacherReply()
{
    return Json{{"result", 1}, {"access_token", "teacher-token"}, {"id", 42}, {"name", "王老师"},
        {"type", "1"}, {"clazzname", "三年级二班"}, {"classid", "7"}, {"parentclazz", Json::array()}};
}

Json parentReply()
{
    return Json{{"result", 1}, {"access_token", "parent-token"}, {"id", "88"}, {"name", "李家长"},
        {"type", 2}, {"classid", 0},
        {"parentclazz",
            Json::array(
                {Json{{"parentid", 501}, {"parentname", "李小明"}, {"classid", "11"}, {"clazzname", "一班"}},
                    Json{{"parentid", "502"}, {"parentname", "李小红"}, {"classid", 12},
                        {"clazzname", "二班"}}})}};
}

class SetTokenTest : public SessionTest {
protected:
    void setToken(const Json& reply)
    {
        UserInfo info = UserInfo::fromDict(reply);
        SNUser::setToken(&info);
        SNUser::waitForFileWrites();
    }

    Json childrenFile() { return platform::PropertyList::readFile(LoginerUtil::pathOfChildrenClasses()); }

    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(SetTokenTest, ATeacherReplyStoresHisOwnClassAndAnnouncesTheSignIn)
{
    ASSERT_TRUE(LoginerUtil::setChildrensClasses(Json{{"99", Json{{"children_CLASS_ID", "99"}}}}));
    int posts = 0;
    std::string userTypeSeen;
    bool typeSeen = true;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver("userlogged", [&](const auto&) {
        ++posts;
        userTypeSeen = LoginerUtil::currentUserType();
        typeSeen = defaults.hasKey("type");
        EXPECT_EQ(LoginerUtil::accessToken(), "teacher-token");
    });

    setToken(teacherReply());

    EXPECT_EQ(posts, 1);
    EXPECT_EQ(userTypeSeen, "1");
    EXPECT_FALSE(typeSeen) << "\"type\" is stored after the announcement";
    EXPECT_EQ(defaults.objectForKey("type"), "1");
    EXPECT_EQ(LoginerUtil::nameOfCurrentLoginer(), "王老师");
    EXPECT_EQ(LoginerUtil::clazzIdOfCurrentUser(), "7");
    EXPECT_EQ(defaults.objectForKey("id"), "42");
    EXPECT_EQ(defaults.objectForKey("classid"), "7");
    EXPECT_EQ(defaults.objectForKey("classname"), "三年级二班");
    EXPECT_FALSE(defaults.hasKey("m_strClzzName"));
    EXPECT_EQ(defaults.objectForKey("parentid"), Json::array());
    EXPECT_EQ(defaults.objectForKey("parentclassid"), Json::array());
    EXPECT_EQ(childrenFile(), Json::object()) << "rewritten empty";
}

TEST_F(SetTokenTest, AParentWithTwoChildrenTakesTheFirstChildsClass)
{
    setToken(parentReply());

    EXPECT_EQ(defaults.objectForKey("type"), "2");
    EXPECT_EQ(LoginerUtil::clazzIdOfCurrentUser(), "11");
    EXPECT_EQ(defaults.objectForKey("classid"), "11");
    EXPECT_EQ(defaults.objectForKey("classname"), "一班");
    EXPECT_EQ(defaults.objectForKey("m_strClzzName"), "一班");
    EXPECT_EQ(defaults.objectForKey("id"), "88");
    EXPECT_EQ(defaults.objectForKey("parentid"), Json::array({"501", "502"}));
    EXPECT_EQ(defaults.objectForKey("parentclassid"), Json::array({"11", "12"}));
    EXPECT_EQ(LoginerUtil::accessToken(), "parent-token");
    ASSERT_TRUE(SNUser::token());
    EXPECT_EQ(SNUser::token()->accessToken, "parent-token");

    EXPECT_EQ(childrenFile(),
        (Json{{"11",
                  {{"child_parentId", "501"}, {"children_CLASS_ID", "11"}, {"children_className", "一班"},
                      {"children_name", "李小明"}}},
            {"12",
                {{"child_parentId", "502"}, {"children_CLASS_ID", "12"}, {"children_className", "二班"},
                    {"children_name", "李小红"}}}}));
    auto classes = LoginerUtil::getChildrensClassesList();
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[1].m_strClassId, "12");
    EXPECT_EQ(classes[1].m_strClassName, "二班");
    EXPECT_EQ(classes[1].m_strParentId, "502");
    EXPECT_EQ(classes[1].m_strChildrenName, "李小红");
}

TEST_F(SetTokenTest, AChildEntryWithAnAbsentFieldStillFinishesEveryStep)
{
    Json reply = parentReply();
    reply["parentclazz"][0].erase("parentname");
    reply["parentclazz"][1].erase("clazzname");
    reply["parentclazz"][1].erase("parentid");
    setToken(reply);

    // Lists keep their positions; an entry leaves out what the reply left out.
    EXPECT_EQ(defaults.objectForKey("parentid"), Json::array({"501", ""}));
    EXPECT_EQ(defaults.objectForKey("parentclassid"), Json::array({"11", "12"}));
    EXPECT_EQ(defaults.objectForKey("classname"), "一班");
    EXPECT_EQ(defaults.objectForKey("id"), "88");
    Json file = childrenFile();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_FALSE(file["11"].contains("children_name"));
    EXPECT_EQ(file["12"], (Json{{"children_CLASS_ID", "12"}, {"children_name", "李小红"}}));
    auto classes = LoginerUtil::getChildrensClassesList();
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].m_strChildrenName, "");
    EXPECT_EQ(classes[1].m_strParentId, "");
    EXPECT_EQ(classes[1].m_strClassName, "");
}

TEST_F(SetTokenTest, AReplyWithoutTokenNameOrClassNameLeavesThoseKeysAbsentAndNoSession)
{
    setToken(teacherReply()); // a previous session's values must not survive either
    for (Json reply : {teacherReply(), parentReply()}) {
        const bool teacher = reply["type"] == "1";
        SCOPED_TRACE(teacher ? "teacher" : "parent");
        reply.erase("access_token");
        reply.erase("name");
        reply.erase("clazzname");
        if (!teacher)
            reply["parentclazz"][0].erase("clazzname");
        setToken(reply);

        EXPECT_EQ(LoginerUtil::accessToken(), std::nullopt);
        EXPECT_FALSE(SNUser::token()) << "no session without a token";
        EXPECT_FALSE(defaults.hasKey("userName"));
        EXPECT_EQ(LoginerUtil::nameOfCurrentLoginer(), std::nullopt);
        EXPECT_FALSE(defaults.hasKey("classname"));
        EXPECT_FALSE(defaults.hasKey("m_strClzzName"));
        EXPECT_TRUE(defaults.hasKey("id")) << "the steps after the absent values still ran";
    }
}

TEST_F(SetTokenTest, NothingClearsTheSessionAndLeavesTheRestAlone)
{
    setToken(parentReply());
    const Json classes = childrenFile();
    int posts = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        "userlogged", [&](const auto&) { ++posts; });

    SNUser::setToken(nullptr);
    SNUser::waitForFileWrites();

    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(defaults.hasKey("userType"));
    EXPECT_FALSE(defaults.hasKey("userName"));
    EXPECT_EQ(LoginerUtil::accessToken(), std::nullopt);
    EXPECT_FALSE(SNUser::token());
    EXPECT_EQ(LoginerUtil::clazzIdOfCurrentUser(), "0");
    EXPECT_EQ(defaults.objectForKey("type"), "2");
    EXPECT_EQ(defaults.objectForKey("classid"), "11");
    EXPECT_EQ(childrenFile(), classes);
}

TEST_F(SetTokenTest, TheLatestSignInsFileWinsWhenSignInsFollowQuickly)
{
    Json teacher = teacherReply();
    Json parent = parentReply();
    for (int round = 0; round < 20; ++round) {
        UserInfo info = UserInfo::fromDict(round % 2 == 0 ? parent : teacher);
        SNUser::setToken(&info);
    }
    UserInfo last = UserInfo::fromDict(parent);
    SNUser::setToken(&last);
    SNUser::waitForFileWrites();
    EXPECT_EQ(childrenFile().size(), 2u);
}

TEST_F(SetTokenTest, ValuesSurviveARelaunchWithTheirTypes)
{
    setToken(parentReply());
    relaunchStores();

    EXPECT_EQ(defaults.objectForKey("parentid"), Json::array({"501", "502"}));
    EXPECT_EQ(LoginerUtil::clazzIdOfCurrentUser(), "11");
    EXPECT_EQ(LoginerUtil::accessToken(), "parent-token");
    EXPECT_EQ(LoginerUtil::currentUserType(), "2");

    SNUser::storeUser(Json{{"id", 42}, {"name", "王老师"}});
    struct Case {
        Json type;
        const char* expected;
    };
    const Case cases[] = {{1, "42"}, {"1", "42"}, {"2", "王老师"}, {2, "王老师"}, {"01", "王老师"}};
    for (const auto& c : cases) {
        defaults.setObject("type", c.type);
        ASSERT_TRUE(defaults.synchronize());
        relaunchStores();
        EXPECT_EQ(defaults.objectForKey("type"), c.type);
        EXPECT_EQ(LoginerUtil::currentUserId(), c.expected) << c.type.dump();
    }
}

TEST(SNUserRecordTest, RecordsReadTheirReplyKeys)
{
    const Json reply = {{"id", "42"}, {"name", "张三"}, {"type", 1}, {"sex", "男"}, {"remote_id", 7},
        {"province_add", "浙江"}, {"profile_url", "http://host/p.jpg"}, {"login_name", "13800000000"},
        {"dn", "dn-1"},
        {"clazz",
            Json::array({Json{{"id", 3}, {"name", "一班"}, {"remote_id", "4"},
                {"school", {{"id", 5}, {"name", "实验小学"}, {"remote_id", 6}, {"city_name", "杭州"}}}}})}};
    SNUser user = SNUser::fromDict(reply);
    EXPECT_EQ(user.userId, 42);
    EXPECT_EQ(user.name, "张三");
    EXPECT_EQ(user.type, 1);
    EXPECT_EQ(user.province, "浙江");
    EXPECT_EQ(user.profile, "http://host/p.jpg");
    EXPECT_EQ(user.loginName, "13800000000");
    EXPECT_EQ(user.nickname, "");
    ASSERT_EQ(user.clazzList.size(), 1u);
    EXPECT_EQ(user.clazzList[0].classId, 3);
    EXPECT_EQ(user.clazzList[0].remoteId, 4);
    EXPECT_EQ(user.clazzList[0].school.name, "实验小学");
    EXPECT_EQ(user.clazzList[0].school.cityName, "杭州");

    for (const Json& clazz : {Json(nullptr), Json("<null>"), Json::object()}) {
        Json other = reply;
        other["clazz"] = clazz;
        EXPECT_TRUE(SNUser::fromDict(other).clazzList.empty()) << clazz.dump();
    }
}

} // namespace
