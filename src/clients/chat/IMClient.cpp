#include "clients/chat/IMClient.h"

#include "platform/foundation/Utf16.h"

#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatOutbox.h"
#include "clients/community/CommunityClient.h"
#include "core/DatabaseQueue.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/ServerConfig.h"
#include "core/SqliteDatabase.h"
#include "core/UserScoped.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/HttpDownloadOperation.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/SystemSound.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace hs {

using platform::Json;
using platform::jsonText;
using platform::Log;
using platform::NetError;
using platform::UserDefaults;

namespace {

// A frame's text. A stored or typed text that is not UTF-8 goes out with its
// bad bytes replaced, instead of the writer throwing on the main loop.
std::string frameText(const Json& frame, int indent)
{
    return frame.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::function<void(const IMClient::PushNotice&)>& imPushNoticePresenter()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::function<void(const IMClient::PushNotice&)>& presenter
        = *new std::function<void(const IMClient::PushNotice&)>;
    return presenter;
}

// The community client's table, unless a test puts another lookup in its place.
IMClient::CommunityLookup& imCommunityLookup()
{
    static IMClient::CommunityLookup lookup{[](const std::string& teacherIds, const std::string& parentIds) {
                                                CommunityClient::sharedClient().getgetCommunityIdV2(
                                                    teacherIds, parentIds);
                                            },
        [](const std::string& chatUserId) {
            return CommunityClient::sharedClient().getCommunityWithId(chatUserId);
        }};
    return lookup;
}

std::string imLoginName()
{
    return UserDefaults::standard().stringForKey("login_name");
}

bool imHasValue(const Json& frame, const char* key)
{
    const Json* value = platform::jsonFind(frame, key);
    return value && !value->is_null();
}

bool imEndsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

NetError imError(long code, std::string message)
{
    NetError error;
    error.code = code;
    error.message = std::move(message);
    return error;
}

// The group list's refusal ("code" other than "1", its "value" says why, with
// an empty list): read as a list, it would empty the groups and the contacts.
std::optional<std::string> imListRefusal(const Json& reply)
{
    if (!platform::jsonFind(reply, "code") || jsonText(reply, "code") == "1")
        return std::nullopt;
    const std::string why = jsonText(reply, "value");
    return why.empty() ? std::string("the chat server refused the list") : why;
}

// The hex SHA-1 digest of a text: what the device's place is kept and named by.
std::string imDigest(const std::string& text)
{
    return platform::Hex::encode(platform::Digest::sha1(text));
}

// Teacher ids begin with "2", every other member is a parent.
void imLookUpCommunityIds(const IMFriendList& list)
{
    std::vector<std::string> teachers, parents;
    for (const auto& member : list.friends)
        (member.uid.rfind('2', 0) == 0 ? teachers : parents).push_back(member.uid);
    if (const auto& lookup = imCommunityLookup().lookupIds)
        lookup(IMClient::makeIds(teachers), IMClient::makeIds(parents));
}

} // namespace

void IMClient::setPushNoticePresenter(std::function<void(const PushNotice& notice)> presenter)
{
    imPushNoticePresenter() = std::move(presenter);
}

void IMClient::setCommunityLookup(CommunityLookup lookup)
{
    imCommunityLookup() = std::move(lookup);
}

IMClient& IMClient::sharedClient()
{
    static IMClient* client = new IMClient; // lives for the process
    return *client;
}

IMClient::IMClient() : ServiceHttpClient(ServerConfig::kIMBaseURL, "application/json")
{
    auto& defaults = UserDefaults::standard();
    defaults.setBool(kChattingInTable, false);
    defaults.setBool(kChattingInGroupUI, false);
    defaults.setBool(kChattingInUI, false);
    defaults.synchronize();
    startRenewal();
}

void IMClient::startRenewal()
{
    // The renewal reaches this client only while it lives.
    xintiaoTimer_ = platform::Timer::scheduled(kRenewalInterval, true, [this, life = life()] {
        if (life.lock())
            renew();
    });
}

IMClient::~IMClient()
{
    life_.reset();
    if (contacts_)
        contacts_->cancel();
    if (socket_)
        socket_->close();
}

// --- HTTP side ---

