// The user centre's commands: internet accounts, their bindings to service
// accounts, passwords, nicknames, the data plan and the lucky draw.
#include "server/CommandServer.h"

#include "platform/foundation/WallClock.h"

#include <ctime>
#include <random>
#include <set>
#include <sstream>

namespace hs::service {

using platform::Json;

namespace {

constexpr const char* kNotYourNumber = "只能为本人号码办理";
// Matched against the boss code of an application. getFreefunInfo hands it out as "funcode", the
// field by which addPayOrder finds what to order.
constexpr const char* kFreePackageCode = "FN700";
constexpr const char* kNetColumns = "id, phone, login_pass, nickname, user_type, picture";
// These values index the columns of a row read with kNetColumns, so the two lists must keep the
// same order. A column added in the middle of one shifts the meaning of the others.
enum NetColumn { kNetId, kNetPhone, kNetPass, kNetNick, kNetType, kNetPicture };

// A null value leaves "data" out of the reply altogether, whereas an empty string, array or object
// is still written. Callers use that difference, as register does with an empty object.
Json ok(Json data = nullptr, const std::string& message = "成功")
{
    Json reply{{"ret", 1}, {"msg", message}};
    if (!data.is_null())
        reply["data"] = std::move(data);
    return reply;
}

Json refused(const std::string& message)
{
    return {{"ret", 0}, {"msg", message}};
}

// The column name is joined into the SQL text and must therefore be a literal from the code, as
// "id" and "phone" are in the calls here. The value is bound.
std::optional<Row> netAccount(ServiceStore& store, const std::string& column, const SqliteValue& value)
{
    return store.queryOne(
        std::string("SELECT ") + kNetColumns + " FROM net_accounts WHERE " + column + " = ?", {value});
}

// The key of the internet account a phone number names for its codes: the account
// found, or the number when none is registered yet.
std::string codeKey(ServiceContext& context, const std::string& phone)
{
    auto account = netAccount(context.store, "phone", phone);
    // The two forms have to match the keys under which codes are used up: resetPassword redeems
    // under the account's key, register under "phone:" and the number.
    return account ? netKey(number(*account, kNetId)) : "phone:" + phone;
}

// The internet account that signed the call: its own token, or the service token of
// a service account bound to it.
std::optional<Row> callerAccount(ServiceContext& context, const CommandCall& call)
{
    // The subject of a "ucenter" token is an internet account's id. For other kinds it is taken as
    // a service account's id, which must go through the bindings.
    if (call.tokenKind == "ucenter")
        return netAccount(context.store, "id", *call.subject);
    // A service account bound to several internet accounts answers for the one that
    // uses it now, and among those for the one of its own number.
    auto row = context.store.queryOne(
        "SELECT b.net_id FROM bindings b JOIN users u ON u.id = b.user_id JOIN net_accounts n ON n.id = b.net_id "
        "WHERE b.user_id = ? ORDER BY b.current DESC, n.phone = u.tel DESC, b.net_id LIMIT 1",
        {*call.subject});
    // A service account without a binding has no internet account, and the handlers answer that
    // empty result with a refusal.
    return row ? netAccount(context.store, "id", number(*row, 0)) : std::nullopt;
}

// The phone numbers the caller answers for: its internet account's and those of
// the service accounts bound to it (and a service token's own account).
std::set<std::string> callerPhones(ServiceContext& context, const CommandCall& call)
{
    std::set<std::string> phones;
    // With no internet account behind the call the set starts empty, and a service token then
    // answers for its own number alone.
    if (auto account = callerAccount(context, call)) {
        phones.insert(text(*account, kNetPhone));
        for (const auto& row : context.store.query(
                 "SELECT u.tel FROM bindings b JOIN users u ON u.id = b.user_id WHERE b.net_id = ?",
                 {number(*account, kNetId)}))
            phones.insert(text(row, 0));
    }
    // The binding query above misses a service account that is bound to nothing, so its own number
    // is added separately. For a bound one the set absorbs the duplicate.
    if (call.tokenKind == "terminal")
        if (auto user = findUser(context.store, "id", *call.subject))
            phones.insert(text(*user, kUserTel));
    return phones;
}

bool callersNumber(ServiceContext& context, const CommandCall& call, const std::string& phone)
{
    // The test for an empty number keeps an empty argument from matching a stored number that is
    // blank.
    return !phone.empty() && callerPhones(context, call).count(phone) != 0;
}

bool sameId(const std::string& sent, long long id)
{
    // Comparing text avoids parsing what was sent, so no length can overflow. It is strict: "07"
    // does not equal 7.
    return sent == std::to_string(id);
}

// The user id a partner call names is the caller's: its internet account's id, or
// that of a service account bound to it (what a service-account sign-in stores).
bool callersUserId(ServiceContext& context, const Row& account, const std::string& sent)
{
    if (sameId(sent, number(account, kNetId)))
        return true;
    // The tests stand before stoll because it throws on empty text and on values out of range. An
    // empty string passes the digit search, hence its own test, and at most 11 digits fit easily.
    // Leading zeros are tolerated here, unlike in sameId.
    return sent.find_first_not_of("0123456789") == std::string::npos && !sent.empty() && sent.size() < 12
        && context.store.queryOne("SELECT 1 FROM bindings WHERE net_id = ? AND user_id = ?",
            {number(account, kNetId), std::stoll(sent)});
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The user centre's user type of a service account: 1 a teacher, 2 a parent
// (the service's own type of a parent is 3).
int centreUserType(long long serviceType)
{
    // Whatever is not a teacher is reported as a parent, so a further service type would also come
    // out as 2.
    return serviceType == 1 ? 1 : 2;
}

// An internet account's password digest, compared as the user centre keeps it.
bool storedPasswordIs(ServiceContext& context, const Row& account, const std::string& digest)
{
    // The commands that set this password seal it in upper case, so only the digest sent needs
    // converting. A stored value that cannot be opened matches nothing.
    const auto stored = context.store.secrets().open(text(account, kNetPass));
    return stored && upper(digest) == *stored;
}

// Rows of the service accounts bound to an internet account, with the current one's password.
Json bindingRows(ServiceContext& context, long long netId, std::optional<std::string>& currentPassword)
{
    Json rows = Json::array();
    for (const auto& row :
        context.store.query("SELECT u.id, u.login_name, COALESCE(b.alias, u.nickname), u.type, b.current, "
                            "b.service_password FROM bindings b JOIN users u ON u.id = b.user_id "
                            "WHERE b.net_id = ? ORDER BY b.current DESC, u.id",
            {netId})) {
        // "isbind" 1 marks the account the user centre signs in to; the others 0.
        rows.push_back({{"isbind", number(row, 4) == 1 ? 1 : 0}, {"open_id", text(row, 1)}, {"qln_user_id", text(row, 1)},
            {"qln_nick_name", text(row, 2)}, {"user_type", centreUserType(number(row, 3))},
            {"uset_type", centreUserType(number(row, 3))}, {"user_id", netId}, {"current", number(row, 4)}});
        // The password is opened for the current binding alone, and a value already found is kept.
        if (number(row, 4) == 1 && !currentPassword)
            currentPassword = context.store.secrets().open(text(row, 5));
    }
    return rows;
}

// The interfaces a grant names ("api_ids", "1,2"): each an interface of the
// application and named once, so the list is never longer than the application
// has interfaces. An empty list grants none of them.
bool grantableInterfaces(ServiceContext& context, long long appId, const std::string& ids)
{
    if (ids.empty())
        return true;
    // The count of offered interfaces caps the loop below before any id is looked up.
    const auto offered = context.store.queryOne("SELECT COUNT(*) FROM app_apis WHERE app_id = ?", {appId});
    const size_t most = offered ? static_cast<size_t>(number(*offered, 0)) : 0;
    std::set<long long> named;
    std::stringstream list(ids);
    for (std::string id; std::getline(list, id, ',');) {
        // With two interfaces offered, "1,2" passes, "1,2,2" fails because the second insert of 2
        // reports a duplicate, and "1,,2" fails on the empty item. Three different ids fail on the
        // size, so a long list is dropped at its first surplus id. The digit and length tests come
        // before stoll for its sake.
        if (id.empty() || id.size() > 12 || id.find_first_not_of("0123456789") != std::string::npos
            || !named.insert(std::stoll(id)).second || named.size() > most)
            return false;
    }
    // This runs once the whole list is well formed. An id that belongs to another application is
    // refused along with the rest of the list.
    for (long long id : named)
        if (!context.store.queryOne("SELECT 1 FROM app_apis WHERE id = ? AND app_id = ?", {id, appId}))
            return false;
    return true;
}

// "yyyy-MM-dd" of the local day.
std::string today()
{
    // The same ten characters are stored with a draw and used to count a day's draws, so the two
    // sides of that comparison share one form.
    return serviceNow().substr(0, 10);
}

long long drawsLeft(ServiceContext& context, const std::string& dn)
{
    // The activity with the lowest id sets the allowance. Without one the allowance is 0 and
    // nobody can draw.
    auto perDay = context.store.queryOne("SELECT draws_per_day FROM activities ORDER BY id LIMIT 1");
    auto used = context.store.queryOne("SELECT COUNT(*) FROM draws WHERE dn = ? AND day = ?", {dn, today()});
    const long long left = (perDay ? number(*perDay, 0) : 0) - (used ? number(*used, 0) : 0);
    // Lowering the allowance during a day can make the difference negative: 3 allowed and 5 taken
    // gives -2. The draw command tests for exactly 0, so it depends on this floor.
    return left < 0 ? 0 : left;
}

// The indexes follow the column order of kAppColumns, so a query that feeds this function has to
// select exactly that list.
Json appRow(const Row& app)
{
    // id, name, logo, fee, boss code; "boss_fee" is the yuan a month alone ("5" of "5元/月"),
    // and a fee that names no amount ("免费") is 0 yuan.
    const std::string fee = text(app, 3);
    // The leading run of digits and dots is kept: "5元/月" stops at index 1 and gives "5", "免费"
    // stops at index 0 and gives an empty text, and a plain "12" has no stopping point, so the
    // whole text is taken.
    std::string yuan = fee.substr(0, fee.find_first_not_of("0123456789."));
    if (yuan.empty())
        yuan = "0";
    return {{"appId", text(app, 0)}, {"appName", text(app, 1)}, {"appLogoUrl", text(app, 2)},
        {"boss_fee", yuan}, {"boss_code", text(app, 4)},
        {"state", 1}};
}

// The columns carry the prefix "a.", so a query using them must give the apps table that alias.
constexpr const char* kAppColumns = "a.id, a.name, a.logo, a.fee, a.boss_code";

// The partner applications of an internet account, the services a phone number
// subscribes to, and the avatar.
void addApplicationCommands(CommandServer& server)
{
    server.on("queryOpenUser", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || !callersUserId(context, *account, call.field("userId")))
            return refused("用户不存在");
        // This command reads a grant and never creates one: the open id is the one appGrant
        // stored. The token, however, is issued anew on each successful call.
        auto grant = context.store.queryOne("SELECT open_id FROM app_grants WHERE net_id = ? AND app_id = ?",
            {number(*account, kNetId), std::atoll(call.field("appId").c_str())});
        if (!grant)
            return refused("未开通该应用");
        return ok({{"open_id", text(*grant, 0)},
            {"access_token", context.store.issueToken(kPartnerGrantToken, number(*account, kNetId))}});
    });
    server.on("apiList", [](ServiceContext& context, const CommandCall& call) -> Json {
        // An application without interfaces, or an id that is not a number and so converts to 0,
        // is not refused here; it yields whatever rows match, possibly none.
        Json rows = Json::array();
        for (const auto& api :
            context.store.query("SELECT id, app_id, name, description, api_type, is_default FROM app_apis "
                                "WHERE app_id = ? ORDER BY id",
                {std::atoll(call.field("appId").c_str())}))
            rows.push_back({{"api_id", number(api, 0)}, {"app_id", number(api, 1)},
                {"api_name", text(api, 2)}, {"api_desc", text(api, 3)}, {"api_type", number(api, 4)},
                {"is_default", number(api, 5)}});
        // This one list is answered with "ret" 0 (the binding page reads the
        // interfaces only under it), unlike the other commands' 1.
        Json reply = ok(rows);
        reply["ret"] = 0;
        return reply;
    });
    server.on("appGrant", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        const long long appId = std::atoll(call.field("appId").c_str());
        // The account is tested first because callersUserId takes it dereferenced. The application
        // must exist before its interfaces are checked, since an empty interface list would
        // otherwise pass for an unknown one.
        if (!account || !callersUserId(context, *account, call.field("userId"))
            || !context.store.queryOne("SELECT 1 FROM apps WHERE id = ?", {appId}))
            return refused("授权失败");
        if (!grantableInterfaces(context, appId, call.field("api_ids")))
            return refused("授权失败");
        // A new open id is drawn for each grant and stored in the same row as the interfaces, so
        // granting again does not carry the earlier id over.
        const std::string openId = ServiceSecrets::randomHex(8);
        if (auto refusal
            = updateChargedRow(context, call.writer, "INSERT OR REPLACE INTO app_grants VALUES(?, ?, ?, ?)",
                {number(*account, kNetId), appId, openId, call.field("api_ids")}))
            return refused(*refusal);
        Json reply = ok(nullptr, "授权成功");
        reply["openid"] = openId;
        // The token is issued after the row is stored, so a refused write hands out nothing.
        reply["token"] = context.store.issueToken(kPartnerGrantToken, number(*account, kNetId));
        return reply;
    });
    server.on("appList", [](ServiceContext& context, const CommandCall& call) -> Json {
        long long pageSize = std::atoll(call.field("pageSize").c_str());
        // A size outside 1 to 50 falls back to 10 and is not clamped: 50 stays 50, while 51, 0 and
        // text that is no number all become 10.
        pageSize = pageSize < 1 || pageSize > 50 ? 10 : pageSize;
        Json rows = Json::array();
        // Pages continue from an id and not from an offset: the client sends the last id it has,
        // and rows above it follow in order. An empty id converts to 0, which starts at the first
        // positive id.
        for (const auto& app :
            context.store.query(std::string("SELECT ") + kAppColumns
                    + " FROM apps a WHERE a.app_type = ? AND a.id > ? ORDER BY a.id LIMIT ?",
                {std::atoll(call.field("app_type").c_str()), std::atoll(call.field("id").c_str()), pageSize}))
            rows.push_back(appRow(app));
        return ok(rows);
    });
    server.on("queryMyAppsIndex", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        // This is stricter than callersNumber: the number must be the internet account's own, and
        // that of a bound service account is refused.
        if (!account || text(*account, kNetPhone) != call.field("phone"))
            return refused("用户不存在");
        Json rows = Json::array();
        for (const auto& app : context.store.query(std::string("SELECT ") + kAppColumns
                     + " FROM subscriptions s JOIN apps a ON a.id = s.app_id WHERE s.phone = ? ORDER BY a.id",
                 {call.field("phone")}))
            rows.push_back(appRow(app));
        return ok(rows);
    });
    server.on("getAppDesOrders", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || text(*account, kNetPhone) != call.field("phone"))
            return refused("用户不存在");
        // The application is looked up through the subscription, so one that exists but was not
        // ordered gets the same refusal as an unknown one.
        auto app = context.store.queryOne(std::string("SELECT ") + kAppColumns
                + " FROM subscriptions s JOIN apps a ON a.id = s.app_id WHERE s.phone = ? AND a.id = ?",
            {call.field("phone"), std::atoll(call.field("appId").c_str())});
        if (!app)
            return refused("未订购该业务");
        // The single application is wrapped in an array, the shape the list commands also answer
        // with.
        return ok(Json::array({appRow(*app)}));
    });
    server.on("updateUserInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || !sameId(call.field("userId"), number(*account, kNetId)))
            return refused("用户不存在");
        const UploadPart* picture = nullptr;
        // The loop does not stop at the first match, so of several parts with this name the last
        // is used.
        for (const auto& part : call.request.files)
            if (part.name == "fileupload")
                picture = &part;
        if (!picture || picture->size() == 0)
            return refused("没有图片");
        // The checks run before storeUpload, so a refused picture never reaches the store.
        if (auto refusal = uploadRefusal(context, call.writer, *picture, UploadKind::Picture))
            return refused(*refusal);
        // Stored as a path under the file host, as the seeded avatars are.
        const std::string url = storeUpload(context, "avatars", *picture, ".jpg");
        // Cutting at "/files/" drops the host in front of it, leaving the same form as the default
        // avatar that register writes. The stored URL has to contain that segment, because substr
        // throws when find comes back empty-handed.
        const std::string path = url.substr(url.find("/files/"));
        // The file is already stored at this point. If the row cannot take its path, the file is
        // discarded again, since nothing would refer to it.
        if (auto refusal = updateChargedRow(context, call.writer,
                "UPDATE net_accounts SET picture = ? WHERE id = ?", {path, number(*account, kNetId)})) {
            discardUpload(context, call.writer, *picture, url);
            return refused(*refusal);
        }
        return ok({{"picture", path}}, "修改成功");
    });
}

} // namespace

