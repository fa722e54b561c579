/*
 * Keeps two separate records of a sign-in: an SNUser in memory, and a session spread over
 * UserDefaults, the LoginerUtil secrets and a children's classes file. The first is a shared
 * pointer swapped under a mutex. setToken() writes the session on the calling thread, posts the
 * notification partway through and leaves the file to a serial queue. Passwords pass through
 * QLNEncrypt on their way into and out of the secrets.
 */
#include "core/SNUser.h"

#include "core/LoginerUtil.h"
#include "core/OAuthToken_new.h"
#include "core/ParentClazz.h"
#include "core/QLNEncrypt.h"
#include "core/UserInfo.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/UserDefaults.h"

#include <exception>
#include <mutex>

namespace hs {

using platform::Json;
using platform::UserDefaults;

namespace {

// Guards the pointer in currentUserSlot(), not the fields of the user it points to.
std::mutex& currentUserMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<SNUser>& currentUserSlot()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::shared_ptr<SNUser>& user = *new std::shared_ptr<SNUser>;
    return user;
}

// Children's classes writes run one after another, so the latest sign-in's file wins.
platform::SerialQueue& fileQueue()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static platform::SerialQueue& queue = *new platform::SerialQueue("childrenClasses");
    return queue;
}

// Child entries read absent values as the empty text (the reply record writes
// an absent id as "(null)").
std::string childText(const std::string& value)
{
    return value == "(null)" ? std::string() : value;
}

// Stores a text, or removes its key when the reply had none.
void storeText(const char* key, const std::optional<std::string>& value)
{
    if (value)
        UserDefaults::standard().setString(key, *value);
    else
        UserDefaults::standard().removeObjectForKey(key);
}

// With "isSaveAccount" off, or when enciphering fails, the empty text replaces the stored
// password, so an older one does not linger.
void storePassword(const char* key, const std::string& password)
{
    std::string stored;
    if (UserDefaults::standard().boolForKey("isSaveAccount"))
        stored = QLNEncrypt::encodeDES(password).value_or(std::string());
    LoginerUtil::setSecret(key, stored);
    UserDefaults::standard().synchronize();
}

// Gives nothing when no secret is stored or it cannot be deciphered, the empty text when an empty
// one is stored, and otherwise the plain password trimmed of spaces and tabs.
std::optional<std::string> readPassword(const char* key)
{
    auto stored = LoginerUtil::secretForKey(key);
    if (!stored)
        return std::nullopt;
    if (stored->empty())
        return std::string();
    auto plain = QLNEncrypt::decryptDES(*stored);
    if (!plain)
        return std::nullopt;
    return std::string(platform::TextTrim::trimmed(*plain, " \t"));
}

} // namespace

SNUser SNUser::fromDict(const Json& dict)
{
    SNUser user;
    user.userId = platform::jsonInt(dict, "id");
    user.name = platform::jsonText(dict, "name");
    user.type = platform::jsonInt(dict, "type");
    user.sex = platform::jsonText(dict, "sex");
    user.remoteId = platform::jsonInt(dict, "remote_id");
    user.province = platform::jsonText(dict, "province_add");
    user.profile = platform::jsonText(dict, "profile_url");
    user.loginName = platform::jsonText(dict, "login_name");
    user.dn = platform::jsonText(dict, "dn");
    // A "clazz" that is absent or no array leaves the list empty.
    if (const Json* clazz = platform::jsonFind(dict, "clazz"); clazz && clazz->is_array()) {
        for (const Json& element : *clazz)
            user.clazzList.push_back(SNClass::fromDict(element));
    }
    return user;
}

std::shared_ptr<SNUser> SNUser::currentUser()
{
    // The pointer is copied under the lock, so a later setCurrentUser() cannot free the user while
    // a caller still holds it.
    std::lock_guard lock(currentUserMutex());
    return currentUserSlot();
}

void SNUser::storeUser(const Json& reply)
{
    // The reply is parsed before setCurrentUser() takes the lock.
    setCurrentUser(std::make_shared<SNUser>(fromDict(reply)));
}

void SNUser::setCurrentUser(std::shared_ptr<SNUser> user)
{
    std::lock_guard lock(currentUserMutex());
    currentUserSlot() = std::move(user);
}

