#include "server/ServiceContext.h"

#include "core/QLNEncrypt.h"
#include "platform/foundation/FileSystem.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <random>

namespace hs::service {

void ServiceContext::log(const std::string& line) const
{
    if (!quiet)
        std::fprintf(stderr, "homeschool-service: %s\n", line.c_str());
}

std::optional<Row> findUser(ServiceStore& store, const std::string& column, const SqliteValue& value)
{
    // `column` is one of the fixed names below, never outside input.
    return store.queryOne(
        std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = ?", {value});
}

std::optional<Row> findUserByAnyId(ServiceStore& store, const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    if (auto user = findUser(store, "login_name", key))
        return user;
    if (auto user = findUser(store, "tel", key))
        return user;
    if (key.find_first_not_of("0123456789") == std::string::npos && key.size() < 12)
        return findUser(store, "id", std::stoll(key));
    return std::nullopt;
}

std::string upperMd5(const std::string& text)
{
    return QLNEncrypt::QLNmd5(text);
}

bool passwordMatches(const std::string& stored, const std::string& sent)
{
    std::string digest = sent;
    const bool isDigest
        = sent.size() == 32 && sent.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (isDigest) {
        for (char& c : digest)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ServiceSecrets::checkPassword(stored, digest))
            return true;
    }
    return ServiceSecrets::checkPassword(stored, upperMd5(sent));
}

namespace {

constexpr int kCodeTries = 5;

std::string waitText(double seconds)
{
    return "尝试次数过多,请" + std::to_string(static_cast<long long>(std::ceil(seconds))) + "秒后再试";
}

} // namespace

std::optional<std::string> passwordAttempt(ServiceContext& context, const std::string& account,
    const std::string& peer, const std::function<bool()>& matches, const std::string& wrong)
{
    const std::string address = "peer:" + peer;
    const double wait
        = std::max(context.signInsByAccount.waitFor(account), context.signInsByPeer.waitFor(address));
    if (wait > 0) {
        context.log("sign-in of " + account + " from " + peer + " held back");
        return waitText(wait);
    }
    // A success clears the account; the address's count only ages out, so that
    // one good account does not reset a guesser's count.
    if (matches()) {
        context.signInsByAccount.succeeded(account);
        return std::nullopt;
    }
    context.signInsByAccount.failed(account);
    context.signInsByPeer.failed(address);
    return wrong;
}

std::optional<std::string> codeRequestRefusal(
    ServiceContext& context, const std::string& account, const std::string& peer)
{
    const double wait
        = std::max(context.codesByAccount.waitFor(account), context.codesByPeer.waitFor("peer:" + peer));
    if (wait > 0)
        return "验证码发送过于频繁,请" + std::to_string(static_cast<long long>(std::ceil(wait))) + "秒后再试";
    context.codesByAccount.failed(account);
    context.codesByPeer.failed("peer:" + peer);
    return std::nullopt;
}

std::optional<std::string> useVerificationCode(
    ServiceContext& context, const std::string& account, const std::string& code)
{
    auto& store = context.store;
    auto row = store.queryOne("SELECT code, tries FROM sms_codes WHERE account = ? AND expires_at > ?",
        {account, platform::WallClock::now()});
    if (!row)
        return std::string("验证码已失效,请重新获取");
    if (!code.empty() && text(*row, 0) == code) {
        store.update("DELETE FROM sms_codes WHERE account = ?", {account});
        return std::nullopt;
    }
    if (number(*row, 1) + 1 >= kCodeTries) {
        store.update("DELETE FROM sms_codes WHERE account = ?", {account});
        context.log("verification code of " + account + " used up by wrong tries");
        return std::string("验证码错误次数过多,请重新获取");
    }
    store.update("UPDATE sms_codes SET tries = tries + 1 WHERE account = ?", {account});
    return std::string("验证码错误");
}

std::string issueVerificationCode(ServiceContext& context, const std::string& account)
{
    std::random_device device;
    const std::string code = std::to_string(100000 + device() % 900000);
    context.store.update(
        "INSERT OR REPLACE INTO sms_codes(account, code, expires_at, tries) VALUES(?, ?, ?, 0)",
        {account, code, platform::WallClock::now() + 600});
    return code;
}

size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

namespace {

// A strong validator of the content, so that a changed file is never resumed.
std::string fileEntityTag(const std::string& content)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : content) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char tag[24];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return tag;
}

