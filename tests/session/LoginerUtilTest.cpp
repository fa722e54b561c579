#include "SessionFixture.h"

#include "core/ClassSpaceImages.h"
#include "core/ClazzInfo.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/PropertyList.h"

#include <filesystem>
#include <sys/stat.h>

using namespace hs;

using platform::Json;
using platform::UserDefaults;

namespace {

class LoginerUtilTest : public SessionTest {
protected:
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(LoginerUtilTest, AFreshInstallReadsTheDocumentedDefaults)
{
    EXPECT_EQ(LoginerUtil::nameOfCurrentLoginer(), std::nullopt);
    EXPECT_EQ(LoginerUtil::currentUserType(), "");
    EXPECT_EQ(LoginerUtil::currentUserId(), std::nullopt);
    EXPECT_EQ(LoginerUtil::clazzIdOfCurrentUser(), std::nullopt);
    EXPECT_EQ(LoginerUtil::accessToken(), std::nullopt);
    EXPECT_EQ(LoginerUtil::autoToken(), "");
    EXPECT_EQ(LoginerUtil::Token(1), "");
    EXPECT_EQ(LoginerUtil::Token(0), "");
    EXPECT_EQ(LoginerUtil::Token(2), std::nullopt);
    EXPECT_EQ(LoginerUtil::sqToken(), std::nullopt);
    EXPECT_FALSE(LoginerUtil::isInternet());
    EXPECT_FALSE(LoginerUtil::isBindingSchoolPaper());
    EXPECT_EQ(LoginerUtil::openId(), std::nullopt);
    EXPECT_EQ(LoginerUtil::isbindPasswd(), std::nullopt);
    EXPECT_EQ(LoginerUtil::qlnUserId(), "");
    EXPECT_EQ(LoginerUtil::nowTEL(), std::nullopt);
    EXPECT_EQ(LoginerUtil::currentBookVersion(), "人教版");
    EXPECT_EQ(LoginerUtil::currentGrade(), "小学一年级");
    EXPECT_FALSE(LoginerUtil::isHideForAppstores());
    EXPECT_EQ(LoginerUtil::passwordNow(), std::nullopt);
    EXPECT_EQ(LoginerUtil::loginPassword(), std::nullopt);
    EXPECT_EQ(SNUser::getpwd().value_or(""), "");
    EXPECT_FALSE(LoginerUtil::isExistedPlist());
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(0), 0);
    EXPECT_FALSE(LoginerUtil::readMsgWithType(3));
}

TEST_F(LoginerUtilTest, ReadingTheChildrensClassesOnAFreshInstallCreatesAnEmptyFile)
{
    const std::string path = platform::AppPaths::documents() + "/childrenClasses.plist";
    ASSERT_FALSE(platform::FileSystem::exists(path));
    EXPECT_TRUE(LoginerUtil::getChildrensClassesList().empty());
    ASSERT_TRUE(platform::FileSystem::exists(path));
    EXPECT_EQ(platform::PropertyList::readFile(path), Json::object());
    EXPECT_EQ(LoginerUtil::pathOfChildrenClasses(), path);
}

TEST_F(LoginerUtilTest, TokensFollowTheKindOfAccount)
{
    LoginerUtil::setSecret("accessToken", "service-token");
    LoginerUtil::setAccessTokenNet("internet-token");
    CommunityClient::sharedClient().setAccess_token("community-token");

    EXPECT_EQ(LoginerUtil::autoToken(), "service-token");
    defaults.setString("KEY_ISINTERNET", "1");
    EXPECT_EQ(LoginerUtil::autoToken(), "internet-token");
    EXPECT_EQ(LoginerUtil::Token(1), "service-token");
    EXPECT_EQ(LoginerUtil::Token(0), "internet-token");
    EXPECT_EQ(LoginerUtil::Token(7), "community-token");
    EXPECT_EQ(LoginerUtil::sqToken(), "community-token");
}

TEST_F(LoginerUtilTest, FlagsReadTheWayThePlatformReadsValues)
{
    struct Case {
        const char* key;
        Json value;
        bool (*reader)();
        bool expected;
    };
    const Case cases[] = {
        {"KEY_ISINTERNET", "1", &LoginerUtil::isInternet, true},
        {"KEY_ISINTERNET", "0", &LoginerUtil::isInternet, false},
        {"KEY_ISINTERNET", 1, &LoginerUtil::isInternet, true},
        {"KEY_ISBINDING_SCHOOLPAPER", 1, &LoginerUtil::isBindingSchoolPaper, true},
        {"KEY_ISBINDING_SCHOOLPAPER", "1", &LoginerUtil::isBindingSchoolPaper, true},
        {"KEY_ISBINDING_SCHOOLPAPER", "2", &LoginerUtil::isBindingSchoolPaper, false},
        {"KEY_loginName_NOW", "13905718426", &LoginerUtil::isHideForAppstores, true},
        {"KEY_loginName_NOW", "64905187", &LoginerUtil::isHideForAppstores, true},
        {"KEY_loginName_NOW", "649051870", &LoginerUtil::isHideForAppstores, false},
        {"KEY_loginName_NOW", "", &LoginerUtil::isHideForAppstores, false},
    };
    for (const auto& c : cases) {
        defaults.setObject(c.key, c.value);
        EXPECT_EQ(c.reader(), c.expected) << c.key << " = " << c.value.dump();
    }
}

TEST_F(LoginerUtilTest, AddressesOfAvatarsAndClassSpaceHeaders)
{
    const std::string icon = LoginerUtil::iconOfUser();
    ASSERT_GE(icon.size(), 3u);
    EXPECT_EQ(icon.substr(icon.size() - 3), "_yl");
    EXPECT_EQ(icon.rfind("http://", 0), 0u);

    const std::string image = LoginerUtil::imageOfUserWith("abc");
    EXPECT_EQ(image.rfind("http://", 0), 0u);
    EXPECT_NE(image.find(":8100/classSpace/upload/header/mid/abc_mid.jpg"), std::string::npos);
}

TEST_F(LoginerUtilTest, ClassSpaceHeadersFollowTheBaseTheServerEntriesName)
{
    ClassSpaceImages::setBaseAddress("http://127.0.0.1:8088/");
    EXPECT_EQ(LoginerUtil::imageOfUserWith("abc"), "http://127.0.0.1:8088/classSpace/upload/header/mid/abc_mid.jpg");
    ClassSpaceImages::setBaseAddress("");
    EXPECT_NE(LoginerUtil::imageOfUserWith("abc").find(":8100/classSpace/"), std::string::npos);
}

TEST_F(LoginerUtilTest, SecretsLiveOnlyInTheCredentialStore)
{
    const std::string password = "Typed-Pa55word";
    LoginerUtil::setPasswordNow(password);
    LoginerUtil::setLoginPassword(password + "2");
    SNUser::setpwd("ignored-without-isSaveAccount");
    defaults.setString("KEY_NOW_TEL", "13800000000");
    ASSERT_TRUE(defaults.synchronize());

    relaunchStores();
    EXPECT_EQ(LoginerUtil::passwordNow(), password);
    EXPECT_EQ(LoginerUtil::loginPassword(), password + "2");
    EXPECT_EQ(SNUser::getpwd().value_or(""), "");
    EXPECT_FALSE(defaults.hasKey("KEY_PWD_NOW"));

    struct stat info { };
    ASSERT_EQ(::stat(defaults.filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "the user-defaults file is owner-only";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::AppPaths::home())) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = platform::FileSystem::readFile(entry.path().string()).value_or("");
        EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
    }
}

