#pragma once
// Fake command servers of the service on a loopback HTTP server: the service
// terminal and the user centre. They read every command's envelope ("commandtype",
// "origin", and "extend" deciphered with the configured key: token, 14-digit local
// time, number, blank padding), record what they found, and answer from a table
// of commands. The envelope is read and the fields are checked by the stand-in
// service's own reader and field rules (tools/service/wire): a command whose
// envelope is unsound, or that lacks a field the service reads, is answered as
// refused and its problems are recorded, so a client test fails visibly.
//
//   FakeServiceTerminal terminal;            // points kTerminalBaseURL(2) here
//   terminal.on("getnoticenum", {{"result", "1"}, {"count", "3"}});
//   ... run the client ...
//   auto command = terminal.lastCommand();
//   EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
//   EXPECT_EQ(command.extendToken, "tok");
//   EXPECT_EQ(command.field("classId"), "12");
#include "support/LoopbackHttpServer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ServiceCommand {
    std::string commandtype;
    // Every field: the query (uploads carry their envelope there), the form body and
    // the text parts of a multipart body.
    platform::FormFields fields;
    std::string extend; // as sent
    std::optional<std::string> extendToken; // deciphered token; nothing when it did not decipher
    std::string extendTime; // "yyyyMMddHHmmss"
    std::string extendNumber;
    std::vector<std::string> problems; // what is wrong with the envelope; empty when sound
    RecordedRequest request;
    // The server table entry whose address the command was sent to
    // (ServerConfig::kTerminalBaseURL2, say): each entry has an address of its own.
    int entry = -1;

    bool envelopeOk() const { return problems.empty(); }
    std::string describeProblems() const;
    std::string field(const std::string& name) const; // "" when absent
    bool hasField(const std::string& name) const;
    // The command's own fields: all but the envelope's "commandtype", "origin" and "extend".
    std::map<std::string, std::string> ownFields() const;
};

class FakeCommandServer {
public:
    using Handler = std::function<LoopbackReply(const ServiceCommand&)>;

    virtual ~FakeCommandServer();
    FakeCommandServer(const FakeCommandServer&) = delete;
    FakeCommandServer& operator=(const FakeCommandServer&) = delete;

    // Answers a command with a JSON object (status 200, "text/plain" as the service sends it).
    void on(const std::string& commandType, const platform::Json& reply);
    // Answers a command with any reply (status 500, HTML, cut JSON, silence...).
    void on(const std::string& commandType, Handler handler);
    // Every "extend" must carry this token (nothing = an absent token, "(null)").
    void expectToken(const std::optional<std::string>& token);
    // This command's "extend" must carry this token (overrides expectToken()).
    void expectToken(const std::string& commandType, const std::optional<std::string>& token);

    // The base address the configuration table's first entry points at; each
    // further entry points at a server of its own (another port, as the
    // deployment's second terminal address is), answered from the same table.
    std::string baseURL() const;
    // The server of the first entry.
    LoopbackHttpServer& http() { return server_; }

    std::vector<ServiceCommand> commands() const;
    std::vector<ServiceCommand> commands(const std::string& commandType) const;
    ServiceCommand lastCommand() const; // empty when none came
    size_t commandCount() const;
    // The problems of every command so far, each prefixed with its command type.
    std::vector<std::string> problems() const;
    void clear();

protected:
    // `basePath`: path of the base address; `commandPath`: where commands are posted.
    // The table entries are pointed at the server until it is destroyed.
    FakeCommandServer(
        std::string basePath, std::string commandPath, std::vector<int> entries, bool userCentre);

private:
    LoopbackReply handle(const RecordedRequest& request, int entry);
    ServiceCommand read(const RecordedRequest& request) const;

    std::string basePath_;
    std::vector<int> entries_;
    std::vector<std::string> previousEntries_;
    std::vector<std::string> addresses_; // what each entry was pointed at
    bool userCentre_;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::optional<std::optional<std::string>> expectedToken_;
    std::map<std::string, std::optional<std::string>> expectedTokens_;
    std::vector<ServiceCommand> commands_;
    // Last, so they stop (and no handler runs) before the members above go.
    LoopbackHttpServer server_;
    std::vector<std::unique_ptr<LoopbackHttpServer>> furtherServers_;
};

// The service terminal: commands posted to "<base>/terminal.do"; replies carry
// "result" and "desc". Points kTerminalBaseURL here and kTerminalBaseURL2 at
// its second server, so a command tells which address it went to.
class FakeServiceTerminal : public FakeCommandServer {
public:
    FakeServiceTerminal();
};

// The user centre: commands posted to "<base>/"; replies carry "ret" and "msg".
// A "token" field, when sent, must equal the token inside "extend". Points
// kUserCenterBaseURL here.
class FakeUserCenter : public FakeCommandServer {
public:
    FakeUserCenter();
};

} // namespace testsupport