IMClient::Ptr IMClient::postForm(const std::string& path, const platform::FormFields& fields,
    std::function<void(const Json& reply)> success, ErrorCallback failure)
{
    return postFields(
        path, fields,
        [success = std::move(success)](const Ptr&, const Json& reply) {
            if (success)
                success(reply);
        },
        [failure = std::move(failure)](const Ptr&, const NetError& error) {
            Log::line("get token failure,reason = " + error.message);
            if (failure)
                failure(error);
        });
}

std::optional<std::string> IMClient::userKey()
{
    auto user = SNUser::currentUser();
    if (!user)
        return std::nullopt;
    if (platform::UserDefaults::standard().stringForKey("type") == "1")
        return std::to_string(user->userId);
    if (user->name.empty())
        return std::nullopt;
    return user->name;
}

IMClient::Ptr IMClient::loginWithId(const std::string& userId,
    std::function<void(const IMClientToken& token)> success, ErrorCallback failure, const std::string& device)
{
    // The service session proves who asks: the chat server issues a token only to its user.
    platform::FormFields fields{{"userid", userId}, {"token", LoginerUtil::accessToken().value_or("")},
        {"v", "1.0"}, {"apnstoken", ""}};
    // Every chat sign-in of this phone names its place, from whichever screen it
    // comes: the service hands back the place's live token, or moves the place
    // to a new one, and never makes the phone a second device. A screen signs
    // in the user signed in now (under whatever key it knows them by), whose
    // place is the session's.
    const bool screen = device.empty() && !sessionUser_.empty();
    const std::string place = !device.empty() ? device
        : screen ? (devicePlace_.empty() ? keptDevicePlace(sessionUser_) : devicePlace_)
                 : keptDevicePlace(userId);
    if (!place.empty())
        fields["device"] = place;
    return postForm(
        ServerConfig::entry(ServerConfig::kIMLoginPath), std::move(fields),
        [this, life = life(), screen, user = sessionUser_, success = std::move(success)](const Json& reply) {
            const IMClientToken token = IMClientToken::fromDict(reply);
            // The place moved to the token a screen was given: the session names that from now on.
            if (screen && life.lock() && user == sessionUser_ && !token.token.empty())
                keepPlace(token.token);
            if (success)
                success(token);
        },
        std::move(failure));
}

IMClient::Ptr IMClient::getGroupList(const std::string& token,
    std::function<void(const IMClientGroupList& groups)> success, ErrorCallback failure)
{
    return postForm(
        ServerConfig::entry(ServerConfig::kIMGroupListPath),
        {{"userid", ""}, {"group", ""}, {"type", "0"}, {"token", token}, {"v", "1.0"}},
        [success = std::move(success), failure](const Json& reply) {
            if (auto refusal = imListRefusal(reply)) {
                if (failure)
                    failure(imError(NetError::Unknown, *refusal));
                return;
            }
            if (success)
                success(IMClientGroupList::fromDict(reply));
        },
        failure);
}

IMClient::Ptr IMClient::getFriendList(const std::string& token, std::function<void(bool replaced)> completed)
{
    auto done = std::make_shared<std::function<void(bool)>>(std::move(completed));
    // The list is the contacts of the user it was asked for: once their session
    // ended (a sign-out keeps "login_name"), it is neither stored nor looked up.
    return postForm(
        ServerConfig::entry(ServerConfig::kIMGroupListPath),
        {{"userid", ""}, {"group", ""}, {"type", "0"}, {"token", token}, {"v", "1.0"}},
        [done, owner = UserScope::owner()](const Json& reply) {
            if (!owner.current() || imListRefusal(reply)) {
                // A refusal replaces nothing: the contacts stay as they were.
                if (*done)
                    (*done)(false);
                return;
            }
            auto list = std::make_shared<IMFriendList>(IMFriendList::fromDict(reply));
            // The old contacts and the new ones change places in one transaction,
            // off the main thread; the lookup follows on the main loop.
            DatabaseQueue::shared().async([list, owner, done](SqliteDatabase&) {
                ChatDB store;
                store.createDataBase();
                const bool replaced = store.replaceContacts(owner.user(), *list);
                platform::RunLoop::main().post([list, owner, done, replaced] {
                    // The community ids are looked up in the session that asked:
                    // never with the contacts of a user who has left.
                    if (owner.current())
                        imLookUpCommunityIds(*list);
                    if (*done)
                        (*done)(replaced && owner.current());
                });
            });
        },
        [done](const NetError&) {
            if (*done)
                (*done)(false);
        });
}

