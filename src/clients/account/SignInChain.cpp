#include "clients/account/SignInChain.h"

#include "clients/account/OAuthClient.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/SessionSignOut.h"
#include "clients/chat/ChatOutbox.h"
#include "clients/chat/IMClient.h"
#include "clients/classspace/AlbumClient.h"
#include "clients/classspace/UnreadCountSync.h"
#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadManager.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/UserInfo.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

using namespace platform;

namespace {

constexpr const char* kSignInLoginNameKey = "KEY_loginName_NOW";
constexpr const char* kSignInNoNetwork = "通讯失败，请检查网络是否正常！";
constexpr const char* kSignInSideNoNetwork = "通讯失败";

UserDefaults& signInDefaults()
{
    return UserDefaults::standard();
}

// A member of a reply; null when the reply is no object or lacks it. Replies come
// in any shape (a list, a text in place of an object), so nothing here throws.
Json signInMember(const Json& object, std::string_view field)
{
    const Json* found = jsonFind(object, field);
    return found ? *found : Json();
}

// The refusal's "msg" in its "%@" form; "" when absent.
std::string signInMessage(const Json& reply)
{
    const Json* msg = jsonFind(reply, "msg");
    return msg ? describe(*msg) : std::string();
}

// A value as the reply gave it; absent or null removes the key.
void signInPut(const std::string& key, const Json& object, std::string_view field)
{
    if (const Json* found = jsonFind(object, field))
        signInDefaults().setObject(key, *found);
    else
        signInDefaults().removeObjectForKey(key);
}

void signInPutText(const std::string& key, const std::optional<std::string>& value)
{
    if (value)
        signInDefaults().setString(key, *value);
    else
        signInDefaults().removeObjectForKey(key);
}

// A secret value of a reply (text); absent or null removes it.
std::optional<std::string> signInSecretOf(const Json& object, std::string_view field)
{
    const Json* found = jsonFind(object, field);
    if (!found || found->is_null())
        return std::nullopt;
    return jsonText(object, field);
}

bool signInRetIsOne(const Json& reply)
{
    const Json* ret = jsonFind(reply, "ret");
    return ret && describe(*ret) == "1";
}

bool signInRetIntIsOne(const Json& reply)
{
    return jsonInt(reply, "ret") == 1;
}

// "data" that is present, not null and not empty.
bool signInHasData(const Json& reply)
{
    const Json* found = jsonFind(reply, "data");
    if (!found)
        return false;
    const Json& data = *found;
    return !data.is_null() && !((data.is_array() || data.is_object() || data.is_string()) && data.empty());
}

// Transport failures and replies that are no answer at all count alike: the
// step heard nothing it could judge.
template<class T>
bool signInHeardNothing(const ServiceResult<T>& result)
{
    return !result.ok();
}

// A text's length in characters (UTF-8 code points).
size_t signInCharacters(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

} // namespace

namespace {

// Moves on at every chain start and every sign-out: a chain of an earlier
// epoch has been called off.
unsigned long& signInEpoch()
{
    static unsigned long epoch = 0;
    return epoch;
}

} // namespace

SignInChain::SignInChain(Policy policy) : policy_(std::move(policy)), epoch_(++signInEpoch()) { }

void SignInChain::callOffAll()
{
    ++signInEpoch();
}

bool SignInChain::calledOff() const
{
    return epoch_ != signInEpoch();
}

void SignInChain::abandon()
{
    if (finished_)
        return;
    finished_ = true;
    if (policy_.ended)
        policy_.ended();
}

template<class Callback>
auto SignInChain::whileWanted(Callback callback)
{
    return [self = shared_from_this(), callback = std::move(callback)](auto&&... args) mutable {
        if (self->calledOff())
            return self->abandon();
        callback(std::forward<decltype(args)>(args)...);
    };
}

std::shared_ptr<SignInChain> SignInChain::startAutomatic(Policy policy)
{
    std::shared_ptr<SignInChain> chain(new SignInChain(std::move(policy)));
    UnreadCountSync::serviceTokenPending();
    chain->loginName_ = signInDefaults().stringForKey(kSignInLoginNameKey);
    chain->password_ = LoginerUtil::passwordNow().value_or(std::string());
    chain->LoginQLNorInterner();
    return chain;
}

std::shared_ptr<SignInChain> SignInChain::startInteractive(Credentials credentials, Policy policy)
{
    std::shared_ptr<SignInChain> chain(new SignInChain(std::move(policy)));
    UnreadCountSync::serviceTokenPending();
    chain->interactive_ = true;
    chain->isb_ = credentials.isb;
    chain->loginName_ = std::move(credentials.loginName);
    chain->password_ = std::move(credentials.password);
    if (credentials.serviceAccount || credentials.isb)
        chain->isQLNLogin();
    else
        chain->isInternetLogin();
    return chain;
}

void SignInChain::onMainQueue(std::function<void(SignInChain&)> step)
{
    RunLoop::main().post(whileWanted([self = shared_from_this(), step = std::move(step)] { step(*self); }));
}

void SignInChain::toSignIn()
{
    showSignInOnce();
    branchEnds();
}

void SignInChain::showSignInOnce()
{
    if (signInShown_ || !policy_.showSignIn)
        return;
    signInShown_ = true;
    policy_.showSignIn();
}

void SignInChain::fail(
    bool signIn, bool removeOverlay, const std::string& toast, const std::optional<std::string>& alert)
{
    if (!interactive_) {
        if (signIn)
            showSignInOnce();
        return branchEnds();
    }
    if (removeOverlay && policy_.removeOverlay)
        policy_.removeOverlay();
    if (!toast.empty())
        say(toast);
    if (alert && policy_.alert)
        policy_.alert(*alert);
    branchEnds();
}

void SignInChain::say(const std::string& toast)
{
    if (policy_.toast)
        policy_.toast(toast);
}

void SignInChain::syncBeside()
{
    ++branches_;
    AlbumClient::sharedClient().GainnoticeItem(
        "1", whileWanted([self = shared_from_this()](ServiceResult<ResultMsg> result) {
            if (result.ok())
                self->branchEnds();
            else
                self->fail(false, true, kSignInSideNoNetwork);
        }));
}

void SignInChain::branchEnds()
{
    if (finished_ || --branches_ > 0)
        return;
    finished_ = true;
    if (policy_.ended)
        policy_.ended();
}

void SignInChain::LoginQLNorInterner()
{
    if (LoginerUtil::isInternet())
        isInternetLogin();
    else
        isQLNLogin();
}

// --- The service account ---

void SignInChain::isQLNLogin()
{
    if (interactive_)
        signInDefaults().setString("KEY_ISINTERNET", "0");
    OAuthClient::sharedClient().signIn_other(
        loginName_, password_, whileWanted([self = shared_from_this()](ServiceResult<UserInfo> result) {
            if (signInHeardNothing(result))
                return self->fail(false, true, kSignInNoNetwork);
            if (result->result != 1)
                return self->fail(true, true, {}, result->desc);
            self->onMainQueue([info = result.value()](SignInChain& chain) {
                if (chain.interactive_) {
                    // The unread counts run beside (under the token just stored:
                    // the service refuses the one it replaced); the user centre's
                    // copy of the password is a side branch; the main branch goes on at once.
                    chain.storeServiceUser(info, chain.password_, true);
                    chain.syncBeside();
                    ++chain.branches_;
                    chain.isUpdateQlnPass();
                    chain.getqryUserInfo();
                    return;
                }
                chain.storeServiceUser(info, chain.password_, true);
                // Two branches from here: the user centre's copy of the password,
                // and the unread counts that lead on to the internet sign-in.
                ++chain.branches_;
                chain.isUpdateQlnPass();
                chain.httpRequestNum([](SignInChain& next) { next.getqryUserInfo(); });
            });
        }));
}

void SignInChain::storeServiceUser(const UserInfo& info, const std::string& password, bool firstSignIn)
{
    auto& defaults = signInDefaults();
    // Before anything of the new user is stored: the last user's secrets go with them.
    if (firstSignIn)
        retireAnotherUser();
    LoginerUtil::setSecret("accessToken", info.m_strAccessToken);
    UnreadCountSync::serviceTokenRenewed();
    defaults.setString("readme", "1");
    if (firstSignIn) {
        defaults.setString("login_name", loginName_);
        defaults.setString("KEY_NOW_USERID", loginName_);
        DownloadManager::shared().resumeForSignedInUser();
    }
    LoginerUtil::setLoginPassword(password);
    signInPutText("m_strClzzName", info.m_strClzzName);
    defaults.setString("tel", info.tel);
    defaults.setString("KEY_NOW_TEL", info.tel);
    defaults.setInteger("user_id", info.user_id);
    defaults.setString("grade", info.grade);
    defaults.setString("qln_type", info.type);
    SNUser::setpwd(password);
    defaults.synchronize();
}

void SignInChain::retireAnotherUser()
{
    // Before the new name is written: frames that reach the last user's chat
    // connection from here on would otherwise be stored under the new name.
    if (signInDefaults().stringForKey("login_name") == loginName_)
        return;
    SessionSignOut::endSessionsInMemory();
    // The last user's passwords and tokens are not the new user's to keep; the
    // password this chain signs in with (stored before it started) is.
    SessionSignOut::forgetUserRecords();
    LoginerUtil::setPasswordNow(password_);
    if (policy_.userChanges)
        policy_.userChanges();
}

void SignInChain::isUpdateQlnPass()
{
    OAuthClient_yunling::sharedClient().modifyPassWordWithNewPassword(
        password_, loginName_, whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (result.ok() && signInRetIsOne(result.value()))
                self->getAccessToken();
            else if (!result.ok())
                self->fail(true, true, kSignInSideNoNetwork);
            else
                self->fail(true, false, "登录社区前新增账号同步失败!");
        }));
}

