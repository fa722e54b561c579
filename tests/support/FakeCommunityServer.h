#pragma once
// A fake community platform on a loopback HTTP server: the OAuth host, the
// signed "/api/..." calls and the positions server in one. Every signed call's
// "sig" is recomputed from what arrived with the one signing table of the
// client (core/CommunitySigning.h); a mismatch, a wrong method, a missing "v" or
// an unexpected token is recorded as a problem and answered as the platform
// refuses ({"error": "invalid_signature"}), so a client test fails visibly. A
// positions "sig" is deciphered under the positions key and its padding checked.
//
//   FakeCommunityServer community;        // points the community and positions entries here
//   community.setToken("tok");            // and the user id the token stands for
//   community.on("api/mood.add", {{"result", 1}});
//   ... run the client ...
//   auto call = community.lastCall();
//   EXPECT_TRUE(call.ok()) << call.describeProblems();
//   EXPECT_EQ(call.field("content"), "...");
#include "support/LoopbackHttpServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct CommunityCall {
    std::string path; // without the leading "/": "api/mood.add", "oauth/token"
    std::string method; // "GET", "POST", "MULTIPART"
    platform::FormFields fields; // query, form body or multipart text fields
    std::string signingText; // recomputed; "" for calls without one
    std::string positionText; // positions calls: the deciphered text, padding blanks kept
    std::vector<std::string> problems;
    RecordedRequest request;

    bool ok() const { return problems.empty(); }
    std::string describeProblems() const;
    std::string field(const std::string& name) const; // "" when absent
    bool hasField(const std::string& name) const;
};

class FakeCommunityServer {
public:
    using Handler = std::function<LoopbackReply(const CommunityCall&)>;

    // Points kCommunityBaseURL, kCommunityFileBaseURL and kPositionBaseURL here
    // until destroyed.
    FakeCommunityServer();
    ~FakeCommunityServer();
    FakeCommunityServer(const FakeCommunityServer&) = delete;
    FakeCommunityServer& operator=(const FakeCommunityServer&) = delete;

    // Every signed call must carry this token (nothing: any token); `userId` is
    // the user it stands for, which fills the signed-only "uid".
    void setToken(std::optional<std::string> token, std::string userId = "(null)");
    // Answers a path ("api/photo.get", "oauth/token", "api/getpositions").
    void on(const std::string& path, const platform::Json& reply);
    void on(const std::string& path, Handler handler);
    // The answer for paths without an answer of their own (default: 404).
    void setFallbackReply(const platform::Json& reply);

    std::string url() const { return server_.url(); }
    LoopbackHttpServer& http() { return server_; }
    std::vector<CommunityCall> calls() const;
    std::vector<CommunityCall> calls(const std::string& path) const;
    CommunityCall lastCall() const; // empty when none came
    // Every problem so far, prefixed with its path.
    std::vector<std::string> problems() const;

private:
    LoopbackReply handle(const RecordedRequest& request);
    CommunityCall read(const RecordedRequest& request) const;

    std::vector<std::string> previousEntries_;
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::string userId_ = "(null)";
    std::map<std::string, Handler> handlers_;
    Handler fallback_;
    std::vector<CommunityCall> calls_;
    // Last, so it stops (and no handler runs) before the members above go.
    LoopbackHttpServer server_;
};

} // namespace testsupport
