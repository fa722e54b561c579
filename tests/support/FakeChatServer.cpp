/*
 * Plays the chat service for tests over HTTP routes and a web socket. Construction points the two
 * configured chat addresses at the fake, and destruction restores them. The handlers and the
 * test's setters share one state block under its mutex, and a single condition variable wakes both
 * held frames and held uploads. Requests with missing or wrong fields get a 400, while a bad token
 * gets an ordinary reply that says so.
 */
#include "support/FakeChatServer.h"

#include "core/ServerConfig.h"

#include <algorithm>

namespace testsupport {

using platform::Json;

namespace {

// The field has to be present as well as equal, so asking for "" demands that the client sends the
// empty field.
bool fakeChatHas(const RecordedRequest& request, const std::string& name, const std::string& value)
{
    return request.hasFormField(name) && request.formValue(name) == value;
}

LoopbackReply fakeChatBadRequest(const std::string& why)
{
    return LoopbackReply::text(why, "text/plain", 400);
}

// Gives the first part with that name, or null. The pointer leads into the request and is valid
// only as long as it is.
const RecordedPart* fakeChatPart(const RecordedRequest& request, const std::string& name)
{
    for (const auto& part : request.parts)
        if (part.name == name)
            return &part;
    return nullptr;
}

} // namespace

FakeChatServer::FakeChatServer()
{
    // The old addresses are read before they are overwritten, so that the destructor can put them
    // back.
    previousBase_ = hs::ServerConfig::entry(hs::ServerConfig::kIMBaseURL);
    previousSocket_ = hs::ServerConfig::entry(hs::ServerConfig::kIMWebSocketURL);
    hs::ServerConfig::setEntry(hs::ServerConfig::kIMBaseURL, http_.url() + "/");
    hs::ServerConfig::setEntry(hs::ServerConfig::kIMWebSocketURL, socket_.url("/im"));
    auto state = state_;
    http_.route("POST", "/api/login", [state](const RecordedRequest& request) {
        // "token" carries the client's service session (its proof of the user).
        if (!request.hasFormField("userid") || !request.hasFormField("token")
            || !fakeChatHas(request, "v", "1.0") || !fakeChatHas(request, "apnstoken", ""))
            return fakeChatBadRequest("sign-in fields");
        std::lock_guard lock(state->mutex);
        // With no token set, the sign-in is refused in a well-formed reply: an empty token and no
        // user.
        if (state->token.empty())
            return LoopbackReply::json({{"token", ""}, {"user", nullptr}});
        return LoopbackReply::json(
            {{"token", state->token}, {"user", {{"remoteId", request.formValue("userid")}}}});
    });
    // A sign-out's end of its chat token: answered, and recorded for the tests to read
    // (the fake issues one token to every sign-in, so it keeps it).
    http_.route("POST", "/api/logout", [](const RecordedRequest& request) {
        if (!request.hasFormField("token"))
            return fakeChatBadRequest("sign-out fields");
        return LoopbackReply::json({{"result", "1"}});
    });
    http_.route("POST", "/group/checkgrouplist", [state](const RecordedRequest& request) {
        if (!fakeChatHas(request, "userid", "") || !fakeChatHas(request, "group", "")
            || !fakeChatHas(request, "type", "0") || !fakeChatHas(request, "v", "1.0")
            || !request.hasFormField("token"))
            return fakeChatBadRequest("group-list fields");
        std::lock_guard lock(state->mutex);
        // An empty token in the state counts as expired whatever the client sends, so two empty
        // tokens do not match.
        if (state->token.empty() || request.formValue("token") != state->token)
            return LoopbackReply::json(
                {{"code", "0"}, {"value", "token过期"}, {"type", "0"}, {"list", nullptr}});
        return LoopbackReply::json({{"code", "1"}, {"value", "ok"}, {"type", "0"}, {"list", state->groups}});
    });
    http_.route("POST", "/attachment/upload", [state, base = http_.url()](const RecordedRequest& request) {
        const auto* token = fakeChatPart(request, "token");
        const auto* version = fakeChatPart(request, "v");
        const auto* kind = fakeChatPart(request, "contentType");
        const auto* file = fakeChatPart(request, "file");
        // The fields are checked before the wait, so a malformed upload is refused at once even
        // while uploads are held.
        if (!token || !version || version->content != "1.0" || !kind || !file || file->content.empty())
            return fakeChatBadRequest("upload fields");
        std::unique_lock lock(state->mutex);
        // Waiting gives up the mutex, so the test can still change the state and release the
        // upload.
        state->released.wait(lock, [&] { return !state->holdingUploads; });
        // A reply set by the test is copied and stays in force for later uploads, unlike the one
        // given to answerNext().
        if (state->uploadReply)
            return *state->uploadReply;
        const bool audio = kind->content == "audio";
        return LoopbackReply::json(
            {{"result", "1"}, {"url", base + (audio ? "/files/voice/1.spx" : "/files/pictures/1.jpg")}});
    });
    socket_.setHandler([state](const std::string& text) -> std::optional<std::string> {
        // Parsing without exceptions turns bad JSON into a discarded value, which is recorded like
        // any other frame.
        Json frame = Json::parse(text, nullptr, false);
        std::unique_lock lock(state->mutex);
        // A held frame is recorded after its release, so frames() does not show it while it waits.
        state->released.wait(lock, [&] { return !state->holding; });
        state->frames.push_back(frame);
        // The prepared answer goes before the usual rules and is used once: clearing the action
        // gives the next such frame its normal treatment.
        if (!state->answerAction.empty() && platform::jsonText(frame, "action") == state->answerAction) {
            state->answerAction.clear();
            return state->answer.dump();
        }
        // A send without a msg_id is not confirmed; it falls through to the login check and gets
        // no answer.
        if (platform::jsonText(frame, "action") == "send" && state->answersSends
            && !platform::jsonText(frame, "msg_id").empty())
            return Json{{"type", "send-success"}, {"msg_id", platform::jsonText(frame, "msg_id")}}.dump();
        if (platform::jsonText(frame, "action") != "login" || !state->answersLogin)
            return std::nullopt;
        // Success needs a token that is set and equal, and "iOS" as the sender; otherwise the
        // login is answered with a failure.
        if (!state->token.empty() && platform::jsonText(frame, "token") == state->token
            && platform::jsonText(frame, "from") == "iOS")
            return Json{{"type", "auth-success"}}.dump();
        return Json{{"type", "auth-failed"}, {"desc", "token过期,请重新登录"}}.dump();
    });
}

FakeChatServer::~FakeChatServer()
{
    // Handlers still waiting are let go first, since a blocked one could keep its server from
    // stopping.
    releaseFrames();
    releaseUploads();
    hs::ServerConfig::setEntry(hs::ServerConfig::kIMBaseURL, previousBase_);
    hs::ServerConfig::setEntry(hs::ServerConfig::kIMWebSocketURL, previousSocket_);
}

void FakeChatServer::setToken(const std::string& token)
{
    std::lock_guard lock(state_->mutex);
    state_->token = token;
}

void FakeChatServer::setGroups(const Json& list)
{
    std::lock_guard lock(state_->mutex);
    state_->groups = list;
}

void FakeChatServer::setUploadReply(LoopbackReply reply)
{
    std::lock_guard lock(state_->mutex);
    state_->uploadReply = std::make_unique<LoopbackReply>(std::move(reply));
}

void FakeChatServer::holdFrames()
{
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

// The lock ends before the notice, so a woken handler can take the mutex at once.
void FakeChatServer::releaseFrames()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->holding = false;
    }
    state_->released.notify_all();
}