std::string IMClient::makeIds(const std::vector<std::string>& ids)
{
    std::string text;
    for (const auto& id : ids)
        text += id + ",";
    return text;
}

void IMClient::upload(const std::string& contentType, const std::string& fileName,
    const std::string& mimeType, std::string content, UploadCompletion completion)
{
    refreshBaseURL();
    platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
    form.appendField("token", imtoken_.value_or(""));
    form.appendField("v", "1.0");
    form.appendField("contentType", contentType);
    form.appendFile("file", fileName, mimeType, std::move(content));
    auto operation = std::make_shared<platform::HttpRequestOperation>(
        multipartFormRequest("POST", "/attachment/upload", form));
    auto done = std::make_shared<UploadCompletion>(std::move(completion));
    operation->setCompletionBlockWithSuccess(
        [done](const Ptr&, const Json& data) {
            // Only a JSON object is an answer: anything else carries no address.
            Json reply = jsonFromData(data);
            if (!reply.is_object()) {
                Log::line("ERR: the upload reply is no JSON object");
                if (*done)
                    (*done)(
                        std::nullopt, imError(NetError::CannotParseResponse, "The upload reply is no JSON."));
                return;
            }
            if (*done)
                (*done)(reply, std::nullopt);
        },
        [done](const Ptr&, const NetError& error) {
            Log::line("ERR: " + error.message);
            if (*done)
                (*done)(std::nullopt, error);
        });
    enqueueHTTPRequestOperation(operation);
}

void IMClient::uploadPicture(const platform::Image& image, UploadCompletion completion)
{
    const auto jpeg = image.jpegData(kPictureQuality);
    upload("picture", "pic.jpg", "image/jpg", std::string(jpeg.begin(), jpeg.end()), std::move(completion));
}

void IMClient::uploadAudio(const std::string& filePath, UploadCompletion completion)
{
    uploadFile("audio", "audio.spx", "audio/spx", filePath, std::move(completion));
}

void IMClient::uploadPictureFile(const std::string& filePath, UploadCompletion completion)
{
    uploadFile("picture", "pic.jpg", "image/jpg", filePath, std::move(completion));
}

void IMClient::uploadFile(const std::string& contentType, const std::string& fileName,
    const std::string& mimeType, const std::string& filePath, UploadCompletion completion)
{
    platform::dispatchBackground([this, life = life(), owner = UserScope::owner(), contentType, fileName,
                                     mimeType, filePath, completion = std::move(completion)]() mutable {
        auto content = platform::FileSystem::readFile(filePath);
        platform::RunLoop::main().post(
            [this, life, owner, contentType, fileName, mimeType, content = std::move(content),
                completion = std::move(completion)]() mutable {
                if (!life.lock())
                    return;
                // The user who sent the file signed out while it was read: it
                // does not go up without their chat token.
                if (!owner.current()) {
                    if (completion)
                        completion(std::nullopt, imError(NetError::Cancelled, "The session has ended."));
                    return;
                }
                if (!content) {
                    Log::line("ERR: the file to upload cannot be read");
                    if (completion)
                        completion(std::nullopt, imError(NetError::Unknown, "The file cannot be read."));
                    return;
                }
                upload(contentType, fileName, mimeType, std::move(*content), std::move(completion));
            });
    });
}

std::string IMClient::localFileFor(const std::string& address)
{
    std::string path = address.substr(0, address.find_first_of("?#"));
    const std::string last
        = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    std::string extension;
    const auto dot = last.find_last_of('.');
    if (dot != std::string::npos && last.size() - dot - 1 >= 1 && last.size() - dot - 1 <= 8
        && std::all_of(last.begin() + static_cast<long>(dot) + 1, last.end(),
            [](unsigned char c) { return std::isalnum(c) != 0; }))
        extension = last.substr(dot);
    return platform::AppPaths::tmp() + "/" + platform::Hex::encode(platform::Digest::sha1(address))
        + extension;
}

std::optional<std::string> IMClient::checkSPXFile(const std::string& address)
{
    const std::string path = localFileFor(address);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size < 1)
        return std::nullopt;
    return path;
}