void SignInChain::getAccessToken()
{
    auto& defaults = signInDefaults();
    OAuthClient_yunling::sharedClient().qryUcenterBindSchoolPaper(defaults.stringForKey("KEY_NOW_USERID"),
        jsonInt(defaults.objectForKey("qln_type")), "1",
        whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (signInHeardNothing(result))
                return self->branchEnds();
            const Json& reply = result.value();
            if (!signInRetIntIsOne(reply))
                return self->fail(true, false, "通过青澜账号查询互联网用户信息失败");
            if (signInHasData(reply)) {
                const Json data = signInMember(reply, "data");
                const Json& first = data.is_array() ? data.front() : data;
                signInPut("currentUserId", first, "user_id");
                LoginerUtil::setSecret("accessToken_h", signInSecretOf(reply, "token"));
            } else {
                // No account found: an id kept from before is not this user's.
                signInDefaults().removeObjectForKey("currentUserId");
            }
            self->branchEnds();
        }));
}

void SignInChain::httpRequestNum(std::function<void(SignInChain&)> next)
{
    AlbumClient::sharedClient().GainnoticeItem(
        "1", whileWanted([self = shared_from_this(), next = std::move(next)](ServiceResult<ResultMsg> result) {
            if (result.ok())
                next(*self);
            else
                self->toSignIn();
        }));
}

