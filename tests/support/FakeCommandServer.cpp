#include "support/FakeCommandServer.h"

#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"

#include <cstdlib>

using namespace hs;

namespace testsupport {

namespace {

bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Seconds between a "yyyyMMddHHmmss" local time and the wall clock's now (both
// as the client sees them, so fixed clocks and time zones of a test agree);
// nothing when it is no time.
std::optional<double> secondsFromNow(const std::string& stamp)
{
    if (stamp.size() != 14 || !allDigits(stamp))
        return std::nullopt;
    const auto when = platform::DateFormat::parse(stamp, "yyyyMMddHHmmss", "en_US_POSIX");
    if (!when)
        return std::nullopt;
    return *when - platform::WallClock::now();
}

} // namespace

std::string ServiceCommand::describeProblems() const
{
    std::string text;
    for (const auto& problem : problems)
        text += (text.empty() ? "" : "; ") + problem;
    return text;
}

std::string ServiceCommand::field(const std::string& name) const
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

bool ServiceCommand::hasField(const std::string& name) const
{
    return fields.count(name) != 0;
}

FakeCommandServer::FakeCommandServer(
    std::string basePath, std::string commandPath, std::vector<int> entries, bool userCentre)
    : basePath_(std::move(basePath)), entries_(std::move(entries)), userCentre_(userCentre)
{
    server_.route("", commandPath, [this](const RecordedRequest& request) { return handle(request); });
    for (int entry : entries_) {
        previousEntries_.push_back(ServerConfig::entry(entry));
        ServerConfig::setEntry(entry, baseURL());
    }
}

FakeCommandServer::~FakeCommandServer()
{
    // Entries another fake took over since stay with it.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (ServerConfig::entry(entries_[i]) == baseURL())
            ServerConfig::setEntry(entries_[i], previousEntries_[i]);
}

std::string FakeCommandServer::baseURL() const
{
    return server_.url(basePath_);
}

void FakeCommandServer::on(const std::string& commandType, const platform::Json& reply)
{
    on(commandType, [reply](const ServiceCommand&) {
        return LoopbackReply::text(reply.dump(), "text/plain;charset=UTF-8");
    });
}

void FakeCommandServer::on(const std::string& commandType, Handler handler)
{
    std::lock_guard lock(mutex_);
    handlers_[commandType] = std::move(handler);
}

void FakeCommandServer::expectToken(const std::optional<std::string>& token)
{
    std::lock_guard lock(mutex_);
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
    for (const auto& [name, value] : request.query)
        command.fields[name] = value;
    for (const auto& [name, value] : request.formItems)
        command.fields[name] = value;
    command.commandtype = command.field("commandtype");
    command.extend = command.field("extend");
    auto& problems = command.problems;

    if (command.commandtype.empty())
        problems.push_back("no commandtype");
    if (command.field("origin") != ServerConfig::entry(ServerConfig::kRequestOrigin))
        problems.push_back("origin is \"" + command.field("origin") + "\"");
    if (!command.hasField("extend")) {
        problems.push_back("no extend");
        return command;
    }
    const std::optional<std::string> plain = QLNEncrypt::decryptDES(command.extend);
    if (!plain) {
        problems.push_back("extend does not decipher");
        return command;
    }
    // The text is blank-padded to whole 8-byte blocks, never by a whole block.
    std::string text = *plain;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (plain->size() % 8 != 0 || plain->size() - text.size() != (8 - text.size() % 8) % 8)
        problems.push_back("extend padding is wrong");
    const size_t lastComma = text.rfind(',');
    const size_t timeComma = lastComma == std::string::npos || lastComma == 0
        ? std::string::npos
        : text.rfind(',', lastComma - 1);
    if (timeComma == std::string::npos) {
        problems.push_back("extend is not token,time,number");
        return command;
    }
    command.extendToken = text.substr(0, timeComma);
    command.extendTime = text.substr(timeComma + 1, lastComma - timeComma - 1);
    command.extendNumber = text.substr(lastComma + 1);
    const auto offset = secondsFromNow(command.extendTime);
    if (!offset)
        problems.push_back("extend time \"" + command.extendTime + "\" is no yyyyMMddHHmmss time");
    else if (*offset > 300 || *offset < -300)
        problems.push_back("extend time \"" + command.extendTime + "\" is not the local time now");
    const std::string& number = command.extendNumber;
    if (!allDigits(number) || number.size() > 6 || (number.size() > 1 && number[0] == '0')
        || std::atol(number.c_str()) > 999998)
        problems.push_back("extend number \"" + number + "\" is out of range");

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
            problems.push_back(
                "extend token is \"" + *command.extendToken + "\", expected \"" + wanted + "\"");
    }
    if (userCentre_ && command.hasField("token") && command.field("token") != *command.extendToken)
        problems.push_back("token field differs from the extend token");
    return command;
}

LoopbackReply FakeCommandServer::handle(const RecordedRequest& request)
{
    ServiceCommand command = read(request);
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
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
    commands_.clear();
    server_.clearRequests();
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