// Registers the commands under their wire names. A typical handler resolves the caller's account,
// checks that the id or number sent belongs to it, writes through a charged update, and answers
// with "ret" 1, or with "ret" 0 and the reason in "msg".
void addUserCentreCommands(CommandServer& server)
{
    auto signIn = [](ServiceContext& context, const CommandCall& call) -> Json {
        // Shared by the callbacks below through capture by reference: the first fills it, the
        // second reads it. The lines after the attempt dereference it, which holds because the
        // password check cannot succeed while it is empty.
        std::optional<Row> account;
        if (auto refusal = passwordAttempt(
                context, call.field("account"), call.peer(),
                [&]() -> std::optional<std::string> {
                    account = netAccount(context.store, "phone", call.field("account"));
                    // An unknown number gives no key, and the password check then fails, so the
                    // reply uses the same text as a wrong password.
                    return account ? std::optional(netKey(number(*account, kNetId))) : std::nullopt;
                },
                [&] { return account && storedPasswordIs(context, *account, call.field("password")); },
                "账号或密码错误", call.field("phone_token")))
            return refused(*refusal);
        const std::string key = netKey(number(*account, kNetId));
        // Issued under the kind "ucenter" with the internet account's id as subject, the pairing
        // callerAccount expects.
        const std::string token = context.store.issueToken("ucenter", number(*account, kNetId));
        // The phone is known from now on: its next sign-ins name it.
        return ok(
            {{"token", token}, {"userId", number(*account, kNetId)}, {"userType", number(*account, kNetType)},
                {"phone_token", phoneTokenAfterProof(context, key, call.field("phone_token"))}});
    };
    server.on("login", signIn);
    server.on("sendSMSCode", [](ServiceContext& context, const CommandCall& call) -> Json {
        // A number longer than any account's is refused before it is keyed or logged.
        const std::string phone = call.field("account");
        if (!accountNameFits(phone))
            return refused("手机号码不正确");
        const std::string account = codeKey(context, phone);
        // The request itself is checked first, and a code is issued only when that check lets it
        // through.
        if (auto refusal = codeRequestRefusal(context, account, call.peer())) {
            // The code screens show "desc" or "msg", whichever they read.
            Json reply = refused(*refusal);
            reply["desc"] = *refusal;
            return reply;
        }
        // Filled in by issueVerificationCode; the phone token in it goes back to the client, which
        // sends it along with the code.
        IssuedCode issued;
        if (auto refusal = issueVerificationCode(
                context, account, call.writer, {call.peer(), call.field("phone_token")}, issued))
            return refused(*refusal);
        context.log("verification code for " + phone + ": " + issued.code);
        // The phone that asked names this token with the code: its tries are its own.
        Json reply = ok({{"phone_token", issued.phoneToken}}, "验证码已发送");
        reply["desc"] = "验证码已发送";
        return reply;
    });
    server.on("resetPassword", [](ServiceContext& context, const CommandCall& call) -> Json {
        // The length test comes before the lookup, so an overlong number is never searched for and
        // gets the answer of an unregistered one.
        auto account = accountNameFits(call.field("account"))
            ? netAccount(context.store, "phone", call.field("account"))
            : std::nullopt;
        if (!account)
            return refused("该手机号未注册");
        const std::string key = netKey(number(*account, kNetId));
        // The code was issued under codeKey, which for a registered number gives this same key. It
        // has to be accepted before the password is touched.
        if (auto refusal = useVerificationCode(
                context, key, call.field("smsCode"), {call.peer(), call.field("phone_token")}))
            return refused(*refusal);
        // Upper-cased before sealing, because storedPasswordIs compares with an upper-cased
        // digest.
        if (auto refusal
            = updateChargedRow(context, call.writer, "UPDATE net_accounts SET login_pass = ? WHERE id = ?",
                {context.store.secrets().seal(upper(call.field("password"))), number(*account, kNetId)}))
            return refused(*refusal);
        // Reset without a session: every session and grant of the account ends.
        passwordChanged(context, key, {call.field("phone_token"), "", call.peer()});
        // The code came to the account's own number: the phone that entered it is
        // the owner's, known from now on (as at a sign-in).
        return ok(
            {{"phone_token", phoneTokenAfterProof(context, key, call.field("phone_token"))}}, "密码已重置");
    });
    server.on("register", [](ServiceContext& context, const CommandCall& call) -> Json {
        if (!accountNameFits(call.field("account")))
            return refused("手机号码不正确");
        // The number must still be free here. Apart from avoiding a second account, this is what
        // makes "phone:" and the number the right key for the code below.
        if (netAccount(context.store, "phone", call.field("account")))
            return refused("该手机号已注册");
        // The callback does two things in order: it uses up the code, then inserts the account. A
        // refusal from the code returns early, so no account is created without a valid one.
        auto refusal = registrationRefusal(context, call.field("account"), call.peer(), [&] {
            if (auto wrong = useVerificationCode(context, "phone:" + call.field("account"),
                    call.field("smsCode"), {call.peer(), call.field("phone_token")}))
                return wrong;
            // The nickname starts as the phone number, and user type 2 is the parent type of
            // centreUserType.
            return insertChargedRow(context, call.writer,
                "INSERT INTO net_accounts(phone, login_pass, nickname, user_type, picture) "
                "VALUES(?, ?, ?, 2, '/files/avatars/default.png')",
                {call.field("account"), context.store.secrets().seal(upper(call.field("password"))),
                    call.field("account")});
        });
        if (refusal)
            return refused(*refusal);
        return ok(Json::object(), "注册成功");
    });
    server.on("updatePassword", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        // A caller without an internet account is not refused separately: the key is empty, the
        // check is false, and the answer is that of a wrong old password. Passing the attempt
        // therefore means the account is present for the lines below.
        if (auto refusal = passwordAttempt(
                context, std::to_string(*call.subject), call.peer(),
                [&] { return account ? std::optional(netKey(number(*account, kNetId))) : std::nullopt; },
                [&] { return account && storedPasswordIs(context, *account, call.field("oldPassword")); },
                "原密码错误", call.field("phone_token")))
            return refused(*refusal);
        if (auto refusal
            = updateChargedRow(context, call.writer, "UPDATE net_accounts SET login_pass = ? WHERE id = ?",
                {context.store.secrets().seal(upper(call.field("newPassword"))), number(*account, kNetId)}))
            return refused(*refusal);
        // The call's own token is handed over here, whereas resetPassword has no session and
        // passes an empty one. This comes after the update, so a refused change leaves the
        // sessions as they were.
        passwordChanged(context, netKey(number(*account, kNetId)),
            {call.field("phone_token"), call.envelope.token.value_or(""), call.peer()});
        return ok(nullptr, "密码修改成功");
    });
    server.on(
        "updateQlnPass",
        [](ServiceContext& context, const CommandCall& call) -> Json {
            // Only the signed-in service account may leave its own password here.
            auto user = findUser(context.store, "id", *call.subject);
            // The user is tested before its login name is read, and the callbacks below
            // dereference it on the strength of this line.
            if (call.tokenKind != "terminal" || !user || text(*user, kUserLogin) != call.field("userid"))
                return refused("账号或密码错误");
            if (auto refusal = passwordAttempt(
                    context, call.field("userid"), call.peer(),
                    [&] { return std::optional(userOwner(*call.subject)); },
                    [&] { return passwordMatches(text(*user, kUserPassword), call.field("passwd")); },
                    "账号或密码错误", call.field("phone_token")))
                return refused(*refusal);
            // The password is sealed as sent, without upper-casing, because bindingRows opens it
            // again to hand it back. The update goes by user, so it reaches the bindings of this
            // service account under every internet account.
            if (auto refusal = updateChargedRow(context, call.writer,
                    "UPDATE bindings SET service_password = ? WHERE user_id = ?",
                    {context.store.secrets().seal(call.field("passwd")), *call.subject}))
                return refused(*refusal);
            return ok(nullptr, "成功");
        },
        true);
    server.on(
        "bindQlnUserInfo",
        [](ServiceContext& context, const CommandCall& call) -> Json {
            // Binding proves the service account's password: guessed no faster than at its sign-in.
            auto account = callerAccount(context, call);
            auto user = findUser(context.store, "login_name", call.field("qlnUserId"));
            if (!account)
                return refused("账号或密码错误");
            // An unknown login is not refused beforehand but goes through the attempt, so it gets
            // the same text as a wrong password. The attempt has to refuse when the user is empty,
            // because the next lines dereference it.
            if (auto refusal = passwordAttempt(
                    context, call.field("qlnUserId"), call.peer(),
                    [&] { return user ? std::optional(userOwner(number(*user, kUserId))) : std::nullopt; },
                    [&] { return userPasswordMatches(user, call.field("qlnPassword")); }, "账号或密码错误",
                    call.field("phone_token")))
                return refused(*refusal);
            const long long netId = number(*account, kNetId), userId = number(*user, kUserId);
            // Sealed before the charge is worked out, since it is the sealed text whose size is
            // counted and stored.
            const std::string sealed = context.store.secrets().seal(call.field("qlnPassword"));
            const auto refusal = storeChargedRows(
                context, call.writer, storedFieldBytes({sealed, call.field("nickName")}), [&] {
                    // Looking for a current binding and writing the new one belong together:
                    // apart, two first bindings made at once could both become current.
                    return context.store.transaction([&] {
                        // The account in use stays current; the first one bound becomes it.
                        const bool otherIsCurrent = context.store
                                                        .queryOne("SELECT 1 FROM bindings WHERE net_id = ? "
                                                                  "AND current = 1 AND user_id != ?",
                                                            {netId, userId})
                                                        .has_value();
                        // A blank nickname is turned into NULL by NULLIF, which lets bindingRows
                        // fall back to the service account's own nickname.
                        context.store.query("INSERT OR REPLACE INTO bindings(net_id, user_id, "
                                            "service_password, current, alias) "
                                            "VALUES(?, ?, ?, ?, NULLIF(?, ''))",
                            {netId, userId, sealed, otherIsCurrent ? 0 : 1, call.field("nickName")});
                        return true;
                    });
                });
            if (refusal)
                return refused(*refusal);
            // bindingRows requires this output, but the reply to a binding leaves the password
            // out.
            std::optional<std::string> password;
            return ok(bindingRows(context, netId, password), "绑定成功");
        },
        true);
    server.on("unbindQlnUserInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        auto user = findUser(context.store, "login_name", call.field("qlnUserId"));
        if (!account || !user)
            return refused("未绑定该账号");
        const long long netId = number(*account, kNetId);
        // Tested beforehand because deleting a binding that does not exist would pass silently and
        // look like a success.
        if (!context.store.queryOne(
                "SELECT 1 FROM bindings WHERE net_id = ? AND user_id = ?", {netId, number(*user, kUserId)}))
            return refused("未绑定该账号");
        context.store.transaction([&] {
            context.store.query(
                "DELETE FROM bindings WHERE net_id = ? AND user_id = ?", {netId, number(*user, kUserId)});
            // The first remaining account becomes the current one.
            context.store.query(
                "UPDATE bindings SET current = 1 WHERE net_id = ? AND user_id = (SELECT MIN(user_id) "
                "FROM bindings WHERE net_id = ?) AND NOT EXISTS (SELECT 1 FROM bindings WHERE "
                "net_id = ? AND current = 1)",
                {netId, netId, netId});
            return true;
        });
        std::optional<std::string> password;
        Json reply = ok(bindingRows(context, netId, password), "解绑成功");
        // Belongs to the binding that is current after the removal. The key is left out when none
        // remains or the password cannot be opened.
        if (password)
            reply["passwd"] = *password;
        return reply;
    });
    server.on("updateUserBind", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        auto user = findUser(context.store, "login_name", call.field("qlnUserId"));
        if (!account || !user)
            return refused("未绑定该账号");
        const long long netId = number(*account, kNetId), userId = number(*user, kUserId);
        // This check protects the update below, which for a user that is not bound would set every
        // binding of the account to 0.
        if (!context.store.queryOne(
                "SELECT 1 FROM bindings WHERE net_id = ? AND user_id = ?", {netId, userId}))
            return refused("未绑定该账号");
        context.store.transaction([&] {
            // One statement sets the chosen binding to 1 and the others to 0, so no moment exists
            // with two current or none.
            context.store.query(
                "UPDATE bindings SET current = (user_id = ?) WHERE net_id = ?", {userId, netId});
            return true;
        });
        std::optional<std::string> password;
        // Called for its output alone: the rows are dropped and the password of the new current
        // binding is kept.
        bindingRows(context, netId, password);
        // An empty string is not null, so "data" is present in the reply even when there is no
        // password to give.
        return ok(password.value_or(""), "切换成功");
    });
    server.on("qryUserInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || text(*account, kNetPhone) != call.field("phone"))
            return refused("用户不存在");
        return ok({{"userId", number(*account, kNetId)}, {"userType", number(*account, kNetType)},
            {"loginPass", context.store.secrets().open(text(*account, kNetPass)).value_or("")},
            {"picture", text(*account, kNetPicture)}, {"nickName", text(*account, kNetNick)}});
    });
    server.on("getBindUserInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || !sameId(call.field("userId"), number(*account, kNetId)))
            return refused("用户不存在");
        std::optional<std::string> password;
        // Building the rows fills the password, so this has to come before the test below.
        Json reply = ok(bindingRows(context, number(*account, kNetId), password));
        if (password)
            reply["passwd"] = *password;
        return reply;
    });
    server.on("qryUcenterBindUserInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        auto user = findUser(context.store, "login_name", call.field("qlnUserId"));
        // The order of the tests matters: both lookups must have succeeded before their rows are
        // dereferenced in the query.
        if (!account || !user
            || !context.store.queryOne("SELECT 1 FROM bindings WHERE net_id = ? AND user_id = ?",
                {number(*account, kNetId), number(*user, kUserId)}))
            return refused("未绑定互联网账号");
        std::optional<std::string> password;
        Json rows = bindingRows(context, number(*account, kNetId), password);
        // The picture belongs to the internet account, so each row carries the same one.
        for (auto& row : rows)
            row["userImg"] = text(*account, kNetPicture);
        Json reply = ok(rows);
        reply["dn"] = text(*account, kNetPhone);
        // Gives a caller that came with a service token a token of the internet account itself,
        // which callerAccount then resolves without the bindings.
        reply["token"] = context.store.issueToken("ucenter", number(*account, kNetId));
        return reply;
    });
    server.on("queryQlnUserInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || !sameId(call.field("userId"), number(*account, kNetId)))
            return refused("用户不存在");
        std::optional<std::string> password;
        Json rows = bindingRows(context, number(*account, kNetId), password);
        // The first row is read below, so an empty list has to be refused here.
        if (rows.empty())
            return refused("未绑定账号");
        Json reply = ok();
        // The first row is the current binding when there is one. Otherwise it is the one with the
        // lowest user id, and the password beside it is empty.
        reply["userId"] = rows[0]["qln_user_id"];
        reply["passwd"] = password.value_or("");
        return reply;
    });
    server.on("updateUserNickName", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        if (!account || !sameId(call.field("userId"), number(*account, kNetId)))
            return refused("用户不存在");
        // Changes the nickname of the internet account, while updateQlnNickname below writes to
        // the service account.
        if (auto refusal
            = updateChargedRow(context, call.writer, "UPDATE net_accounts SET nickname = ? WHERE id = ?",
                {call.field("nickName"), number(*account, kNetId)}))
            return refused(*refusal);
        return ok(nullptr, "修改成功");
    });
    server.on("updateQlnNickname", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto account = callerAccount(context, call);
        auto user = findUser(context.store, "login_name", call.field("qlnUserId"));
        if (!account || !user
            || !context.store.queryOne("SELECT 1 FROM bindings WHERE net_id = ? AND user_id = ?",
                {number(*account, kNetId), number(*user, kUserId)}))
            return refused("未绑定该账号");
        // The name is written to the service account and not to the binding, so an alias given at
        // binding still takes precedence in bindingRows.
        if (auto refusal
            = updateChargedRow(context, call.writer, "UPDATE users SET nickname = ? WHERE id = ?",
                {call.field("nickName"), number(*user, kUserId)}))
            return refused(*refusal);
        return ok(nullptr, "修改成功");
    });

    // The lucky draw of the seeded activity: a few draws a day per phone number.
    server.on("isMojinEnd", [](ServiceContext&, const CommandCall&) -> Json { return ok(); });
    server.on("getMojinMenu", [](ServiceContext& context, const CommandCall&) -> Json {
        auto row = context.store.queryOne("SELECT menu FROM activities ORDER BY id LIMIT 1");
        // The menu travels in "msg" and not in "data"; without an activity it is empty.
        return ok(nullptr, row ? text(*row, 0) : "");
    });
    server.on("mojinChoujiang", [](ServiceContext& context, const CommandCall& call) -> Json {
        const std::string dn = call.field("dn");
        if (!callersNumber(context, call, dn))
            return refused(kNotYourNumber);
        std::random_device device;
        auto prizes = context.store.query("SELECT name FROM prizes ORDER BY id");
        // An even random number wins, about half the draws. Without prizes nobody wins, which also
        // keeps the modulo on the next line from dividing by zero.
        const bool won = !prizes.empty() && device() % 2 == 0;
        const std::string prize = won ? text(prizes[device() % prizes.size()], 0) : "";
        // The count and the draw in one transaction: draws at once never pass the day's number.
        // The draw's row counts against the day once it is taken (a draw refused costs none).
        const SqliteArguments draw{dn, today(), prize, won ? 1 : 0};
        // Carries the reason out of the callback: a transaction that returns false tells the code
        // outside only that nothing was stored, not that the day's draws were used up.
        bool spent = false;
        const auto refusal = storeChargedRows(context, call.writer, storedFieldBytes(draw), [&] {
            return context.store.transaction([&] {
                // Counted inside the transaction, just before the insert. With 3 draws allowed and
                // 3 taken the rest is 0, the flag is set and no row is written.
                spent = drawsLeft(context, dn) == 0;
                if (spent)
                    return false;
                context.store.query(
                    "INSERT INTO draws(dn, day, prize, won, drawn_at) VALUES(?, ?, ?, ?, datetime('now'))",
                    draw);
                return true;
            });
        });
        // Tested before the general refusal, because a spent day also ends without a stored row
        // and needs its own "ret" 2.
        if (spent)
            return {{"ret", 2}, {"msg", "今天的抽奖次数已用完"}};
        if (refusal)
            return refused(*refusal);
        // Here "ret" 0 is a draw that won nothing, although refusals use the same number; the text
        // in "msg" tells them apart.
        return {{"ret", won ? 1 : 0}, {"msg", won ? prize : "谢谢参与"}};
    });
    server.on("mojinChoujiang2", [](ServiceContext& context, const CommandCall& call) -> Json {
        // "msg" names the prize of the day's last winning draw (the client's picture).
        if (!callersNumber(context, call, call.field("dn")))
            return refused(kNotYourNumber);
        // Ids grow with each draw, so the highest one among the day's wins is the latest. A later
        // losing draw does not hide it.
        auto prize = context.store.queryOne(
            "SELECT prize FROM draws WHERE dn = ? AND day = ? AND won = 1 ORDER BY id DESC LIMIT 1",
            {call.field("dn"), today()});
        Json reply = ok(nullptr, prize ? text(*prize, 0) : "成功");
        // Holds the draws still left today, not the number already taken.
        reply["todayTimes"] = drawsLeft(context, call.field("dn"));
        return reply;
    });
    auto rewards = [](ServiceContext& context, const CommandCall& call) -> Json {
        if (!callersNumber(context, call, call.field("dn")))
            return refused(kNotYourNumber);
        Json list = Json::array();
        // The join has no condition between the two tables; fixing the activity to id 1 keeps each
        // draw to one row and supplies the title. Without that activity the list is empty. The
        // newest 100 wins are returned.
        for (const auto& row :
            context.store.query("SELECT a.title, d.drawn_at, d.prize FROM draws d, activities a "
                                "WHERE d.dn = ? AND d.won = 1 AND a.id = 1 ORDER BY d.id DESC LIMIT 100",
                {call.field("dn")}))
            list.push_back({{"huodongName", text(row, 0)}, {"jiangpinTime", text(row, 1)},
                {"jiangpinName", text(row, 2)}});
        Json reply = ok(list);
        // The same list is sent under "data" and "dataList".
        reply["dataList"] = list;
        return reply;
    };
    server.on("getMojinResult", rewards);
    server.on("myRewardResult", rewards);
    server.on("getFreefunInfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        // The free package of the offers list, for the caller's own number: shown to
        // every number, orderable ("canClick" 0) until that number ordered it.
        const std::string phone = call.field("dn");
        if (!callersNumber(context, call, phone))
            return refused(kNotYourNumber);
        // The free package counts as ordered when the number holds a subscription to the
        // application with its code, the same row addPayOrder writes.
        const bool ordered = context.store
                                 .queryOne("SELECT 1 FROM subscriptions s JOIN apps a ON a.id = s.app_id "
                                           "WHERE s.phone = ? AND a.boss_code = ?",
                                     {phone, std::string(kFreePackageCode)})
                                 .has_value();
        // The two volumes are constants, independent of the number and of what was ordered.
        Json reply = ok({{"flow", "100M"}, {"used", "12M"}});
        reply["funcode"] = kFreePackageCode;
        reply["isShow"] = "0";
        reply["canClick"] = ordered ? "1" : "0";
        return reply;
    });
    server.on("addPayOrder", [](ServiceContext& context, const CommandCall& call) -> Json {
        // A function code of a partner application orders ("isOrder" 1) or cancels (0)
        // it, for the caller's own number only. Ordering again is harmless; cancelling
        // what was never ordered is refused.
        if (!callersNumber(context, call, call.field("phone")))
            return refused(kNotYourNumber);
        // Resolved before either branch, so cancelling with an unknown code reports the missing
        // service and not a missing order.
        auto app = context.store.queryOne("SELECT id FROM apps WHERE boss_code = ?", {call.field("funcode")});
        if (!app)
            return refused("业务不存在");
        const SqliteArguments subscription{call.field("phone"), number(*app, 0)};
        // Cancelling requires exactly "0"; other values, including an empty one, place an order.
        if (call.field("isOrder") == "0") {
            // The number of deleted rows shows whether there was an order to cancel. Cancelling
            // stores nothing and is not charged.
            if (context.store.updateCounting(
                    "DELETE FROM subscriptions WHERE phone = ? AND app_id = ?", subscription)
                <= 0)
                return refused("未订购该业务");
            return ok(nullptr, "办理成功");
        }
        // A new order counts against the day; one ordered already keeps nothing and costs none.
        bool again = false;
        const auto refusal = storeChargedRows(context, call.writer, storedFieldBytes(subscription), [&] {
            // An existing pair is ignored and reports 0 changed rows. The first order gives 1 and
            // is kept and charged; a second gives 0, sets the flag and returns false, so no charge
            // is made for it.
            const int changed = context.store.updateCounting(
                "INSERT OR IGNORE INTO subscriptions VALUES(?, ?)", subscription);
            again = changed == 0;
            return changed > 0;
        });
        // A repeated order comes back as a refusal because nothing was stored, and the flag turns
        // it into a success. A general storage failure is given this command's own wording, while
        // other refusals are passed on as they are.
        if (refusal && !again)
            return refused(*refusal == kStoreFailed ? "办理失败" : *refusal);
        return ok(nullptr, "办理成功");
    });
    addApplicationCommands(server);
}

} // namespace hs::service