// One answer can be waiting at a time: a second call replaces the first.
void FakeChatServer::answerNext(const std::string& action, const Json& reply)
{
    std::lock_guard lock(state_->mutex);
    state_->answerAction = action;
    state_->answer = reply;
}

void FakeChatServer::holdUploads()
{
    std::lock_guard lock(state_->mutex);
    state_->holdingUploads = true;
}

void FakeChatServer::releaseUploads()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->holdingUploads = false;
    }
    // Held frames wake too, but they check their own flag and go on waiting.
    state_->released.notify_all();
}

// With false, login frames are still recorded but get no answer, which leaves the client waiting.
void FakeChatServer::setAnswersLogin(bool answer)
{
    std::lock_guard lock(state_->mutex);
    state_->answersLogin = answer;
}

void FakeChatServer::setAnswersSends(bool answer)
{
    std::lock_guard lock(state_->mutex);
    state_->answersSends = answer;
}

std::vector<RecordedRequest> FakeChatServer::requests(const std::string& path) const
{
    std::vector<RecordedRequest> found;
    for (auto& request : http_.requests())
        if (request.path == path)
            found.push_back(request);
    return found;
}

std::vector<Json> FakeChatServer::frames() const
{
    std::lock_guard lock(state_->mutex);
    return state_->frames;
}

std::vector<Json> FakeChatServer::frames(const std::string& action) const
{
    std::vector<Json> found;
    // Works on the copy that frames() makes under the lock, so no lock is taken here.
    for (const auto& frame : frames())
        if (platform::jsonText(frame, "action") == action)
            found.push_back(frame);
    return found;
}

size_t FakeChatServer::frameCount(const std::string& action) const
{
    // Counts under the lock without copying the frames.
    std::lock_guard lock(state_->mutex);
    return static_cast<size_t>(std::count_if(state_->frames.begin(), state_->frames.end(),
        [&](const Json& frame) { return platform::jsonText(frame, "action") == action; }));
}

void FakeChatServer::push(const Json& frame)
{
    // Goes straight to the socket: holding frames does not delay it, and it is not recorded among
    // the client's frames.
    socket_.send(frame.dump());
}

} // namespace testsupport
