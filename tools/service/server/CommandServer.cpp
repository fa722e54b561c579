#include "server/CommandServer.h"

#include "server/KeyedDigest.h"

#include <string_view>

namespace hs::service {

namespace {

// What tells a request from another sent with the same envelope (the same
// stamp and number: anyone's number meets another's in the same second, one
// in a million times a pair): the deciphered envelope, then every field but
// "extend" (whose spellings decipher to one envelope) and every file part,
// each told by its length and bytes. A part kept on disk counts by its name,
// type and size, so a repeat costs no read of a large upload.
std::string requestContent(const Envelope& envelope, const ServiceRequest& request)
{
    std::string content = envelope.deciphered;
    const auto add = [&](std::string_view piece) {
        content += std::to_string(piece.size());
        content += ':';
        content += piece;
    };
    for (const auto& [name, value] : request.fields) {
        if (name == "extend")
            continue;
        add(name);
        add(value);
    }
    for (const UploadPart& part : request.files) {
        add(part.name);
        add(part.fileName);
        add(part.contentType);
        add(part.spoolPath.empty() ? "bytes " + std::to_string(keyedDigest(part.content))
                                   : "spooled " + std::to_string(part.spoolLength));
    }
    return content;
}

} // namespace

CommandServer::CommandServer(hs::ServiceServer kind, ServiceContext& context) : kind_(kind), context_(context)
{
}

void CommandServer::on(const std::string& commandType, Handler handler, bool hashesPassword)
{
    handlers_[commandType] = std::move(handler);
    if (hashesPassword)
        slow_.insert(commandType);
}

bool CommandServer::isSlow(const ServiceRequest& request) const
{
    return slow_.count(request.field("commandtype")) != 0;
}

std::string CommandServer::signedInUser(const ServiceRequest& request) const
{
    const Envelope envelope = EnvelopeReader::read(request.fields, kind_ == hs::ServiceServer::UserCentre);
    return envelope.ok() && envelope.token ? tokenOwner(context_.store, *envelope.token) : std::string();
}

platform::Json CommandServer::failure(const std::string& message) const
{
    if (kind_ == hs::ServiceServer::Terminal)
        return {{"result", 0}, {"desc", message}};
    return {{"ret", 0}, {"msg", message}};
}

const std::vector<std::string>& CommandServer::envelopeFields()
{
    static const std::vector<std::string> names{"commandtype", "origin", "extend", "token"};
    return names;
}

std::optional<ServiceReply> CommandServer::refusal(const ServiceRequest& request, Envelope& envelope) const
{
    if (request.method != "POST")
        return ServiceReply::bytes("Method Not Allowed", "text/plain", 405);
    envelope = EnvelopeReader::read(request.fields, kind_ == hs::ServiceServer::UserCentre);
    if (!envelope.ok()) {
        context_.logRated("envelope",
            "refused " + envelope.commandtype + " from " + request.peer + ": " + envelope.describeProblems(),
            {{}, request.peer});
        return ServiceReply::json(failure("非法请求"));
    }
    return std::nullopt;
}

std::optional<std::string> CommandServer::writeRefusal(const ServiceRequest& request, const CommandCall& call)
{
    // Every field of a write has a cap, whatever the handler's own: a command's
    // lists ("msglist") are bounded by their handlers, by their own item limits,
    // before they are parsed.
    for (const auto& [name, value] : request.fields)
        if (value.size() > kMaxFieldBytes && name != "msglist")
            return "参数过长 " + name.substr(0, 32);
    // Fields of one meaning in every command that has them: names of people and
    // accounts, and passwords (in clear, as digests or enciphered).
    // Each is named in the person's words, as the screens name it.
    struct Cap {
        size_t characters;
        const char* words;
    };
    static const std::map<std::string, Cap> caps{{"nickName", {kMaxNickname, "昵称"}},
        {"account", {kMaxAccountName, "账号"}}, {"username", {kMaxAccountName, "账号"}},
        {"qlnUserId", {kMaxAccountName, "账号"}}, {"password", {kMaxPassword, "密码"}},
        {"newPassword", {kMaxPassword, "新密码"}}, {"oldPassword", {kMaxPassword, "原密码"}},
        {"qlnPassword", {kMaxPassword, "密码"}}, {"passwd", {kMaxPassword, "密码"}},
        {"new_pwd", {kMaxPassword, "新密码"}}, {"newpassword", {kMaxPassword, "新密码"}},
        {"original_pwd", {kMaxPassword, "原密码"}}};
    for (const auto& [name, cap] : caps)
        if (auto found = request.fields.find(name); found != request.fields.end())
            if (auto refusal = overCap(found->second, cap.characters, cap.words))
                return refusal;
    return context_.quota.chargeWrite(call.writer);
}

std::string CommandServer::writerOf(const ServiceRequest& request, const CommandCall& call) const
{
    if (call.subject)
        return call.tokenKind == "ucenter" ? netKey(*call.subject) : userOwner(*call.subject);
    if (auto owner = context_.store.tokenSubject(request.field("token"), "terminal"))
        return userOwner(*owner);
    // A code request or a password reset for an account is that account's from
    // that address: a flood of them (or of names that find none) from one address
    // never spends another account's rate, nor the address's own.
    const bool userCentre = kind_ == hs::ServiceServer::UserCentre;
    const std::string name = request.field(userCentre ? "account" : "username");
    if (!name.empty() && accountNameFits(name)) {
        if (userCentre) {
            if (auto row = context_.store.queryOne("SELECT id FROM net_accounts WHERE phone = ?", {name}))
                return netKey(number(*row, 0)) + "@" + request.peer;
        } else if (auto user = findUser(context_.store, "login_name", name))
            return userOwner(number(*user, kUserId)) + "@" + request.peer;
    }
    return "peer:" + request.peer;
}

std::optional<ServiceReply> CommandServer::admit(const ServiceRequest& request) const
{
    Envelope envelope;
    return refusal(request, envelope);
}

bool CommandServer::refused(const platform::Json& reply) const
{
    const platform::Json* code
        = platform::jsonFind(reply, kind_ == hs::ServiceServer::Terminal ? "result" : "ret");
    return code && ((code->is_number() && code->get<double>() == 0) || (code->is_string() && *code == "0"));
}

ServiceReply CommandServer::handle(const ServiceRequest& request)
{
    const bool userCentre = kind_ == hs::ServiceServer::UserCentre;
    Envelope envelope;
    if (auto refused = refusal(request, envelope))
        return *refused;
    const CommandRule* rule = CommandRules::find(kind_, envelope.commandtype);
    auto handler = handlers_.find(envelope.commandtype);
    if (!rule || handler == handlers_.end())
        return ServiceReply::json(failure("不支持的命令 " + envelope.commandtype));
    CommandCall call{request, envelope, std::nullopt, {}, {}};
    if (rule->needsSession) {
        // The terminal takes its own tokens; the user centre also takes service tokens.
        for (const char* kind : {userCentre ? "ucenter" : "terminal", "terminal"}) {
            if ((call.subject = context_.store.tokenSubject(*envelope.token, kind))) {
                call.tokenKind = kind;
                break;
            }
        }
        if (!call.subject)
            return ServiceReply::json(failure("token过期,请重新登录"));
    }
    // The envelope is claimed only now, its credentials checked: a request refused
    // so far, or refused below, keeps nothing. Judged on the deciphered envelope:
    // hexadecimal in either case is one envelope. A signed-in user's envelope is
    // the user's, bounded by its own budget; one of nobody's (no live session) is
    // its address's, which turns its own over rather than refuse.
    const std::string owner = envelope.token ? tokenOwner(context_.store, *envelope.token) : std::string();
    auto claim = context_.envelopes.claim(
        requestContent(envelope, request), owner.empty() ? request.peer : owner, owner.empty(), envelope.time);
    if (claim.use() == ReplayGuard::Use::Replay) {
        context_.logRated("replay", "refused a replayed " + envelope.commandtype + " from " + request.peer,
            {{}, request.peer});
        return ServiceReply::json(failure("重复的请求,请重试"));
    }
    if (claim.use() == ReplayGuard::Use::Full)
        return ServiceReply::json(failure("操作过于频繁,请稍后再试"));
    if (auto missing = CommandRules::missingFields(*rule, request.fields); !missing.empty())
        return ServiceReply::json(failure("缺少参数 " + missing.front()));
    // Every check of the envelope has passed (unseen, its session live where the
    // command needs one): its token proves its user to the front.
    if (!owner.empty())
        request.prove(owner);
    if (rule->writes) {
        call.writer = writerOf(request, call);
        if (auto refusal = writeRefusal(request, call))
            return ServiceReply::json(failure(*refusal));
    }
    platform::Json reply = handler->second(context_, call);
    // Answered: the envelope is spent. A refusal keeps nothing, and the same
    // request again is judged again (and refused again).
    if (!refused(reply))
        claim.keep();
    // Nor does it cost the write rate of a caller without a session: the address's
    // ("peer:<address>"), or an account's from the address ("user:<id>@<address>",
    // a code request or a reset). The others behind that address (a school's
    // network, a carrier's: the account's owner among them) keep it for writes that
    // go through: a flood of made-up names, of refused code requests or of wrong
    // codes spends none of it, and those that go through are bounded by their own
    // limits (an account's codes, a caller's tries of them).
    else if (rule->writes && !call.subject
        && (call.writer.rfind("peer:", 0) == 0 || call.writer.find('@') != std::string::npos))
        context_.quota.refundWrite(call.writer);
    return ServiceReply::json(reply);
}

} // namespace hs::service