void SignInChain::getqryUserInfo()
{
    OAuthClient_yunling::sharedClient().signIn(
        signInDefaults().stringForKey("tel"), whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (signInHeardNothing(result)) {
                Log::line("qryUserInfo failed: " + result.error().netError.message);
                return self->fail(false, true, {});
            }
            const Json& reply = result.value();
            if (self->interactive_ && jsonFind(reply, "data") && jsonFind(reply, "data")->is_null())
                return self->fail(false, true, {});
            if (!signInRetIsOne(reply))
                return self->fail(true, true, "获取互联网用户信息失败");
            const Json data = signInMember(reply, "data");
            signInPut("userId_xq", data, "userId");
            signInPut("userType_xq", data, "userType");
            LoginerUtil::setSecret("loginPass_md5", signInSecretOf(data, "loginPass"));
            signInPut("picture_net", data, "picture");
            self->isQLNtoInternetLogin();
        }));
}

void SignInChain::isQLNtoInternetLogin()
{
    OAuthClient_yunling::sharedClient().signIn_login_NO_MD5(signInDefaults().stringForKey("tel"),
        LoginerUtil::secretForKey("loginPass_md5").value_or(std::string()),
        whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (signInHeardNothing(result)) {
                Log::line("login failed: " + result.error().netError.message);
                return self->fail(false, true, {});
            }
            if (!signInRetIntIsOne(result.value()))
                return self->fail(true, true, "青澜登录后互联网登录失败");
            self->onMainQueue([data = signInMember(result.value(), "data")](SignInChain& chain) {
                LoginerUtil::setAccessTokenNet(signInSecretOf(data, "token"));
                signInPut("user_id", data, "userId");
                signInPut("userType", data, "userType");
                signInDefaults().synchronize();
                chain.loginGetBindUserInfo();
            });
        }));
}

// --- The internet account ---

