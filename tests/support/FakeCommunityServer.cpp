/*
 * Imitates a community platform by recomputing what a call should have signed and answering from a
 * table of paths. The constructor points three ServerConfig entries at one server, whose fallback
 * passes requests to handle(). That has read() merge the fields and list the problems, records the
 * call, and then refuses it, runs a handler or returns 404. How strict read() is depends on the
 * path: positions calls, "oauth/token" and signed calls are checked differently. mutex_ guards the
 * token, the user id, the handlers and the recorded calls.
 */
#include "support/FakeCommunityServer.h"

#include "core/CommunitySigning.h"
#include "core/DesUtil.h"
#include "core/ServerConfig.h"

#include <nlohmann/json.hpp>

namespace testsupport {

using hs::CommunitySigning;
using hs::DesUtil;
using hs::ServerConfig;

namespace {

// The constructor saves the old addresses in this order and the destructor puts them back by the
// same index.
const int kFakeCommunityEntries[]
    = {ServerConfig::kCommunityBaseURL, ServerConfig::kCommunityFileBaseURL, ServerConfig::kPositionBaseURL};

} // namespace

std::string CommunityCall::describeProblems() const
{
    std::string out;
    for (const auto& problem : problems)
        out += (out.empty() ? "" : "; ") + problem;
    return out;
}

std::string CommunityCall::field(const std::string& name) const
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

bool CommunityCall::hasField(const std::string& name) const
{
    return fields.count(name) != 0;
}

FakeCommunityServer::FakeCommunityServer()
{
    for (int entry : kFakeCommunityEntries) {
        previousEntries_.push_back(ServerConfig::entry(entry));
        ServerConfig::setEntry(entry, server_.url());
    }
    server_.setFallback([this](const RecordedRequest& request) { return handle(request); });
}

FakeCommunityServer::~FakeCommunityServer()
{
    for (size_t i = 0; i < previousEntries_.size(); ++i)
        ServerConfig::setEntry(kFakeCommunityEntries[i], previousEntries_[i]);
}

// Passing no token turns off the comparison, but a signed call must still have an "access_token"
// field.
void FakeCommunityServer::setToken(std::optional<std::string> token, std::string userId)
{
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
    userId_ = std::move(userId);
}

void FakeCommunityServer::on(const std::string& path, const platform::Json& reply)
{
    on(path, [reply](const CommunityCall&) { return LoopbackReply::json(reply); });
}

void FakeCommunityServer::on(const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

void FakeCommunityServer::setFallbackReply(const platform::Json& reply)
{
    std::lock_guard lock(mutex_);
    // Reached only by a call without problems whose path has no handler; a path the signing table
    // lacks is refused earlier.
    fallback_ = [reply](const CommunityCall&) { return LoopbackReply::json(reply); };
}

// handle() calls this with mutex_ held, which protects token_ and userId_ here; locking again
// inside would deadlock.
CommunityCall FakeCommunityServer::read(const RecordedRequest& request) const
{
    CommunityCall call;
    call.request = request;
    call.path = platform::URLEncoding::unescape(request.path, false);
    // Leading slashes go so that the path matches the keys given to on() and the signing table:
    // "/api/mood.add" becomes "api/mood.add".
    while (!call.path.empty() && call.path.front() == '/')
        call.path.erase(0, 1);
    const bool multipart = !request.parts.empty();
    call.method = multipart ? "MULTIPART" : request.method;
    auto add = [&call](const std::string& name, const std::string& value, const char* where) {
        // emplace() keeps the first value of a name, and an equal copy passes. With v=1.0 in the
        // query and v=2.0 in the body, "1.0" stays and a problem is recorded.
        auto [at, fresh] = call.fields.emplace(name, value);
        if (!fresh && at->second != value)
            call.problems.push_back("\"" + name + "\" differs between its copies in the " + where);
    };
    for (const auto& [name, value] : request.query)
        add(name, value, "query");
    for (const auto& [name, value] : request.formItems)
        add(name, value, "body");
    for (const auto& part : request.parts)
        if (part.fileName.empty())
            add(part.name, part.content, "form");

    if (call.path == "api/getpositions" || call.path == "api/getchildpositions") {
        if (request.method != "GET")
            call.problems.push_back("positions calls are GET, not " + request.method);
        if (call.fields.size() != 1 || !call.hasField("sig"))
            call.problems.push_back("positions calls carry \"sig\" alone");
        auto text = CommunitySigning::positionText(call.field("sig"));
        if (!text) {
            call.problems.push_back("\"sig\" does not decipher under the positions key");
        } else {
            // The padding is checked by cutting the trailing blanks, padding afresh and comparing.
            // For an all-blank text find_last_not_of() gives npos, and npos + 1 wraps to 0, which
            // leaves an empty text to pad.
            call.positionText = *text;
            // Blanks up to 16, 24 or 32 characters, then on to a whole block.
            std::string expected = DesUtil::paddingStr(text->substr(0, text->find_last_not_of(' ') + 1));
            // A size of 34 leaves a remainder of 2, so six blanks bring it to 40; a size of 24
            // gets none.
            while (expected.size() % 8 != 0)
                expected.push_back(' ');
            if (*text != expected)
                call.problems.push_back("the request text is not padded with blanks to 16, 24 or 32");
        }
        // Positions calls carry no version or token, so they must leave before those checks.
        return call;
    }
    // Only differing copies of a field can get this call refused.
    if (call.path == "oauth/token")
        return call;

    // The method and signature checks below need the table's entry, so an unlisted path ends here
    // and is refused even if on() gave it a handler.
    const CommunitySigning::Call* signing = CommunitySigning::find(call.path);
    if (!signing) {
        call.problems.push_back("no community call has the path " + call.path);
        return call;
    }
    if (call.method != signing->method)
        call.problems.push_back(
            std::string(signing->path) + " is " + std::string(signing->method) + ", not " + call.method);
    // field() gives "" for an absent name, so a missing "v" is caught here too.
    if (call.field("v") != CommunitySigning::kVersion)
        call.problems.push_back("\"v\" is not \"1.0\"");
    if (!call.hasField("access_token"))
        call.problems.push_back("\"access_token\" is missing");
    if (token_ && call.field("access_token") != *token_)
        call.problems.push_back("\"access_token\" is not the signed-in token");
    // Values the signature may cover although the client does not send them.
    const platform::FormFields known
        = {{"uid", userId_}, {"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)}};
    // Sent fields are laid over the known ones, so a value that arrived wins. The text is built
    // before the check because the mismatch message quotes it.
    call.signingText = CommunitySigning::signingText(*signing, [&] {
        platform::FormFields values = known;
        for (const auto& [name, value] : call.fields)
            values[name] = value;
        return values;
    }());
    if (signing->sig == CommunitySigning::Sig::None) {
        if (call.hasField("sig"))
            call.problems.push_back("the call sends a \"sig\" it must not send");
    } else if (!CommunitySigning::verify(*signing, call.fields, call.field("sig"), known)) {
        call.problems.push_back("\"sig\" does not match the signing text " + call.signingText);
    }
    if (call.fields.count("client_secret"))
        call.problems.push_back("the client secret is sent");
    return call;
}

LoopbackReply FakeCommunityServer::handle(const RecordedRequest& request)
{
    CommunityCall call;
    Handler handler;
    {
        // The lock covers reading, recording and lookup, and ends before the handler runs, so a
        // handler may call calls() or on() without deadlock.
        std::lock_guard lock(mutex_);
        call = read(request);
        calls_.push_back(call);
        auto found = handlers_.find(call.path);
        handler = found != handlers_.end() ? found->second : fallback_;
    }
    if (!call.ok())
        return LoopbackReply::json(
            {{"error", "invalid_signature"}, {"error_description", call.describeProblems()}});
    // The path's handler and the fallback may both be unset, and calling an empty std::function
    // throws.
    if (!handler)
        return LoopbackReply::text("no reply for " + call.path, "text/plain", 404);
    return handler(call);
}

std::vector<CommunityCall> FakeCommunityServer::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<CommunityCall> FakeCommunityServer::calls(const std::string& path) const
{
    std::vector<CommunityCall> out;
    // calls() returns a copy, so moving out of it leaves calls_ whole. It takes the lock itself,
    // so mutex_ must not be held here.
    for (auto& call : calls())
        if (call.path == path)
            out.push_back(std::move(call));
    return out;
}

CommunityCall FakeCommunityServer::lastCall() const
{
    std::lock_guard lock(mutex_);
    // The empty call has no problems, so ok() alone does not show that a call came.
    return calls_.empty() ? CommunityCall() : calls_.back();
}

std::vector<std::string> FakeCommunityServer::problems() const
{
    std::vector<std::string> out;
    // Goes through a snapshot, so the lock is not held while the texts are built.
    for (const auto& call : calls())
        for (const auto& problem : call.problems)
            out.push_back(call.path + ": " + problem);
    return out;
}

} // namespace testsupport