void IMClient::downloadSPX(const std::string& address, DownloadCompletion completion)
{
    std::string scheme = address.substr(0, address.find("://"));
    std::transform(
        scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (address.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        Log::line("ERR: only http and https addresses are fetched");
        platform::RunLoop::main().post([completion = std::move(completion)] {
            if (completion)
                completion(
                    std::nullopt, imError(NetError::BadURL, "Only http and https addresses are fetched."));
        });
        return;
    }
    if (auto path = checkSPXFile(address)) {
        if (completion)
            completion(path, std::nullopt);
        return;
    }
    platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
    const std::string target = localFileFor(address);
    platform::HttpRequest request;
    request.url = address;
    auto operation = std::make_shared<platform::HttpDownloadOperation>(request, target, false);
    auto done = std::make_shared<DownloadCompletion>(std::move(completion));
    operation->setCompletionBlockWithSuccess(
        [done, target](const Ptr&, const Json&) {
            std::error_code error;
            (void)std::filesystem::file_size(target, error);
            if (error) {
                Log::line("ERR: " + error.message());
                if (*done)
                    (*done)(std::nullopt, imError(NetError::Unknown, error.message()));
                return;
            }
            if (*done)
                (*done)(target, std::nullopt);
        },
        [done](const Ptr&, const NetError& error) {
            Log::line("ERR: " + error.message);
            if (*done)
                (*done)(std::nullopt, error);
        });
    enqueueHTTPRequestOperation(operation);
}

// --- web-socket session ---

void IMClient::startSession(const std::string& userId, std::function<void()> answered)
{
    if (!xintiaoTimer_.isValid())
        startRenewal();
    // A new sign-in: the connection and token of whoever was signed in before
    // go, so a sign-in that fails cannot fall back on them.
    retire();
    imtoken_.reset();
    if (userId != sessionUser_) {
        // Another user's device place is not this one's; this user's is kept
        // in the home, from this program's last run or an earlier one.
        devicePlace_ = keptDevicePlace(userId);
        selfId_.clear();
    }
    sessionUser_ = userId;
    refusalShown_ = false;
    reconnectDelay_ = kFirstReconnectDelay;
    const unsigned long generation = ++signInGeneration_;
    auto first = std::make_shared<std::function<void()>>(std::move(answered));
    auto tell = [first] {
        if (auto done = std::exchange(*first, {}))
            done();
    };
    loginWithId(
        userId,
        [this, life = life(), generation, tell](const IMClientToken& token) {
            if (life.lock() && generation == signInGeneration_)
                signedIn(token);
            tell();
        },
        [this, life = life(), generation, tell](const NetError&) {
            if (life.lock() && generation == signInGeneration_)
                retryLater();
            tell();
        },
        devicePlace_);
}

void IMClient::signOut()
{
    xintiaoTimer_.invalidate();
    reconnectTimer_.invalidate();
    ++signInGeneration_;
    retire();
    if (imtoken_ && !imtoken_->empty()) {
        // Forgotten here, the token would still open the user's messages at the
        // service until it expires: the service ends it. Nothing waits for the
        // answer; a sign-out without a network leaves it to expire.
        postForm("api/logout", {{"token", *imtoken_}}, {}, {});
    }
    imtoken_.reset();
    sessionUser_.clear();
    devicePlace_.clear();
    selfId_.clear();
    reconnectDelay_ = kFirstReconnectDelay;
    refusalShown_ = false;
}

void IMClient::signInAgain()
{
    if (sessionUser_.empty())
        return;
    const unsigned long generation = ++signInGeneration_;
    loginWithId(
        sessionUser_,
        [this, life = life(), generation](const IMClientToken& token) {
            if (life.lock() && generation == signInGeneration_)
                signedIn(token);
        },
        [this, life = life(), generation](const NetError&) {
            if (life.lock() && generation == signInGeneration_)
                retryLater();
        },
        devicePlace_);
}

void IMClient::signedIn(const IMClientToken& reply)
{
    const std::string& token = reply.token;
    if (token.empty())
        return refused("the chat server refused the sign-in");
    imtoken_ = token;
    if (!reply.remoteid.empty())
        selfId_ = reply.remoteid;
    // Kept before the socket opens: a program killed from here on names it
    // at its next start, and goes on from this device's place.
    keepPlace(token);
    renew();
}

void IMClient::keepPlace(const std::string& token)
{
    if (sessionUser_.empty())
        return;
    devicePlace_ = imDigest(token);
    LoginerUtil::setSecret(
        kDevicePlaceKey, Json{{"user", imDigest(sessionUser_)}, {"device", devicePlace_}}.dump());
    LoginerUtil::setSecret(kDeviceTokenKey, std::nullopt);
}

std::string IMClient::keptDevicePlace(const std::string& user)
{
    if (const auto kept = LoginerUtil::secretForKey(kDevicePlaceKey)) {
        const Json value = platform::parseJsonText(*kept).value_or(Json());
        if (jsonText(value, "user") == imDigest(user))
            return jsonText(value, "device");
    }
    // An earlier version's record: the token itself, with its user in the clear.
    if (const auto kept = LoginerUtil::secretForKey(kDeviceTokenKey)) {
        const Json value = platform::parseJsonText(*kept).value_or(Json());
        const std::string token = jsonText(value, "token");
        if (jsonText(value, "user") == user && !token.empty())
            return imDigest(token);
    }
    return {};
}

void IMClient::refused(const std::string& why)
{
    Log::line("chat session: " + why);
    imtoken_ = std::string();
    if (!refusalShown_) {
        // Once per refusal: the retries that follow stay quiet until a login succeeds.
        refusalShown_ = true;
        platform::AlertView::show("聊天登录失败", "聊天服务暂时无法登录,消息将在登录后发出。", "确定");
        platform::NotificationCenter::defaultCenter().post(kReLogin, this);
    }
    retryLater();
}

void IMClient::retryLater()
{
    const double delay = reconnectDelay_;
    reconnectDelay_ = std::min(reconnectDelay_ * 2, kLongestReconnectDelay);
    reconnectTimer_ = platform::Timer::scheduled(delay, false, [this, life = life()] {
        if (life.lock())
            renew();
    });
}

void IMClient::LoginIMServer()
{
    renew();
}

void IMClient::renew()
{
    reconnectTimer_.invalidate();
    if (!socket_ || !loggedIn_) {
        retire();
        connect();
        return;
    }
    // The old connection writes what it was given first: the new one carries
    // messages only once it is over, so the service gets them in sending order.
    loggedIn_ = false;
    draining_ = std::shared_ptr<platform::WebSocket>(std::move(socket_));
    const unsigned long drain = ++drainGeneration_;
    draining_->finish([this, life = life(), drain] {
        if (life.lock())
            drained(drain);
    });
    drainTimer_ = platform::Timer::scheduled(kDrainTimeout, false, [this, life = life(), drain] {
        if (life.lock())
            drained(drain);
    });
}

void IMClient::drained(unsigned long drain)
{
    if (drain != drainGeneration_)
        return;
    ++drainGeneration_;
    drainTimer_.invalidate();
    if (auto old = std::exchange(draining_, nullptr)) {
        old->close(); // after a time-out: what it still writes is given up
        platform::RunLoop::main().post([old] {});
    }
    connect();
}

void IMClient::connect()
{
    if (!imtoken_ || imtoken_->empty()) {
        // A connection without a token would never log in: sign in first.
        signInAgain();
        return;
    }
    const unsigned long generation = ++generation_;
    connectionLogin_ = imLoginName();
    socket_ = std::make_unique<platform::WebSocket>(ServerConfig::entry(ServerConfig::kIMWebSocketURL));
    auto life = this->life();
    socket_->onOpen = [this, life, generation] {
        if (life.lock())
            opened(generation);
    };
    socket_->onMessage = [this, life, generation](const std::string& text) {
        if (life.lock())
            received(generation, text);
    };
    socket_->onFailure = [this, life, generation](const NetError& error) {
        if (life.lock())
            failed(generation, error);
    };
    socket_->onClose = [this, life, generation](int, const std::string&) {
        if (life.lock())
            closed(generation);
    };
    socket_->open();
}

void IMClient::retire()
{
    loggedIn_ = false;
    if (auto contacts = std::exchange(contacts_, nullptr))
        contacts->cancel(); // the contacts of a login that is over
    if (draining_) {
        // A renewal under way is called off with its old connection.
        ++drainGeneration_;
        drainTimer_.invalidate();
        std::shared_ptr<platform::WebSocket> old = std::exchange(draining_, nullptr);
        old->close();
        platform::RunLoop::main().post([old] {});
    }
    if (!socket_)
        return;
    // Closed and detached: nothing it still has on its way reaches this client.
    std::shared_ptr<platform::WebSocket> old(std::move(socket_));
    old->close();
    // Released on the next turn, as this may run inside one of its own events.
    platform::RunLoop::main().post([old] {});
}

void IMClient::opened(unsigned long generation)
{
    if (generation != generation_ || !imtoken_ || imtoken_->empty())
        return;
    Log::line("Websocket Connected");
    sendMessage(frameText(Json{{"action", "login"}, {"token", *imtoken_}, {"from", "iOS"}}, -1));
}

void IMClient::failed(unsigned long generation, const NetError& error)
{
    if (generation != generation_)
        return;
    Log::line(":( Websocket Failed With Error " + error.message);
    closed(generation);
}

void IMClient::closed(unsigned long generation)
{
    if (generation != generation_)
        return;
    Log::line("WebSocket closed");
    retire();
    retryLater();
}

namespace {

// A frame the session does not act on is told once, with why: never with its
// text, as the console never carries what people write.
void dropFrame(const std::string& why)
{
    Log::line("chat frame dropped: " + why);
}

} // namespace

void IMClient::received(unsigned long generation, const std::string& text)
{
    if (generation != generation_) {
        dropFrame("it came on a connection the session left");
        return;
    }
    const platform::JsonTextRead read = platform::readJsonText(text);
    if (!read.value || !read.value->is_object()) {
        dropFrame(read.tooDeep ? "nested too deeply" : read.value ? "no JSON object" : "no JSON");
        return;
    }
    const Json& frame = *read.value;
    const std::string type = jsonText(frame, "type");
    Log::line(type);
    const std::string loginName = connectionLogin_;
    if (loginName != imLoginName()) {
        // Another user signed in on the phone while this connection lived: a
        // message is still the last user's (kept under their name, shown to
        // no one now), and the connection is theirs to lose.
        if (type == "message")
            storeMessage(frame, loginName, selfId_);
        else
            dropFrame("it came for the user who signed out");
        retire();
        return;
    }
    if (type == "auth-success") {
        loggedIn_ = true;
        reconnectDelay_ = kFirstReconnectDelay;
        refusalShown_ = false;
        if (contacts_)
            contacts_->cancel();
        contacts_ = getFriendList(imtoken_.value_or(""));
        platform::NotificationCenter::defaultCenter().post(kLoggedIn, this);
    } else if (type == "auth-failed") {
        // The token is no longer good: a fresh sign-in, or, without a user to
        // sign in as, the person has to sign in again.
        retire();
        imtoken_ = std::string();
        if (sessionUser_.empty())
            refused("the chat server refused the token");
        else
            retryLater();
    } else if (type == "friend") {
        UserDefaults::standard().setString("IMFlag", "1");
        receivedContacts(frame, loginName);
    } else if (type == "message") {
        receivedMessage(frame, loginName);
    } else if (type == "send-success") {
        storedMessage(frame, loginName);
    } else if (type == "send-failed") {
        refusedMessage(frame, loginName);
    } else if (type == "1001" || type == "1002" || type == "1003") {
        receivedNotice(frame, type);
    } else if (type == "hb") {
        sendMessage(frameText(Json{{"action", "hb"}}, 2));
    } else {
        dropFrame("a type the session does not know");
    }
}

void IMClient::receivedContacts(const Json& frame, const std::string& loginName)
{
    const IMFriendList list = IMFriendList::fromDict(frame);
    ChatDB store;
    store.createDataBase();
    store.replaceContacts(loginName, list);
    imLookUpCommunityIds(list);
}

std::optional<ChatDetailInfo> IMClient::storeMessage(
    const Json& frame, const std::string& loginName, const std::string& self, bool* storeFailed)
{
    ChatDetailInfo info = ChatDetailInfo::fromDict(frame, ChatDetailInfo::kReceive);
    if (info.contact_id.empty()) {
        dropFrame("a message without a sender");
        return std::nullopt;
    }
    if (!self.empty() && info.contact_id == self) {
        // Sent from the user's other phone: this phone files it as sent, in
        // the conversation of whom it went to, as if it had sent it itself.
        const Json* to = platform::jsonFind(frame, "to");
        const std::string toId = to ? jsonText(*to, "id") : std::string();
        if (toId.empty()) {
            dropFrame("a message of the user's own without whom it went to");
            return std::nullopt;
        }
        info.action = ChatDetailInfo::kSend;
        info.contact_id = toId;
        info.contact_name = jsonText(*to, "name");
        if (info.group_id.empty())
            info.session_name = info.contact_name;
    }
    ChatDetailDB store;
    store.createDataBase();
    // The service's number of the message: a message it sends again (its Pong
    // did not reach it before a cut or a kill) is kept once. A frame without
    // one (a service that numbers nothing) is kept as it comes.
    const long long number = messageNumber(frame);
    const auto kept = number > 0                ? store.saveReceived(info, loginName, number)
        : store.saveChatDetail(info, loginName) ? ChatDetailDB::Received::Stored
                                                : ChatDetailDB::Received::Failed;
    if (kept == ChatDetailDB::Received::StoredBefore) {
        dropFrame("a message stored already");
        return std::nullopt;
    }
    // What was not kept is not shown as received: no banner, no reload.
    if (kept == ChatDetailDB::Received::Failed) {
        dropFrame("the store could not keep the message");
        if (storeFailed)
            *storeFailed = true;
        return std::nullopt;
    }
    return info;
}

void IMClient::receivedMessage(const Json& frame, const std::string& loginName)
{
    bool storeFailed = false;
    const auto stored = storeMessage(frame, loginName, selfId_, &storeFailed);
    if (storeFailed) {
        // Read on, the socket would answer the Ping after it, and the service
        // would count received what the phone never kept: the connection ends
        // first, and the next one gets it again.
        retire();
        retryLater();
        return;
    }
    if (!stored)
        return;
    const ChatDetailInfo& info = *stored;
    // What the user sent from another phone is shown, not announced.
    if (info.action == ChatDetailInfo::kReceive && !chatOnScreen(info))
        announce(info);
    platform::NotificationCenter::defaultCenter().post(kReloadMsgList, info);
}

bool IMClient::chatOnScreen(const ChatDetailInfo& info)
{
    auto& defaults = UserDefaults::standard();
    return info.group_id.empty() ? defaults.boolForKey(kChattingInTable) || defaults.boolForKey(kChattingInUI)
                                 : defaults.boolForKey(kChattingInGroupUI);
}

void IMClient::announce(const ChatDetailInfo& info)
{
    const std::string title = info.contact_name, detail = detailText(info.content);
    std::optional<std::string> communityId;
    if (const auto& lookup = imCommunityLookup().communityId)
        communityId = lookup(info.contact_id);
    platform::SystemSound::vibrate();
    auto tapped = [info] { platform::NotificationCenter::defaultCenter().post(kBannerTapped, info); };
    if (!communityId || communityId->empty()) {
        // No community id, no avatar to fetch.
        platform::NotificationBanner::show(title, detail, nullptr, kBannerDuration, tapped);
        return;
    }
    const std::string avatar
        = ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + *communityId + "/big";
    platform::RemoteImageLoader::sharedLoader().load(avatar, 0,
        [title, detail, info, owner = UserScope::owner(), tapped, life = life()](platform::ImagePtr image,
            const std::optional<NetError>& error, platform::RemoteImageCache::Source) {
            // The session ended, or another user signed in, while the avatar
            // loaded: the message is not theirs to see.
            if (!life.lock() || !owner.current())
                return;
            // The chats came on screen while the avatar loaded: they show the
            // message already, and a banner would lie over their bar.
            if (chatOnScreen(info))
                return;
            platform::NotificationBanner::show(
                title, detail, error ? nullptr : image, kBannerDuration, tapped);
        });
}

void IMClient::receivedNotice(const Json& frame, const std::string& type)
{
    const bool linked = type == "1002";
    if (!imHasValue(frame, "title") || !imHasValue(frame, linked ? "url" : "content"))
        return;
    PushNotice notice;
    notice.pushtitle = jsonText(frame, "title");
    notice.content = jsonText(frame, "content");
    notice.push_time = jsonText(frame, "push_time");
    std::function<void()> tap;
    if (type != "1003") {
        notice.pushMessageType = linked ? 1 : 0;
        if (linked)
            notice.requesturl = jsonText(frame, "url");
        // The notice screen plugs in here through setPushNoticePresenter.
        tap = [notice] {
            if (const auto& presenter = imPushNoticePresenter())
                presenter(notice);
            else
                Log::line("no page presents the notice " + notice.pushtitle);
        };
    }
    platform::NotificationBanner::show(notice.pushtitle, detailText(notice.content),
        platform::Image::named("avatar_0"), kBannerDuration, std::move(tap));
    platform::SystemSound::vibrate();
}

Json IMClient::messageFrame(const ChatDetailInfo& info, const std::string& loginName, const std::string& key)
{
    const bool group = !info.group_id.empty();
    Json frame{{"action", "send"}, {"content", info.content}, {"usertype", info.usertype},
        {"msg_type", info.msg_type}, {"name", loginName}, {"content_type", info.content_type},
        {"to",
            {{"type", group ? "group" : "person"}, {"id", group ? info.group_id : info.contact_id},
                {"name", ""}}}};
    if (!key.empty())
        frame["msg_id"] = key;
    return frame;
}

long long IMClient::messageNumber(const Json& frame)
{
    const std::string tag = jsonText(frame, "msg_id");
    const bool digits
        = !tag.empty() && tag.size() < 19 && tag.find_first_not_of("0123456789") == std::string::npos;
    return digits ? std::stoll(tag) : 0;
}

void IMClient::storedMessage(const Json& frame, const std::string& loginName)
{
    const std::string key = jsonText(frame, "msg_id");
    ChatDetailDB messages;
    messages.createDataBase();
    ChatOutboxDB outbox;
    outbox.createDataBase();
    // Moved in one transaction: a kill leaves it either waiting (and sent again
    // at the next login, which the service answers without storing it twice) or
    // stored, never both or neither.
    std::optional<ChatOutboxDB::Entry> entry;
    bool moved = false;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        moved = db.inTransaction([&] {
            entry = outbox.findKey(loginName, key);
            if (!entry)
                return false;
            entry->info.action = ChatDetailInfo::kSend;
            if (!messages.saveChatDetail(entry->info, loginName))
                return false;
            entry->info.uid = db.lastInsertRowId();
            return db.executeUpdate("DELETE FROM IMChatOutbox WHERE uid = ?", {entry->uid});
        });
    });
    if (!entry) {
        // An answer to a copy sent again after the first answer came.
        dropFrame("an answer for no waiting message");
        return;
    }
    if (!moved) {
        // It stays on its way: the next login sends it again, and the service
        // answers for the copy it has.
        dropFrame("the store could not keep the message");
        return;
    }
    if (!entry->file.empty())
        platform::FileSystem::remove(entry->file);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(ChatOutbox::kOutboxChanged);
    center.post(kReloadMsgList, entry->info);
}

