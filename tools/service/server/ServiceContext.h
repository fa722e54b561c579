#pragma once
// What every server of the stand-in service shares: the store, the addresses it
// serves under (for links in replies), and the chat hub that pushes frames.
#include "server/ServiceHttp.h"
#include "server/ServiceStore.h"

#include <string>

namespace hs::service {

class ChatHub;

struct ServiceContext {
    ServiceStore store;
    std::string filesBaseURL; // "http://127.0.0.1:<port>" of the file host, no trailing "/"
    std::string communityBaseURL;
    ChatHub* chat = nullptr;
    bool quiet = false; // no console lines (tests)

    // The service's console (verification codes stand in for SMS here).
    void log(const std::string& line) const;
};

// The user row columns most replies need, in this order.
constexpr const char* kUserColumns = "id, login_name, name, type, tel, sex, class_id, nickname, password";
enum UserColumn {
    kUserId,
    kUserLogin,
    kUserName,
    kUserType,
    kUserTel,
    kUserSex,
    kUserClass,
    kUserNick,
    kUserPassword
};

std::optional<Row> findUser(ServiceStore& store, const std::string& column, const SqliteValue& value);
// A user by login name, phone number or id, in this order.
std::optional<Row> findUserByAnyId(ServiceStore& store, const std::string& key);
// True when `sent` is the password digest (32 hexadecimal digits, any case) or the
// clear password of the stored hash.
bool passwordMatches(const std::string& stored, const std::string& sent);
std::string upperMd5(const std::string& text);

// The file host: GET "/files/<folder>/<name>" inside "<data>/files" only.
ServiceReply serveFile(const ServiceContext& context, const ServiceRequest& request);
// Stores an upload under "<data>/files/<folder>/" with a fresh name; its address.
std::string storeUpload(
    ServiceContext& context, const std::string& folder, const UploadPart& part, const std::string& extension);

} // namespace hs::service