TEST_F(LoginerUtilTest, ASecretLeftInTheUserDefaultsMovesToTheCredentialStore)
{
    defaults.setString("KEY_PWD_NOW", "from-an-older-install");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(LoginerUtil::passwordNow(), "from-an-older-install");
    EXPECT_FALSE(defaults.hasKey("KEY_PWD_NOW"));
    relaunchStores();
    EXPECT_FALSE(defaults.hasKey("KEY_PWD_NOW"));
    EXPECT_EQ(LoginerUtil::passwordNow(), "from-an-older-install");
}

TEST_F(LoginerUtilTest, SavedPasswordsAreStoredEncipheredOnlyWhenAccountsAreSaved)
{
    SNUser::setpwd("service-pw");
    SNUser::setpwd_net("net-pw");
    EXPECT_EQ(SNUser::getpwd(), "");
    EXPECT_EQ(SNUser::getpwd_net(), "");

    defaults.setBool("isSaveAccount", true);
    SNUser::setpwd("service-pw");
    SNUser::setpwd_net("net-pw");
    relaunchStores();
    EXPECT_EQ(SNUser::getpwd(), "service-pw");
    EXPECT_EQ(SNUser::getpwd_net(), "net-pw");
    EXPECT_NE(platform::CredentialStore::standard().valueForKey("pwd"), "service-pw");
}

class UnreadTest : public LoginerUtilTest {
protected:
    void SetUp() override
    {
        LoginerUtilTest::SetUp();
        defaults.setString("userName", "王老师");
    }

    void writeCounts(const Json& current, const Json& last)
    {
        Json entry = Json::object();
        if (!current.is_null())
            entry["CURRENT_MESSAGES"] = current;
        if (!last.is_null())
            entry["LAST_MESSAGES"] = last;
        ASSERT_TRUE(LoginerUtil::writeMessageInfoToPlist(Json{{"王老师", entry}}));
    }
};

