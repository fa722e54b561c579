/*
 * Answers the OAuth and signed-call sites of the community platform, the chat service and the
 * partner. Each token route goes through one password grant, which checks the client's
 * credentials, then the user's, and issues a token under a kind string. The signed calls look the
 * token up under that same kind, so the two strings must change together. A signed call checks its
 * signature first, then its token, and names the user to the request only after both. Except on
 * the partner's token site, a path no handler takes for itself ends at serveFile.
 */
#include "server/PlatformSites.h"

#include "core/CommunitySigning.h"
#include "core/ServerConfig.h"
#include "server/CommunitySite.h"

#include <openssl/crypto.h>

#include <sstream>

namespace hs::service {

using platform::Json;

namespace {

// The message goes out twice, in OAuth's "error_description" and in "desc", so a client reading
// either form finds it. The status is 200 unless the caller passes another: signed calls report
// failure in the body alone, the password grant with 400 or 401.
ServiceReply error(const std::string& code, const std::string& message, int status = 200)
{
    return ServiceReply::json(
        {{"error", code}, {"error_description", message}, {"result", 0}, {"desc", message}}, status);
}

// CRYPTO_memcmp takes a time that does not depend on where the bytes differ, which == does not
// promise. It reads the same length from both buffers, so the sizes must be found equal first.
bool sameSecret(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Compares byte for byte, so a digest sent in another letter case than upperMd5 gives does not
// match.
bool signatureMatches(const std::string& sent, const std::string& signingText)
{
    return sameSecret(sent, upperMd5(signingText));
}

// The password grant every OAuth server here answers: client credentials, then the user.
ServiceReply passwordGrant(ServiceContext& context, const ServiceRequest& request, int idEntry,
    int secretEntry, const std::string& kind, const std::string& userName)
{
    if (request.method != "POST")
        return ServiceReply::bytes("Method Not Allowed", "text/plain", 405);
    // A wrong client leaves here, before passwordAttempt runs, so it does not count as an attempt
    // on the user name.
    if (!sameSecret(request.field("client_id"), ServerConfig::entry(idEntry))
        || !sameSecret(request.field("client_secret"), ServerConfig::entry(secretEntry)))
        return error("invalid_client", "客户端认证失败", 401);
    if (request.field("grant_type") != "password")
        return error("unsupported_grant_type", "不支持的授权方式", 400);
    // Filled by the first callback, then read by the second and by the token below, so the row is
    // looked up once. The code after the attempt dereferences it and so relies on an attempt
    // without a refusal having found a user.
    std::optional<Row> user;
    if (auto refusal = passwordAttempt(
            context, userName, request.peer,
            [&]() -> std::optional<std::string> {
                user = findUserByAnyId(context.store, userName);
                return user ? std::optional(userOwner(number(*user, kUserId))) : std::nullopt;
            },
            [&] { return userPasswordMatches(user, request.field("password")); }, "用户名或密码错误",
            request.field("phone_token")))
        return error("invalid_grant", *refusal, 400);
    // The token's subject is the numeric user id, which the signed calls later hand to findUser as
    // "id".
    const std::string token = context.store.issueToken(kind, number(*user, kUserId));
    return ServiceReply::json({{"access_token", token}, {"refresh_token", ServiceSecrets::randomHex(16)},
        {"expires_in", static_cast<long long>(context.store.tokenLifetime())}, {"scope", "code"}});
}

Json communityUser(ServiceContext& context, const Row& user)
{
    const long long id = number(user, kUserId);
    std::vector<long long> classIds;
    // A user of type 1 gets the classes it teaches, any other type those of its children. Two
    // children in class 12 give two rows there, and DISTINCT lists the class once.
    const char* sql = number(user, kUserType) == 1
        ? "SELECT class_id FROM teaching WHERE user_id = ? ORDER BY class_id"
        : "SELECT DISTINCT class_id FROM children WHERE parent_id = ? ORDER BY class_id";
    for (const auto& row : context.store.query(sql, {id}))
        classIds.push_back(number(row, 0));
    // Made an array at once, so a user without classes gets [] and not null.
    Json clazz = Json::array();
    int order = 0;
    for (long long classId : classIds) {
        auto row
            = context.store.queryOne("SELECT c.id, c.name, c.grade, s.id, s.name, s.city_name FROM classes c "
                                     "JOIN schools s ON s.id = c.school_id WHERE c.id = ?",
                {classId});
        // A class whose own row or school row is not found is left out, and display_order advances
        // only for those written: of ids 3, 5 and 9 with 5 missing, 3 gets 0 and 9 gets 1.
        if (!row)
            continue;
        clazz.push_back({{"id", text(*row, 0)}, {"css_style", ""}, {"type", 1}, {"available_space", 1024},
            {"province_add", "浙江"}, {"grade_name", text(*row, 2)}, {"template_id", 1}, {"qln_flag", 1},
            {"display_order", order++}, {"create_at", "2026-09-01 08:00:00"}, {"name", text(*row, 1)},
            {"remote_id", number(*row, 0)},
            {"school",
                {{"name", text(*row, 4)}, {"id", text(*row, 3)}, {"type", 1}, {"province_add", "浙江"},
                    {"remote_id", text(*row, 3)}, {"city_name", text(*row, 5)}}}});
    }
    // profile_url has the "/avatar/<id>/<size>" form that serveAvatar recognises, so a change to
    // one needs the other.
    return {{"type", number(user, kUserType)}, {"id", std::to_string(id)},
        {"profile_url", context.communityBaseURL + "/avatar/" + std::to_string(id) + "/big"},
        {"sex", text(user, kUserSex)}, {"clazz", clazz}, {"province_add", "浙江"},
        {"login_name", text(user, kUserLogin)}, {"name", text(user, kUserName)},
        {"remote_id", std::to_string(id)}, {"nickname", text(user, kUserNick)}, {"tel", text(user, kUserTel)},
        {"dn", text(user, kUserTel)}};
}

} // namespace

// A person's picture, "/avatar/<id>/<size>", on every host the client asks one
// of: the community site (most screens), its file host (highlight moments), the
// chat sign-in host (the older chat) and the address the discussion board gives
// with its posts; and the class space's header picture of the older tabs,
// "/classSpace/upload/header/mid/<id or login name>_mid.jpg", on the file host.
// Every user shows the default picture.
std::optional<ServiceReply> serveAvatar(ServiceContext& context, const ServiceRequest& request)
{
    static const std::string header = "/classSpace/upload/header/mid/";
    static const std::string headerEnd = "_mid.jpg";
    // The prefix has 30 characters and the suffix 8, so a path longer than 38 has at least one
    // character between them and the two cannot overlap.
    // "/classSpace/upload/header/mid/3001_mid.jpg", 42 long, matches; a further "/" after the
    // prefix rules a path out.
    const bool classSpaceHeader = request.path.size() > header.size() + headerEnd.size()
        && request.path.compare(0, header.size(), header) == 0 && request.path.ends_with(headerEnd)
        && request.path.find('/', header.size()) == std::string::npos;
    if (request.path.rfind("/avatar/", 0) != 0 && !classSpaceHeader)
        return std::nullopt;
    // The request is const, so a copy carries the replaced path; the id and size asked for play no
    // part in the answer.
    ServiceRequest file = request;
    file.path = "/files/avatars/default.png";
    return serveFile(context, file);
}

// Lets other files build the same record, since communityUser itself is local to this one.
Json communityUserRecord(ServiceContext& context, const Row& user)
{
    return communityUser(context, user);
}

ServiceReply handleCommunityFiles(ServiceContext& context, const ServiceRequest& request)
{
    if (request.path == "/oauth/token")
        return passwordGrant(context, request, ServerConfig::kCommunityClientId,
            ServerConfig::kCommunityClientSecret, "community", request.field("username"));
    if (auto avatar = serveAvatar(context, request))
        return *avatar;
    return serveFile(context, request);
}

ServiceReply handleCommunity(ServiceContext& context, const ServiceRequest& request)
{
    // handleCommunityCall sees each request first; only what it declines with nullopt is matched
    // below.
    if (auto reply = handleCommunityCall(context, request))
        return *reply;
    const std::string token = request.field("access_token");
    if (request.path == "/api/account.getLoggedInUser") {
        // The result of find is dereferenced without a test, so CommunitySigning must keep an
        // entry for this path.
        if (!CommunitySigning::verify(
                *CommunitySigning::find(request.path), request.fields, request.field("sig")))
            return error("invalid_signature", "签名错误");
        auto subject = context.store.tokenSubject(token, "community");
        auto user = subject ? findUser(context.store, "id", *subject) : std::nullopt;
        // A token that is unknown and a token whose user no longer has a row get the same answer,
        // which sends the client back to sign-in.
        if (!user)
            return error("invalid_token", "token过期,请重新登录");
        request.prove(userOwner(*subject));
        return ServiceReply::json(communityUser(context, *user));
    }
    if (auto avatar = serveAvatar(context, request))
        return *avatar;
    return serveFile(context, request);
}

ServiceReply handleChatOAuth(ServiceContext& context, const ServiceRequest& request)
{
    if (request.path == "/oauth/token")
        return passwordGrant(context, request, ServerConfig::kIMClientId, ServerConfig::kIMClientSecret, "im",
            request.field("username"));
    if (request.path == "/api/photo.upload") {
        const std::string token = request.field("access_token");
        // The pairs are joined without separators, in this fixed order, and the client secret
        // closes the text. "aid=0" is a constant, not read from the request. Token T, album 5,
        // caption "hi" and v 1 give "access_token=Talbum_id=5aid=0caption=hiv=1" and then the
        // secret.
        const std::string signing = "access_token=" + token + "album_id=" + request.field("album_id")
            + "aid=0caption=" + request.field("caption") + "v=" + request.field("v")
            + ServerConfig::entry(ServerConfig::kIMClientSecret);
        if (!signatureMatches(request.field("sig"), signing))
            return ServiceReply::json({{"result", "0"}, {"desc", "签名错误"}, {"description", ""}});
        const auto owner = context.store.tokenSubject(token, "im");
        if (!owner)
            return ServiceReply::json(
                {{"result", "0"}, {"desc", "token过期,请重新登录"}, {"description", ""}});
        request.prove(userOwner(*owner));
        // files[0] is read below, so a request without a file must leave here. Files after the
        // first are ignored.
        if (request.files.empty())
            return ServiceReply::json({{"result", "0"}, {"desc", "没有图片"}, {"description", ""}});
        // Comes before the look at the picture, so one that uploadRefusal turns down has already
        // gone through chargeWrite.
        if (auto refusal = context.quota.chargeWrite(userOwner(*owner)))
            return ServiceReply::json({{"result", "0"}, {"desc", *refusal}, {"description", ""}});
        if (auto refusal = uploadRefusal(context, userOwner(*owner), request.files[0], UploadKind::Picture))
            return ServiceReply::json({{"result", "0"}, {"desc", *refusal}, {"description", ""}});
        // On success "description" carries what storeUpload returns; the failures leave it empty.
        // "result" is text in this call, not the number that error() sends.
        return ServiceReply::json({{"result", "1"}, {"desc", ""},
            {"description", storeUpload(context, "pictures", request.files[0], ".jpg")}});
    }
    if (auto avatar = serveAvatar(context, request))
        return *avatar;
    return serveFile(context, request);
}

ServiceReply handlePartnerOAuth(ServiceContext& context, const ServiceRequest& request)
{
    if (request.path != "/oauth/token")
        return ServiceReply::notFound();
    // The partner service knows users under a prefixed login name: the part after the last "_" is ours.
    std::string userName = request.field("username");
    // The full name is tried first, so a user whose own name contains "_" is still found.
    // Otherwise "a_b_3001" becomes "3001", as rfind takes the last "_".
    if (!findUserByAnyId(context.store, userName) && userName.rfind('_') != std::string::npos)
        userName = userName.substr(userName.rfind('_') + 1);
    return passwordGrant(context, request, ServerConfig::kPartnerClientId, ServerConfig::kPartnerClientSecret,
        "partner", userName);
}

namespace {

// Each character is replaced in a single pass, so the "&" of an inserted entity is not escaped
// again: "<b>&" gives "&lt;b&gt;&amp;". Single quotes stay as they are, so the result suits
// element text and double-quoted attributes.
std::string partnerHtmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Title and body are inserted as they stand, since the body is markup; a caller must escape stored
// or sent text first.
ServiceReply partnerPage(const std::string& title, const std::string& body, int status = 200)
{
    return ServiceReply::bytes("<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h3>"
            + title + "</h3>" + body + "</body></html>",
        "text/html; charset=utf-8", status);
}

// The partners' sign-on pages: the open id and the partner token that the user
// centre handed out for this application, and nothing else, open the page.
std::optional<ServiceReply> partnerSignOn(ServiceContext& context, const ServiceRequest& request)
{
    struct Partner {
        const char* path;
        long long appId;
        const char* name;
        const char* welcome;
    };
    static const Partner kPartners[] = {
        {"/qkt/receive_login", 543, "全课通", "个性化微课、一对一批改、名师视频、口语练习"},
        {"/wap/yunling/sso.do", 504, "成长帮手", "1000万家庭信赖的家庭教育神器。"},
    };
    for (const Partner& partner : kPartners) {
        if (request.path != partner.path)
            continue;
        // The token gives the account, and the grant must then match account, application and open
        // id together. A grant for application 543 opens "/qkt/receive_login" but not the other
        // page, whose query asks for 504.
        auto netId = context.store.tokenSubject(request.field("access_token"), kPartnerGrantToken);
        auto grant = netId ? context.store.queryOne(
                                 "SELECT n.nickname FROM app_grants g JOIN net_accounts n ON n.id = g.net_id "
                                 "WHERE g.net_id = ? AND g.app_id = ? AND g.open_id = ?",
                                 {*netId, partner.appId, request.field("open_id")})
                           : std::nullopt;
        // A wrong grant type, a dead token and a missing grant share one answer, so the page does
        // not tell which of them failed.
        if (request.field("grant_type") != "receive_login" || !grant)
            return partnerPage(partner.name, "<p>登录已失效,请重新进入。</p>", 401);
        // The nickname is stored text and is escaped; the welcome line comes from the table above
        // and goes in as it is.
        return partnerPage(partner.name,
            "<p>" + partnerHtmlEscaped(text(*grant, 0)) + ",欢迎您!</p><p>" + partner.welcome + "</p>");
    }
    return std::nullopt;
}

} // namespace

ServiceReply handlePartner(ServiceContext& context, const ServiceRequest& request)
{
    // The partner's weather page of the me tab: a static page, no session.
    if (request.path == "/jy_module/tour/index.php")
        return ServiceReply::bytes(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>生活气象</title></head>"
            // Degrees as "°C": the client's font has no glyph for the one-character "℃".
            "<body><h2>生活气象</h2><p>今天 晴 18°C ~ 26°C</p><p>明天 多云 17°C ~ 24°C</p>"
            "</body></html>",
            "text/html; charset=utf-8", 200);
    // The growth-helper partner's member centre, shown without sign-on.
    if (request.path == "/wap/h6/member/index.do" && request.field("action") == "index")
        return partnerPage("成长帮手",
            "<p>会员中心</p><p>登录成长帮手,查看会员权益与学习记录。</p>"
            "<p>1000万家庭信赖的家庭教育神器。</p>");
    if (auto page = partnerSignOn(context, request))
        return *page;
    if (request.path != "/api/account.getLoggedInUser")
        return serveFile(context, request);
    const std::string token = request.field("access_token");
    // Signed like the chat upload, but with its own fields and order and the partner's secret; a
    // reordered pair changes the digest and every call would fail.
    const std::string signing = "equip=" + request.field("equip") + "equipSoftware="
        + request.field("equipSoftware") + "equipVersion=" + request.field("equipVersion") + "access_token="
        + token + "v=" + request.field("v") + ServerConfig::entry(ServerConfig::kPartnerClientSecret);
    if (!signatureMatches(request.field("sig"), signing))
        return error("invalid_signature", "签名错误");
    auto subject = context.store.tokenSubject(token, "partner");
    auto user = subject ? findUser(context.store, "id", *subject) : std::nullopt;
    if (!user)
        return error("invalid_token", "token过期,请重新登录");
    request.prove(userOwner(*subject));
    Json record = communityUser(context, *user);
    Json classes = Json::array();
    // The partner's record keeps only id and name of each class. They are collected in a separate
    // array because the loop is still reading record["clazz"].
    for (const auto& c : record["clazz"])
        classes.push_back({{"id", c["id"]}, {"name", c["name"]}});
    record["clazz"] = classes;
    return ServiceReply::json(record);
}

} // namespace hs::service
