#include "core/LoginerUtil.h"

#include "core/ClassSpaceImages.h"
#include "core/ClazzInfo.h"
#include "core/CommunityAccessToken.h"
#include "core/SNUser.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/CredentialStore.h"

#include <array>
#include <mutex>

namespace hs {

using platform::Json;
using platform::UserDefaults;

namespace {

// Creating the children's classes file when it is missing must not overwrite a
// write that lands at the same moment.
std::mutex& childrenFileMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string> optionalText(const std::string& key)
{
    auto& defaults = UserDefaults::standard();
    if (!defaults.hasKey(key))
        return std::nullopt;
    return defaults.stringForKey(key);
}

std::string textOr(const std::string& key, const std::string& fallback)
{
    return optionalText(key).value_or(fallback);
}

bool ensurePlistExists(const std::string& path)
{
    if (platform::FileSystem::exists(path))
        return true;
    return platform::PropertyList::writeFile(path, Json::object());
}

constexpr std::array<const char*, 7> kKindKeys = {"jobmsg_count", "safemsg_count", "notice_count",
    "homework_count", "score_count", "remark_count", "homemsg_count"};

// The key of kinds 1 to 7, nullptr for any other kind.
const char* kindKey(int kind)
{
    return kind >= 1 && kind <= 7 ? kKindKeys[static_cast<size_t>(kind - 1)] : nullptr;
}

Json objectMember(const Json& object, const char* key)
{
    const Json* member = platform::jsonFind(object, key);
    return member && member->is_object() ? *member : Json();
}

} // namespace

std::optional<std::string> LoginerUtil::nameOfCurrentLoginer()
{
    return optionalText("userName");
}

std::string LoginerUtil::currentUserType()
{
    return textOr("userType", "");
}

std::optional<std::string> LoginerUtil::currentUserId()
{
    auto user = SNUser::currentUser();
    if (!user)
        return std::nullopt;
    if (UserDefaults::standard().stringForKey("type") == "1")
        return std::to_string(user->userId);
    return user->name;
}

std::optional<std::string> LoginerUtil::clazzIdOfCurrentUser()
{
    return optionalText("CLASS_ID");
}

std::optional<std::string> LoginerUtil::accessToken()
{
    return secretForKey("accessToken");
}

std::string LoginerUtil::autoToken()
{
    return secretForKey(isInternet() ? "accessToken_net" : "accessToken").value_or("");
}

std::optional<std::string> LoginerUtil::Token(int kind)
{
    if (kind == 1)
        return secretForKey("accessToken").value_or("");
    if (kind == 0)
        return secretForKey("accessToken_net").value_or("");
    return sqToken();
}

std::optional<std::string> LoginerUtil::sqToken()
{
    return CommunityAccessToken::get();
}

bool LoginerUtil::isInternet()
{
    return UserDefaults::standard().stringForKey("KEY_ISINTERNET") == "1";
}

bool LoginerUtil::isBindingSchoolPaper()
{
    return UserDefaults::standard().integerForKey("KEY_ISBINDING_SCHOOLPAPER") == 1;
}

std::optional<std::string> LoginerUtil::openId()
{
    return optionalText("KEY_OPENID");
}

std::optional<std::string> LoginerUtil::isbindPasswd()
{
    return optionalText("KEY_ISBINDPSWD");
}

std::string LoginerUtil::qlnUserId()
{
    return textOr("KEY_QLN_USERID", "");
}

std::optional<std::string> LoginerUtil::nowTEL()
{
    return optionalText("KEY_NOW_TEL");
}

std::string LoginerUtil::currentBookVersion()
{
    return textOr("BOOKVERSION", "人教版");
}

std::string LoginerUtil::currentGrade()
{
    return textOr("GRADE", "小学一年级");
}

bool LoginerUtil::isHideForAppstores()
{
    auto loginName = optionalText("KEY_loginName_NOW");
    if (!loginName)
        return false;
    for (const char* entry : {"REVIEW_LOGIN_NAME_1", "REVIEW_LOGIN_NAME_2"}) {
        std::string reviewName = platform::Deployment::value(entry);
        if (!reviewName.empty() && reviewName == *loginName)
            return true;
    }
    return false;
}

std::string LoginerUtil::iconOfUser()
{
    std::string base = ServerConfig::entry(ServerConfig::kUserCenterBaseURL);
    auto at = base.find("_yl");
    return at == std::string::npos ? base : base.substr(0, at + 3);
}

std::string LoginerUtil::imageOfUserWith(const std::string& name)
{
    return ClassSpaceImages::headerOf(name);
}

bool LoginerUtil::isSecretKey(const std::string& key)
{
    for (const char* secret : kSecretKeys) {
        if (key == secret)
            return true;
    }
    return false;
}

void LoginerUtil::forgetSecrets()
{
    for (const char* secret : kSecretKeys)
        setSecret(secret, std::nullopt);
}

std::optional<std::string> LoginerUtil::secretForKey(const std::string& key)
{
    auto& store = platform::CredentialStore::standard();
    auto& defaults = UserDefaults::standard();
    if (defaults.hasKey(key)) {
        // Written in the clear by an older install: move it.
        if (!store.hasKey(key))
            store.setValue(key, defaults.stringForKey(key));
        defaults.removeObjectForKey(key);
        defaults.synchronize();
    }
    return store.valueForKey(key);
}

void LoginerUtil::setSecret(const std::string& key, const std::optional<std::string>& value)
{
    auto& store = platform::CredentialStore::standard();
    if (value)
        store.setValue(key, *value);
    else
        store.removeValueForKey(key);
    auto& defaults = UserDefaults::standard();
    if (defaults.hasKey(key)) {
        defaults.removeObjectForKey(key);
        defaults.synchronize();
    }
}

std::optional<std::string> LoginerUtil::passwordNow()
{
    return secretForKey("KEY_PWD_NOW");
}

void LoginerUtil::setPasswordNow(const std::optional<std::string>& password)
{
    setSecret("KEY_PWD_NOW", password);
}

std::optional<std::string> LoginerUtil::loginPassword()
{
    return secretForKey("login_password");
}

void LoginerUtil::setLoginPassword(const std::optional<std::string>& password)
{
    setSecret("login_password", password);
}

void LoginerUtil::setAccessTokenNet(const std::optional<std::string>& token)
{
    setSecret("accessToken_net", token);
}

std::vector<ClazzInfo> LoginerUtil::getChildrensClassesList()
{
    Json file = platform::PropertyList::readFile(pathOfChildrenClasses());
    std::vector<ClazzInfo> list;
    if (!file.is_object())
        return list;
    for (const auto& entry : file) {
        ClazzInfo info;
        info.m_strParentId = platform::jsonText(entry, "child_parentId");
        info.m_strClassId = platform::jsonText(entry, "children_CLASS_ID");
        info.m_strClassName = platform::jsonText(entry, "children_className");
        info.m_strChildrenName = platform::jsonText(entry, "children_name");
        list.push_back(std::move(info));
    }
    return list;
}

bool LoginerUtil::setChildrensClasses(const Json& classes)
{
    std::lock_guard lock(childrenFileMutex());
    return platform::PropertyList::writeFile(platform::AppPaths::documents() + "/" + kChildrenClassesFileName,
        classes.is_object() ? classes : Json::object());
}

std::string LoginerUtil::pathOfChildrenClasses()
{
    std::string path = platform::AppPaths::documents() + "/" + kChildrenClassesFileName;
    std::lock_guard lock(childrenFileMutex());
    ensurePlistExists(path);
    return path;
}

namespace {

// The file name part taken from the user name, a single path component.
std::string messageFileName(const std::optional<std::string>& userName)
{
    std::string name = userName.value_or("(null)");
    for (char& c : name) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    return name + LoginerUtil::kAllMessageFileSuffix;
}

} // namespace

std::string LoginerUtil::pathOfAllMessageInfo()
{
    std::string path = platform::AppPaths::documents() + "/" + messageFileName(nameOfCurrentLoginer());
    ensurePlistExists(path);
    return path;
}

Json LoginerUtil::readMessageInfoFromPlist()
{
    auto userName = nameOfCurrentLoginer();
    Json file = platform::PropertyList::readFile(pathOfAllMessageInfo());
    if (!userName)
        return Json();
    const Json* entry = platform::jsonFind(file, *userName);
    return entry ? *entry : Json();
}

Json LoginerUtil::currentMessagDic()
{
    return objectMember(readMessageInfoFromPlist(), kCurrentMessagesKey);
}

Json LoginerUtil::lastCurrentMessageDic()
{
    return objectMember(readMessageInfoFromPlist(), kLastMessagesKey);
}

bool LoginerUtil::writeMessageInfoToPlist(const Json& info)
{
    return platform::PropertyList::writeFile(
        pathOfAllMessageInfo(), info.is_object() ? info : Json::object());
}

bool LoginerUtil::isExistedPlist()
{
    return platform::FileSystem::exists(
        platform::AppPaths::documents() + "/" + messageFileName(nameOfCurrentLoginer()));
}

long long LoginerUtil::numOfUnreadWithType(int kind)
{
    Json current = currentMessagDic();
    Json last = lastCurrentMessageDic();
    auto difference
        = [&](const char* key) { return platform::jsonInt(current, key) - platform::jsonInt(last, key); };
    if (const char* key = kindKey(kind))
        return std::max(0LL, difference(key));
    if (kind == 0) {
        long long sum = 0;
        for (const char* key :
            {"notice_count", "homework_count", "remark_count", "safemsg_count", "score_count"})
            sum += difference(key);
        return std::max(0LL, sum);
    }
    return 0;
}

bool LoginerUtil::readMsgWithType(int kind)
{
    auto userName = nameOfCurrentLoginer();
    Json current = currentMessagDic();
    Json last = lastCurrentMessageDic();
    if (!userName || !current.is_object() || !last.is_object())
        return false;
    const char* seenKey = kindKey(kind);
    Json seen = Json::object();
    for (auto it = current.begin(); it != current.end(); ++it) {
        const Json* value = nullptr;
        if (seenKey && it.key() == seenKey)
            value = &it.value();
        else
            value = platform::jsonFind(last, it.key());
        if (!value)
            continue;
        seen[it.key()] = platform::jsonInt(*value) < 0 ? Json(0) : *value;
    }
    Json file = Json::object();
    file[*userName] = Json{{kLastMessagesKey, seen}, {kCurrentMessagesKey, current}};
    return writeMessageInfoToPlist(file);
}

std::string LoginerUtil::getTitleName(const std::string& commandType, const std::string& box)
{
    static const std::array<const char*, 7> kSendTitles
        = {"转发", "联系教师", "通知公告", "学生评语", "编辑成绩", "家庭作业", "家长回音"};
    for (size_t i = 0; i < kSendTitles.size(); ++i) {
        if (commandType == std::to_string(i + 1))
            return box == "send_box" ? kSendTitles[i] : "回复";
    }
    if (commandType == "8")
        return box == "receive_box" ? "回复" : "";
    return "";
}

} // namespace hs