void SignInChain::isInternetLogin()
{
    if (interactive_)
        signInDefaults().setString("KEY_ISINTERNET", "1");
    OAuthClient_yunling::sharedClient().signIn_login(
        loginName_, password_, whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (signInHeardNothing(result))
                return self->fail(true, true, kSignInNoNetwork);
            if (!signInRetIntIsOne(result.value()))
                return self->fail(true, true, {}, signInMessage(result.value()));
            self->onMainQueue([data = signInMember(result.value(), "data")](SignInChain& chain) {
                chain.storeInternetUser(data);
                if (chain.interactive_)
                    LoginerUtil::setSecret("accessToken", signInSecretOf(data, "token"));
                // The user centre's token is no service token: the counts wait for
                // the bound service sign-in (getQLNtoken), which the service accepts.
                chain.loginGetBindUserInfo();
            });
        }));
}

void SignInChain::storeInternetUser(const Json& data)
{
    auto& defaults = signInDefaults();
    // Before anything of the new user is stored: the last user's secrets go with them.
    retireAnotherUser();
    LoginerUtil::setAccessTokenNet(signInSecretOf(data, "token"));
    defaults.setString("tel", loginName_);
    defaults.setString("KEY_NOW_TEL", loginName_);
    signInPut("user_id", data, "userId");
    LoginerUtil::setLoginPassword(password_);
    defaults.setString("login_name", loginName_);
    DownloadManager::shared().resumeForSignedInUser();
    signInPut("userType", data, "userType");
    SNUser::setpwd_net(password_);
    defaults.synchronize();
}

// --- Both kinds ---

void SignInChain::loginGetBindUserInfo()
{
    auto& defaults = signInDefaults();
    const std::string flag = jsonInt(defaults.objectForKey("KEY_ISINTERNET")) != 0 ? "0" : "1";
    OAuthClient_yunling::sharedClient().getBindSchoolPaperLogin(describe(defaults.objectForKey("user_id")),
        flag, jsonInt(defaults.objectForKey("userType")),
        whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (signInHeardNothing(result))
                return self->fail(true, true, kSignInNoNetwork);
            if (!signInRetIntIsOne(result.value()))
                return self->fail(true, true, "查询失败");
            const Json& reply = result.value();
            // The sign-in screen tests the binding whatever "data" holds.
            if (!self->interactive_ && !signInHasData(reply))
                return self->branchEnds();
            self->onMainQueue([reply](SignInChain& chain) { chain.bindingTest(reply); });
            const Json data = signInMember(reply, "data");
            if (!data.is_array())
                return;
            for (const Json& row : data) {
                const Json* isbind = jsonFind(row, "isbind");
                if (isbind && isbind->is_number() && jsonDouble(*isbind) == 1) {
                    signInPut("KEY_OPENID", row, "open_id");
                    signInDefaults().setString("user_type_qln", describe(signInMember(row, "user_type")));
                }
            }
        }));
}

void SignInChain::bindingTest(const Json& reply)
{
    auto& defaults = signInDefaults();
    // The sign-in screen takes a password of fewer than two characters for none.
    const bool bound = reply.is_object() && reply.contains("passwd")
        && (!interactive_ || signInCharacters(jsonText(reply, "passwd")) >= 2);
    if (bound) {
        defaults.setString("KEY_ISBINDING_SCHOOLPAPER", "1");
        SNUser::setpwd(jsonText(reply, "passwd"));
    } else {
        defaults.setString("KEY_ISBINDING_SCHOOLPAPER", "0");
    }
    defaults.synchronize();
    if (!LoginerUtil::isBindingSchoolPaper()) {
        if (interactive_) {
            if (policy_.handOver)
                policy_.handOver();
            defaults.setString("userId_qln", "");
        } else {
            NotificationCenter::defaultCenter().post(kRefreshNotification);
        }
        return branchEnds();
    }
    getQLNandSQuserName_pwd();
}

void SignInChain::getQLNandSQuserName_pwd()
{
    OAuthClient_yunling::sharedClient().queryQlnUserInfo(describe(signInDefaults().objectForKey("user_id")),
        whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (signInHeardNothing(result))
                return self->fail(false, true, {});
            if (!signInRetIntIsOne(result.value())) {
                Log::line("queryQlnUserInfo refused: " + describe(jsonFind(result.value(), "msg")));
                return self->fail(false, true, {});
            }
            self->onMainQueue([reply = result.value()](SignInChain& chain) {
                signInPut("userId_qln", reply, "userId");
                auto passwd = signInSecretOf(reply, "passwd");
                LoginerUtil::setSecret("passwd_qln", passwd);
                SNUser::setpwd(passwd.value_or(std::string()));
                signInDefaults().synchronize();
                chain.getQLNtoken();
            });
        }));
}

