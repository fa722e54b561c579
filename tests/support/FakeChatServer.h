#pragma once
// A fake chat server for tests: the HTTP calls (sign-in "api/login", the group
// list "group/checkgrouplist", attachment uploads "/attachment/upload") on a
// loopback HTTP server and the "/im" web socket on a loopback Beast server. It
// points "kIMBaseURL" and "kIMWebSocketURL" at itself for its lifetime, checks
// the fields every call must carry (a wrong one gets status 400), and reads every
// received frame as JSON, answering a login frame with the issued token by
// "auth-success" and one with any other token by "auth-failed", and a message
// that names itself ("msg_id") by "send-success", as a service that stored it.
#include "platform/foundation/Json.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackWebSocketServer.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakeChatServer {
public:
    FakeChatServer();
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    // The token the sign-in hands out and the group list asks for ("" = refuse sign-ins).
    void setToken(const std::string& token);
    const std::string& token() const { return state_->token; }
    // The "list" of the group list reply.
    void setGroups(const platform::Json& list);
    // Replaces the upload reply (default: {"result": "1", "url": <a file address>}).
    void setUploadReply(LoopbackReply reply);
    // Whether a login frame is answered at all (default yes).
    void setAnswersLogin(bool answer);
    // Whether a message is answered "send-success" (default yes); a service
    // that stored nothing, or dies first, answers nothing.
    void setAnswersSends(bool answer);
    // A service that stalls: from the next frame on nothing more is read, on any
    // connection, until releaseFrames().
    void holdFrames();
    void releaseFrames();
    // The next frame whose "action" is `action` is answered with `reply`, on its
    // own connection (once).
    void answerNext(const std::string& action, const platform::Json& reply);
    // Uploads that stall: from the next upload on none is answered until
    // releaseUploads() (the server's other HTTP calls wait behind them).
    void holdUploads();
    void releaseUploads();

    LoopbackHttpServer& http() { return http_; }
    LoopbackWebSocketServer& socket() { return socket_; }
    std::vector<RecordedRequest> requests(const std::string& path) const;

    // Every frame received so far, read as JSON (one that is no JSON reads as a discarded value).
    std::vector<platform::Json> frames() const;
    // The received frames whose "action" is `action`.
    std::vector<platform::Json> frames(const std::string& action) const;
    // How many they are, counted where they are kept: a wait that asks while
    // megabytes of frames arrive copies none of them.
    size_t frameCount(const std::string& action) const;
    // Pushes a frame to every open connection.
    void push(const platform::Json& frame);

private:
    struct State {
        mutable std::mutex mutex;
        std::string token = "chat-token-1";
        platform::Json groups = platform::Json::array();
        std::unique_ptr<LoopbackReply> uploadReply;
        bool answersLogin = true;
        bool answersSends = true;
        bool holding = false;
        std::string answerAction;
        platform::Json answer;
        bool holdingUploads = false;
        std::condition_variable released;
        std::vector<platform::Json> frames;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    LoopbackHttpServer http_;
    LoopbackWebSocketServer socket_;
    std::string previousBase_;
    std::string previousSocket_;
};

} // namespace testsupport