std::optional<OAuthToken_new> SNUser::token()
{
    auto accessToken = LoginerUtil::accessToken();
    if (!accessToken)
        return std::nullopt;
    // A dictionary with this one key lets fromDict() build the record as it would from a reply.
    return OAuthToken_new::fromDict(Json{{"access_token", *accessToken}});
}

void SNUser::setToken(const UserInfo* info)
{
    auto& defaults = UserDefaults::standard();
    // Clearing resets "CLASS_ID" to "0" and posts no notification; other keys, such as "id" and
    // "parentid", keep their last values.
    if (!info) {
        defaults.removeObjectForKey("userType");
        LoginerUtil::setSecret("accessToken", std::nullopt);
        defaults.removeObjectForKey("userName");
        defaults.setString("CLASS_ID", "0");
        defaults.synchronize();
        return;
    }

    try {
        defaults.setString("userType", info->type);
        LoginerUtil::setSecret("accessToken", info->m_strAccessToken);
        storeText("userName", info->user_name);
        // Provisional when the reply has children: with m_classId 7 and a first child in class
        // "12", the loop below leaves "CLASS_ID" at "12".
        defaults.setString("CLASS_ID", std::to_string(info->m_classId));

        // An observer that runs inside post() finds the values stored above, but "id", "classid"
        // and the child lists are written only afterwards.
        platform::NotificationCenter::defaultCenter().post(kUserLoggedNotification);

        defaults.setString("type", info->type);
        const bool teacher = info->type == "1";

        // The two lists run in parallel: position i in both belongs to the same child.
        Json parentIds = Json::array();
        Json parentClassIds = Json::array();
        Json children = Json::object();
        bool first = true;
        for (const ParentClazz& child : info->parentClazz) {
            // A list keeps its positions, so an absent id stays there as "".
            std::string parentId = childText(child.parentid);
            std::string classId = childText(child.classid);
            parentIds.push_back(parentId);
            parentClassIds.push_back(classId);
            if (first) {
                defaults.setString("CLASS_ID", classId);
                if (!teacher)
                    storeText("m_strClzzName", child.clazzname);
                first = false;
            }
            // A child without a class id has no key to be filed under and appears in the two lists
            // only.
            if (!classId.empty()) {
                // An entry leaves out what the reply left out (readers give "" for it).
                Json entry{{"children_CLASS_ID", classId}};
                if (!parentId.empty())
                    entry["child_parentId"] = parentId;
                if (child.clazzname)
                    entry["children_className"] = *child.clazzname;
                if (child.parentname)
                    entry["children_name"] = *child.parentname;
                // Keyed by class, so of two children in one class the later entry replaces the
                // earlier, while the lists keep both.
                children[classId] = std::move(entry);
            }
        }
        defaults.setObject("parentid", parentIds);
        defaults.setObject("parentclassid", parentClassIds);

        defaults.setString("id", std::to_string(info->user_id));
        // A teacher's class comes from the reply itself, anyone else's from the first child.
        // Without children, "classid" and "classname" stay as they were.
        if (teacher) {
            defaults.setString("classid", std::to_string(info->m_classId));
            storeText("classname", info->m_strClzzName);
        } else if (!info->parentClazz.empty()) {
            const ParentClazz& firstChild = info->parentClazz.front();
            defaults.setString("classid", childText(firstChild.classid));
            storeText("classname", firstChild.clazzname);
        }
        defaults.synchronize();

        // The task owns its copy of the children, so it does not depend on info, which may be gone
        // when it runs.
        fileQueue().async([children = std::move(children)] { writeLoginUserToFile(children); });
    } catch (const std::exception& error) {
        platform::Log::line(std::string("Exception: ") + error.what());
    }
}

// Needed before reading the classes file right after setToken(), which returns without waiting for
// the write.
void SNUser::waitForFileWrites()
{
    fileQueue().drain();
}

bool SNUser::writeLoginUserToFile(const Json& classes)
{
    return LoginerUtil::setChildrensClasses(classes);
}

void SNUser::setpwd(const std::string& password)
{
    storePassword("pwd", password);
}

void SNUser::setpwd_net(const std::string& password)
{
    storePassword("pwd_net", password);
}

std::optional<std::string> SNUser::getpwd()
{
    return readPassword("pwd");
}

std::optional<std::string> SNUser::getpwd_net()
{
    return readPassword("pwd_net");
}

} // namespace hs