TEST_F(UnreadTest, UnreadCountsAreTheDifferencesOfCurrentAndLast)
{
    writeCounts(Json{{"jobmsg_count", 4}, {"safemsg_count", "6"}, {"notice_count", 3}, {"homework_count", 10},
                    {"score_count", 1}, {"remark_count", 2}, {"homemsg_count", 9}},
        Json{{"jobmsg_count", 1}, {"safemsg_count", 2}, {"notice_count", 5}, {"homework_count", "4"},
            {"remark_count", 2}, {"homemsg_count", 12}});
    EXPECT_TRUE(LoginerUtil::isExistedPlist());
    EXPECT_TRUE(std::filesystem::exists(platform::AppPaths::documents() + "/王老师_AllMessageNummber.plist"));

    struct Case {
        int kind;
        long long expected;
    };
    const Case cases[] = {
        {1, 3},
        {2, 4},
        {3, 0},
        {4, 6},
        {5, 1},
        {6, 0},
        {7, 0},
        // notice -2, homework 6, remark 0, safemsg 4, score 1; job and home messages do not count
        {0, 9},
        {8, 0},
        {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginerUtil::numOfUnreadWithType(c.kind), c.expected) << "kind " << c.kind;
}

TEST_F(UnreadTest, TheSumOfKindZeroNeverGoesBelowZero)
{
    writeCounts(Json{{"notice_count", 1}, {"homework_count", 1}}, Json{{"notice_count", 5}});
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(0), 0);
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(4), 1);
}

TEST_F(UnreadTest, MarkingAKindSeenCopiesItsCurrentCountAndCleansLast)
{
    const Json current
        = {{"notice_count", 7}, {"homework_count", 3}, {"score_count", 2}, {"remark_count", -1}};
    writeCounts(
        current, Json{{"notice_count", 1}, {"homework_count", -4}, {"remark_count", 1}, {"extra", 5}});

    ASSERT_TRUE(LoginerUtil::readMsgWithType(3));
    EXPECT_EQ(LoginerUtil::currentMessagDic(), current);
    // notice copied, homework cleaned to 0, score left out (last lacks it), extra dropped (current lacks it)
    EXPECT_EQ(LoginerUtil::lastCurrentMessageDic(),
        (Json{{"notice_count", 7}, {"homework_count", 0}, {"remark_count", 1}}));
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(3), 0);
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(4), 3);

    ASSERT_TRUE(LoginerUtil::readMsgWithType(6));
    EXPECT_EQ(LoginerUtil::lastCurrentMessageDic()["remark_count"], 0)
        << "a negative current count becomes 0";

    ASSERT_TRUE(LoginerUtil::readMsgWithType(0));
    EXPECT_EQ(LoginerUtil::lastCurrentMessageDic(),
        (Json{{"notice_count", 7}, {"homework_count", 0}, {"remark_count", 0}}));
}

TEST_F(UnreadTest, NothingIsWrittenWhenEitherSideIsMissing)
{
    for (const Json& last : {Json(), Json("not a dictionary")}) {
        writeCounts(Json{{"notice_count", 2}}, last);
        const Json before = LoginerUtil::readMessageInfoFromPlist();
        EXPECT_FALSE(LoginerUtil::readMsgWithType(3));
        EXPECT_EQ(LoginerUtil::readMessageInfoFromPlist(), before);
        EXPECT_EQ(LoginerUtil::numOfUnreadWithType(3), 2);
    }
}

TEST_F(UnreadTest, AUserNameNeverLeavesTheDocumentsFolder)
{
    defaults.setString("userName", "../evil/name");
    const std::string path = LoginerUtil::pathOfAllMessageInfo();
    EXPECT_EQ(
        std::filesystem::path(path).parent_path(), std::filesystem::path(platform::AppPaths::documents()));
    EXPECT_TRUE(platform::FileSystem::exists(path));
}

TEST(TitleNameTest, TitlesOfTheWritingScreen)
{
    struct Case {
        const char* commandType;
        const char* box;
        const char* title;
    };
    const Case cases[] = {
        {"1", "send_box", "转发"},
        {"2", "send_box", "联系教师"},
        {"3", "send_box", "通知公告"},
        {"4", "send_box", "学生评语"},
        {"5", "send_box", "编辑成绩"},
        {"6", "send_box", "家庭作业"},
        {"7", "send_box", "家长回音"},
        {"8", "send_box", ""},
        {"1", "receive_box", "回复"},
        {"7", "favorite_box", "回复"},
        {"8", "receive_box", "回复"},
        {"8", "favorite_box", ""},
        {"9", "send_box", ""},
        {"9", "receive_box", ""},
        {"", "receive_box", ""},
        {"01", "send_box", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginerUtil::getTitleName(c.commandType, c.box), c.title) << c.commandType << " " << c.box;
}

} // namespace