// "bytes=first-" or "bytes=first-last": the one range a download asks for.
bool parseByteRange(const std::string& value, size_t size, size_t& first, size_t& last)
{
    unsigned long long from = 0, to = 0;
    char tail = 0;
    if (std::sscanf(value.c_str(), "bytes=%llu-%llu%c", &from, &to, &tail) == 2) {
        first = from;
        last = std::min<unsigned long long>(to, size ? size - 1 : 0);
        return from <= to;
    }
    if (std::sscanf(value.c_str(), "bytes=%llu-%c", &from, &tail) == 1 && value.back() == '-') {
        first = from;
        last = size ? size - 1 : 0;
        return true;
    }
    return false;
}

} // namespace

ServiceReply rangedReply(std::string content, const std::string& type, const ServiceRequest& request)
{
    const std::string tag = fileEntityTag(content);
    const std::string range = request.header("Range");
    const std::string ifRange = request.header("If-Range");
    size_t first = 0, last = 0;
    // A range of another version of the file (If-Range differs) gets the whole file.
    const bool ranged = !range.empty() && (ifRange.empty() || ifRange == tag)
        && parseByteRange(range, content.size(), first, last);
    ServiceReply reply;
    if (!ranged) {
        reply = ServiceReply::bytes(std::move(content), type);
    } else if (first >= content.size()) {
        reply = ServiceReply::bytes("Range Not Satisfiable", "text/plain", 416);
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(content.size()));
    } else {
        const std::string whole = std::to_string(content.size());
        reply = ServiceReply::bytes(content.substr(first, last - first + 1), type, 206);
        reply.headers.emplace_back(
            "Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + whole);
    }
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    reply.headers.emplace_back("ETag", tag);
    return reply;
}

ServiceReply serveFile(const ServiceContext& context, const ServiceRequest& request)
{
    // "/files/<folder>/<name>": exactly two clean components, so nothing outside the folder is reached.
    const std::string prefix = "/files/";
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return ServiceReply::notFound();
    const std::string rest = request.path.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return ServiceReply::bytes("Forbidden", "text/plain", 403);
    const std::string folder = rest.substr(0, slash), requested = rest.substr(slash + 1);
    auto clean = [](const std::string& part) {
        return !part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos
            && part.find('\0') == std::string::npos && part[0] != '.';
    };
    if (!clean(folder) || !clean(requested))
        return ServiceReply::bytes("Forbidden", "text/plain", 403);
    const std::string base = context.store.folder() + "/files/" + folder + "/";
    std::string name = requested;
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    // "<stem>.web" is the community platform's web rendition of a picture: the picture itself here.
    if (endsWith(".web") && !platform::FileSystem::exists(base + name)) {
        const std::string stem = name.substr(0, name.size() - 4);
        for (const char* extension : {".jpg", ".png", ".jpeg"})
            if (platform::FileSystem::exists(base + stem + extension)) {
                name = stem + extension;
                break;
            }
    }
    auto bytes = platform::FileSystem::readFile(base + name);
    if (!bytes)
        return ServiceReply::notFound();
    std::string type = "application/octet-stream";
    if (endsWith(".png"))
        type = "image/png";
    else if (endsWith(".jpg") || endsWith(".jpeg"))
        type = "image/jpeg";
    else if (endsWith(".spx"))
        type = "audio/spx";
    else if (endsWith(".txt"))
        type = "text/plain;charset=UTF-8";
    else if (endsWith(".pdf"))
        type = "application/pdf";
    return rangedReply(std::move(*bytes), type, request);
}

std::string serviceNow()
{
    const time_t t = static_cast<time_t>(platform::WallClock::now());
    struct tm local;
    localtime_r(&t, &local);
    char buffer[32];
    strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

std::string storeUpload(
    ServiceContext& context, const std::string& folder, const UploadPart& part, const std::string& extension)
{
    // The client's file name is not used: every upload gets a fresh name of our own.
    const std::string name = ServiceSecrets::randomHex(12) + extension;
    platform::FileSystem::writeAtomically(
        context.store.folder() + "/files/" + folder + "/" + name, part.content, 0644);
    return context.filesBaseURL + "/files/" + folder + "/" + name;
}

} // namespace hs::service