void IMClient::refusedMessage(const Json& frame, const std::string& loginName)
{
    std::string reason = jsonText(frame, "desc");
    if (reason.empty())
        reason = kSendFailedText;
    // Only an id this user's outbox gave out names a message; anything else names none.
    ChatOutboxDB outbox;
    outbox.createDataBase();
    const auto entry = outbox.findKey(loginName, jsonText(frame, "msg_id"));
    if (!entry || entry->state != ChatOutboxDB::Sending) {
        // Which message it was is not known (a service that names none, or one
        // no longer on its way): the refusal is still not kept from the person.
        Log::line("chat frame: a refusal that names no message of this user on its way");
        platform::AlertView::show(kSendFailedText, reason, "确定");
        return;
    }
    outbox.setState(entry->uid, ChatOutboxDB::Failed, reason);
    platform::NotificationCenter::defaultCenter().post(ChatOutbox::kOutboxChanged);
}

bool IMClient::sendMsgs(const std::vector<Outgoing>& messages, const std::string& owner)
{
    // Before the login the chat server drops the frame.
    if (!loggedIn_)
        return false;
    const std::string loginName = imLoginName();
    // A connection of the user signed in before is not this user's to send on,
    // and a message one user queued is not the next user's to send.
    if (loginName != connectionLogin_ || owner != loginName)
        return false;
    for (const auto& message : messages)
        sendMessage(frameText(messageFrame(message.info, loginName, message.key), 2));
    return true;
}

void IMClient::sendMessage(const std::string& text)
{
    if (socket_)
        socket_->send(text);
}

std::string IMClient::detailText(const std::string& content)
{
    if (imEndsWith(content, "spx"))
        return "[语音]";
    if (imEndsWith(content, "png") || imEndsWith(content, "jpg"))
        return "[图片]";
    // The banner shows one line: a longer text is cut where it enters, on a
    // character boundary, so a megabyte's message is never laid out in it.
    if (content.size() <= kMaxDetailLength)
        return content;
    const std::string cut = platform::Utf16::cut(content, kMaxDetailLength - 1);
    return cut.size() < content.size() ? cut + "…" : content;
}

} // namespace hs