void SignInChain::getQLNtoken()
{
    // An account switch signs in to the account it was given once more.
    const std::string name = isb_ ? loginName_ : signInDefaults().stringForKey("userId_qln");
    const std::string password
        = isb_ ? password_ : LoginerUtil::secretForKey("passwd_qln").value_or(std::string());
    OAuthClient::sharedClient().signIn_other(
        name, password, whileWanted([self = shared_from_this(), password](ServiceResult<UserInfo> result) {
            if (signInHeardNothing(result))
                return self->fail(true, true, kSignInNoNetwork);
            if (result->result != 1)
                return self->fail(true, true, {}, result->desc);
            self->onMainQueue([info = result.value(), password](SignInChain& chain) {
                chain.storeServiceUser(info, password, false);
                chain.getUserInfo(info);
                chain.syncBeside();
            });
        }));
}

void SignInChain::getUserInfo(const UserInfo& info)
{
    OAuthClient::sharedClient().getUserInfo(info.user_name.value_or(std::string()),
        whileWanted([self = shared_from_this(), info](ServiceResult<UserInfo> result) {
            if (result.ok() || !result.error().isTransport()) {
                // The session is the bound sign-in's record; this reply only had to come.
                SNUser::setToken(&info);
            } else {
                return self->fail(false, true, {});
            }
            auto& defaults = signInDefaults();
            std::string name = self->loginName_;
            std::string password = self->password_;
            if (LoginerUtil::isInternet() && !self->isb_) {
                name = defaults.stringForKey("userId_qln");
                password = LoginerUtil::secretForKey("passwd_qln").value_or(std::string());
            }
            CommunityClient::sharedClient().signIn(name, password, defaults.stringForKey("qln_type"),
                self->whileWanted([self](ServiceResult<CommunityUserInfo> user) {
                    self->communitySignedIn(
                        user.ok() ? std::optional<CommunityUserInfo>(user.value()) : std::nullopt);
                }));
        }));
}

void SignInChain::communitySignedIn(const std::optional<CommunityUserInfo>& user)
{
    if (interactive_ && !user)
        return fail(false, true, {}, "获取用户信息失败");
    Global::shareInstance().userHeadImageStr = user ? user->profile_url : std::string();
    // Three branches from here: the chat sign-in, the community id and the counts.
    branches_ += 2;
    // The outbox sends what waited from the last run once the session logs in.
    ChatOutbox::shared();
    IMClient::sharedClient().startSession(
        signInDefaults().stringForKey("tel"), whileWanted([self = shared_from_this()] { self->branchEnds(); }));
    if (interactive_) {
        if (policy_.removeOverlay)
            policy_.removeOverlay();
        getshequMsg();
        if (policy_.handOver)
            policy_.handOver();
        return fetchPlainCounts();
    }
    getshequMsg();
    NotificationCenter::defaultCenter().post(kRefreshNotification);
    if (policy_.applySkin)
        policy_.applySkin();
    fetchPlainCounts();
}

void SignInChain::getshequMsg()
{
    CommunityClient::sharedClient().getUseridByRemoteid(
        whileWanted([self = shared_from_this()](ServiceResult<Json> result) {
            if (result.ok() && jsonInt(result.value(), "result") == 1) {
                const Json info = signInMember(result.value(), "info");
                signInPut("KEY_QLN_USERID", info, "userid");
            } else if (result.ok()) {
                self->say("获取社区id失败");
            }
            self->branchEnds();
        }));
}

void SignInChain::fetchPlainCounts()
{
    OAuthClient::sharedClient().getNoticenumWithCompletion(
        whileWanted([self = shared_from_this()](std::optional<NoticeNumModel> model) {
            const NoticeNumModel counts = model.value_or(NoticeNumModel());
            auto& defaults = signInDefaults();
            defaults.setObject("score_count", counts.score_count);
            defaults.setObject("homework_count", counts.homework_count);
            defaults.setObject("homemsg_count", counts.homemsg_count);
            defaults.setObject("jobmsg_count", counts.jobmsg_count);
            defaults.setObject("notice_count", counts.notice_count);
            defaults.setObject("remark_count", counts.remark_count);
            defaults.setObject("safemsg_count", counts.safemsg_count);
            defaults.synchronize();
            self->branchEnds();
        }),
        // Counts that could not be read are not zeros: the keys keep what they held.
        whileWanted([self = shared_from_this()] { self->branchEnds(); }));
}

} // namespace hs
