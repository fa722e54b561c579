#pragma once
// The command servers of the service (terminal and user centre): every command is
// checked the same way before its handler runs: the envelope (refused when
// "extend" does not decipher to a token and the time now), the command's row in
// the field rules (unknown commands and missing fields refused), and for rows
// that need it a live token inside "extend". A request seen before within its
// envelope's time window (the same envelope with the same fields and files) is
// a replay and refused; another request that happens to carry the same stamp
// and number is not. Refusals are replies with the server's
// failure code and a message, as the clients read them. The envelope is checked
// first, before the rest of the body is parsed (admit, the sites' first check).
#include "server/ServiceContext.h"
#include "wire/CommandRules.h"
#include "wire/EnvelopeReader.h"

#include <functional>
#include <map>
#include <set>

namespace hs::service {

struct CommandCall {
    const ServiceRequest& request;
    const Envelope& envelope;
    std::optional<long long> subject; // the token's owner, for rows that need a session
    std::string tokenKind; // "terminal" or "ucenter": which token signed the call
    // Of a write command: who pays it, its rate and the day's bytes of what it keeps
    // ("user:<id>", "net:<id>", "user:<id>@<address>", "peer:<address>"); see
    // CommandServer::writerOf.
    std::string writer;
    std::string field(const std::string& name) const { return request.field(name); }
    const std::string& peer() const { return request.peer; }
};

class CommandServer {
public:
    using Handler = std::function<platform::Json(ServiceContext&, const CommandCall&)>;

    CommandServer(hs::ServiceServer kind, ServiceContext& context);
    // `hashesPassword`: the handler checks or hashes a password (PBKDF2), so the
    // command runs on the front's worker pool (isSlow).
    void on(const std::string& commandType, Handler handler, bool hashesPassword = false);
    ServiceReply handle(const ServiceRequest& request);
    // The refusal handle() gives before it reads more than the envelope (a wrong
    // method, an envelope that is missing or unsound), or nothing: the front asks
    // it with only envelopeFields() found, before the body is parsed.
    std::optional<ServiceReply> admit(const ServiceRequest& request) const;
    static const std::vector<std::string>& envelopeFields();
    bool isSlow(const ServiceRequest& request) const;
    // The signed-in user a command comes from (tokenOwner of the live token inside
    // its envelope), "" for none.
    std::string signedInUser(const ServiceRequest& request) const;
    // {"result": 0, "desc": message} or {"ret": 0, "msg": message}.
    platform::Json failure(const std::string& message) const;

private:
    // Whether a handler's reply is a refusal (the server's failure code).
    bool refused(const platform::Json& reply) const;
    std::optional<ServiceReply> refusal(const ServiceRequest& request, Envelope& envelope) const;
    // The refusal of a write command before its handler runs: a field over its
    // cap, or a writer over its write rate (which the call is charged against).
    std::optional<std::string> writeRefusal(const ServiceRequest& request, const CommandCall& call);
    // The writer of a write command: the session's user (its internet account for
    // a user-centre token); for the few writes without a session, the user of the
    // token the form names, else the account the form names from this address
    // (codes, password resets), else the address (registering, names of nobody).
    std::string writerOf(const ServiceRequest& request, const CommandCall& call) const;

    hs::ServiceServer kind_;
    ServiceContext& context_;
    std::map<std::string, Handler> handlers_;
    std::set<std::string> slow_;
};

// The handlers of each server, one per row of its field rules.
void addTerminalCommands(CommandServer& server);
// The activity commands of the terminal (ActivityCommands.cpp).
void addActivityCommands(CommandServer& server);
// Score batches, favourites, likes, help and contact groups (FamilySchoolCommands.cpp).
void addFamilySchoolCommands(CommandServer& server);
// Categories of the family-school boxes: 1 office (between teachers), 2 letters
// of parents to teachers, 3 notices, 4 comments, 5 scores, 6 homework, 7 safe
// arrival, 8 letters of teachers to parents.
constexpr long long kParentTeacherCategory = 2;
constexpr long long kTeacherParentCategory = 8;
// The category a message of the kind ("msgtype") is filed under, as sent by a
// teacher or a parent to a teacher or a parent (TerminalCommands.cpp).
long long messageCategory(const std::string& msgtype, bool teacherSender, bool teacherRecipient);
// The voice homework: list, comments, publishing and deleting (VoiceHomeworkCommands.cpp).
void addVoiceHomeworkCommands(CommandServer& server);
// The class timetable: days and the period template (TimetableCommands.cpp).
void addTimetableCommands(CommandServer& server);
// The family numbers, dial requests and students of the teachers' groups (AddressBookCommands.cpp).
void addAddressBookCommands(CommandServer& server);
// The reporter station's school news: pages of a class and one item (SchoolNewsCommands.cpp).
void addSchoolNewsCommands(CommandServer& server);
// The older community albums: lists, comments and uploads (CommunityAlbumCommands.cpp).
void addCommunityAlbumCommands(CommandServer& server);
// The class discussion: posts, forwards, comments and pictures (DiscussionCommands.cpp).
void addDiscussionCommands(CommandServer& server);
// Whether a terminal request is a forward signed under the partner community
// sign-in ("sig" and no envelope), and its answer: the content posted in the
// user's first class (DiscussionCommands.cpp).
bool isSignedDiscussForward(const ServiceRequest& request);
ServiceReply discussSignedForward(ServiceContext& context, const ServiceRequest& request);
// The fields such a forward is signed with, and its refusal when the signature
// is wrong: checked before the rest of its body is parsed.
const std::vector<std::string>& discussForwardFields();
std::optional<ServiceReply> discussForwardRefusal(const ServiceRequest& request);
void addUserCentreCommands(CommandServer& server);

} // namespace hs::service
