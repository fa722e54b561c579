#include "server/ServiceContext.h"

#include "core/QLNEncrypt.h"
#include "platform/foundation/FileSystem.h"

#include <cstdio>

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
    const std::string folder = rest.substr(0, slash), name = rest.substr(slash + 1);
    auto clean = [](const std::string& part) {
        return !part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos
            && part.find('\0') == std::string::npos && part[0] != '.';
    };
    if (!clean(folder) || !clean(name))
        return ServiceReply::bytes("Forbidden", "text/plain", 403);
    auto bytes = platform::FileSystem::readFile(context.store.folder() + "/files/" + folder + "/" + name);
    if (!bytes)
        return ServiceReply::notFound();
    std::string type = "application/octet-stream";
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".png"))
        type = "image/png";
    else if (endsWith(".jpg") || endsWith(".jpeg"))
        type = "image/jpeg";
    else if (endsWith(".spx"))
        type = "audio/spx";
    else if (endsWith(".txt"))
        type = "text/plain;charset=UTF-8";
    return ServiceReply::bytes(std::move(*bytes), type);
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
