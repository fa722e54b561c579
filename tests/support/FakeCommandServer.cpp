/*
 * Answers commands posted over loopback HTTP from a table of handlers, after checking them by the
 * service's field rules. The constructor routes each configured entry to a server whose callback
 * is handle(), which has read() turn the request into a ServiceCommand, records it and picks the
 * reply. A command with problems is refused even when a handler is registered for it. mutex_
 * guards the handlers, the expected tokens and the recorded commands, which the server callbacks
 * and the test both use. The two derived classes supply just the paths, the entries and the reply
 * dialect.
 */
#include "support/FakeCommandServer.h"

#include "core/ServerConfig.h"
#include "wire/CommandRules.h"
#include "wire/EnvelopeReader.h"

using namespace hs;

namespace testsupport {

std::string ServiceCommand::describeProblems() const
{
    // The separator goes in only once there is text before it: problems "a" and "b" give "a; b",
    // and no problems give "".
    std::string text;
    for (const auto& problem : problems)
        text += (text.empty() ? "" : "; ") + problem;
    return text;
}

std::string ServiceCommand::field(const std::string& name) const
{
    // A field sent empty and one not sent both give ""; hasField() tells them apart.
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

std::map<std::string, std::string> ServiceCommand::ownFields() const
{
    std::map<std::string, std::string> own;
    for (const auto& [key, value] : fields)
        if (key != "commandtype" && key != "origin" && key != "extend")
            own[key] = value;
    return own;
}

bool ServiceCommand::hasField(const std::string& name) const
{
    return fields.count(name) != 0;
}

FakeCommandServer::FakeCommandServer(
    std::string basePath, std::string commandPath, std::vector<int> entries, bool userCentre)
    : basePath_(std::move(basePath)), entries_(std::move(entries)), userCentre_(userCentre)
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int entry = entries_[i];
        // The first entry uses server_, each later one a server of its own. Those are held by
        // unique_ptr, so this pointer stays good when the vector grows.
        LoopbackHttpServer* server = &server_;
        if (i > 0)
            server = furtherServers_.emplace_back(std::make_unique<LoopbackHttpServer>()).get();
        // The lambda carries the entry number, which is how a recorded command knows the address
        // it came in by.
        server->route("", commandPath,
            [this, entry](const RecordedRequest& request) { return handle(request, entry); });
        // The old address has to be read before setEntry() replaces it. previousEntries_ and
        // addresses_ run in step with entries_, and the destructor relies on the shared index.
        previousEntries_.push_back(ServerConfig::entry(entry));
        addresses_.push_back(server->url(basePath_));
        ServerConfig::setEntry(entry, addresses_.back());
    }
}

FakeCommandServer::~FakeCommandServer()
{
    // Entries another fake took over since stay with it.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (ServerConfig::entry(entries_[i]) == addresses_[i])
            ServerConfig::setEntry(entries_[i], previousEntries_[i]);
}

std::string FakeCommandServer::baseURL() const
{
    return server_.url(basePath_);
}

void FakeCommandServer::on(const std::string& commandType, const platform::Json& reply)
{
    // The reply is captured by copy, so the caller's object may change or go afterwards.
    on(commandType, [reply](const ServiceCommand&) {
        return LoopbackReply::text(reply.dump(), "text/plain;charset=UTF-8");
    });
}

void FakeCommandServer::on(const std::string& commandType, Handler handler)
{
    std::lock_guard lock(mutex_);
    // A second registration for a command replaces the first; a request already being answered
    // keeps the copy it took.
    handlers_[commandType] = std::move(handler);
}

void FakeCommandServer::expectToken(const std::optional<std::string>& token)
{
    std::lock_guard lock(mutex_);
    // Even an empty `token` fills the outer optional, so from here on a check is made, for an
    // absent token.
    expectedToken_ = token;
}

void FakeCommandServer::expectToken(const std::string& commandType, const std::optional<std::string>& token)
{
    std::lock_guard lock(mutex_);
    expectedTokens_[commandType] = token;
}

ServiceCommand FakeCommandServer::read(const RecordedRequest& request) const
{
    ServiceCommand command;
    command.request = request;
    // Query, form body and multipart text go in one after the other, and a later copy of a name
    // overwrites an earlier one.
    for (const auto& [name, value] : request.query)
        command.fields[name] = value;
    for (const auto& [name, value] : request.formItems)
        command.fields[name] = value;
    for (const auto& part : request.parts) // text parts of a multipart command
        if (part.fileName.empty())
            command.fields[part.name] = part.content;
    Envelope envelope = EnvelopeReader::read(command.fields, userCentre_);
    command.commandtype = envelope.commandtype;
    command.extend = envelope.extend;
    command.extendToken = envelope.token;
    command.extendTime = envelope.time;
    command.extendNumber = envelope.number;
    command.problems = std::move(envelope.problems);
    // A form signed with a partner secret ("sig", the signed discussion forward)
    // carries no envelope at all.
    if (!command.fields.count("commandtype") && !command.fields.count("extend")
        && command.fields.count("sig"))
        command.problems.clear();
    // The service's field rules: a known command lacking a field its handler reads.
    const auto server = userCentre_ ? ServiceServer::UserCentre : ServiceServer::Terminal;
    // Missing fields join the envelope's problems in one list, so envelopeOk() is false for them
    // too.
    if (const CommandRule* rule = CommandRules::find(server, command.commandtype))
        for (const auto& name : CommandRules::missingFields(*rule, command.fields))
            command.problems.push_back("no " + name + " (the service reads it)");
    if (!command.extendToken)
        return command;

    // The outer optional says whether a token is expected at all, the inner one which. After
    // expectToken(std::nullopt) the outer is filled and the inner empty, so the wanted text is
    // "(null)" and a token "tok" is a problem. Without an expectToken() call nothing is compared.
    std::optional<std::optional<std::string>> expected;
    {
        std::lock_guard lock(mutex_);
        if (auto found = expectedTokens_.find(command.commandtype); found != expectedTokens_.end())
            expected = found->second;
        else
            expected = expectedToken_;
    }
    if (expected) {
        const std::string wanted = expected->value_or("(null)"); // how an absent token goes in
        if (*command.extendToken != wanted)
            command.problems.push_back(
                "extend token is \"" + *command.extendToken + "\", expected \"" + wanted + "\"");
    }
    return command;
}

LoopbackReply FakeCommandServer::handle(const RecordedRequest& request, int entry)
{
    // read() locks mutex_ itself and std::mutex is not recursive, so it has to run before the lock
    // below is taken.
    ServiceCommand command = read(request);
    command.entry = entry;
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the reply is made, refused or not, so the command is already listed when
        // the client gets its answer.
        commands_.push_back(command);
        // The handler is copied here and called after the lock is released, so it may itself call
        // on() or commands() without deadlock.
        if (auto found = handlers_.find(command.commandtype); found != handlers_.end())
            handler = found->second;
    }
    const char* resultKey = userCentre_ ? "ret" : "result";
    const char* messageKey = userCentre_ ? "msg" : "desc";
    if (!command.envelopeOk())
        return LoopbackReply::text(
            platform::Json{{resultKey, 0}, {messageKey, "非法请求: " + command.describeProblems()}}.dump(),
            "text/plain;charset=UTF-8");
    if (!handler)
        return LoopbackReply::text(
            platform::Json{{resultKey, 0}, {messageKey, "unknown command " + command.commandtype}}.dump(),
            "text/plain;charset=UTF-8");
    return handler(command);
}

std::vector<ServiceCommand> FakeCommandServer::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<ServiceCommand> FakeCommandServer::commands(const std::string& commandType) const
{
    std::lock_guard lock(mutex_);
    std::vector<ServiceCommand> matching;
    for (const auto& command : commands_)
        if (command.commandtype == commandType)
            matching.push_back(command);
    return matching;
}

ServiceCommand FakeCommandServer::lastCommand() const
{
    std::lock_guard lock(mutex_);
    // The empty command has no problems, so its envelopeOk() is true; commandCount() tells whether
    // one came.
    return commands_.empty() ? ServiceCommand{} : commands_.back();
}

size_t FakeCommandServer::commandCount() const
{
    std::lock_guard lock(mutex_);
    return commands_.size();
}

std::vector<std::string> FakeCommandServer::problems() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> all;
    for (const auto& command : commands_)
        for (const auto& problem : command.problems)
            all.push_back(command.commandtype + ": " + problem);
    return all;
}

void FakeCommandServer::clear()
{
    std::lock_guard lock(mutex_);
    // Handlers and expected tokens stay, so the fake goes on answering as set up. The servers'
    // request logs are emptied too, to keep both records in step.
    commands_.clear();
    server_.clearRequests();
    for (const auto& server : furtherServers_)
        server->clearRequests();
}

FakeServiceTerminal::FakeServiceTerminal()
    : FakeCommandServer("/rariro/terminal", "/rariro/terminal/terminal.do",
        {ServerConfig::kTerminalBaseURL, ServerConfig::kTerminalBaseURL2}, false)
{
}

FakeUserCenter::FakeUserCenter()
    : FakeCommandServer("/educloud_yl/api/clicentApi/terminal", "/educloud_yl/api/clicentApi/terminal/",
        {ServerConfig::kUserCenterBaseURL}, true)
{
}

} // namespace testsupport
