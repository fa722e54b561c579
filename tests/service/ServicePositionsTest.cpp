// The positions server on the service's own program: the "sig" is made with the
// client's fixed key, which anyone holds, so a child's positions are answered
// only to a signed-in service session of the child's own parent.
#include "ServiceProgramFixture.h"

#include "core/CommunitySigning.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace hs;
using platform::Json;

namespace {

class ServicePositionsTest : public ServiceProgramFixture {
protected:
    // A positions call of `text` with `session` in its header ("" for none): the reply's JSON.
    Json positions(const std::string& path, const std::string& text, const std::string& session)
    {
        std::string request = "GET " + path
            + "?sig=" + platform::URLEncoding::escapeComponent(*CommunitySigning::positionSig(text))
            + " HTTP/1.1\r\nHost: x\r\n";
        if (!session.empty())
            request += std::string(CommunitySigning::kPositionSessionHeader) + ": " + session + "\r\n";
        PeerConnection connection("127.0.0.1", program_->portOf("kPositionBaseURL"));
        connection.put(request + "\r\n");
        return Json::parse(bodyOf(connection.answer()), nullptr, false);
    }
};

TEST_F(ServicePositionsTest, AChildsPositionsGoOnlyToItsOwnParentsSession)
{
    ASSERT_TRUE(startProgram("positions").running());
    // 陈家长 (parent03) has 陈小刚 (4003) and 陈小丽 (4004); 李小明家长 (parent01) has 李小明.
    const std::string own = signIn("parent03");
    const std::string another = signIn("parent01");
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(another.empty());
    const std::string today
        = platform::jsonText(positions("/api/getpositions", "陈家长", own)[0], "reportDate");
    ASSERT_EQ(today.size(), 19u) << "the own parent is answered its children's last positions";
    const std::string track = "158000004003|" + today.substr(0, 10) + "|20";
    struct Case {
        const char* what;
        std::string path, text, session;
        bool answered;
    };
    const Case cases[] = {
        {"own parent, last places", "/api/getpositions", "陈家长", own, true},
        {"own parent, a child's day", "/api/getchildpositions", track, own, true},
        {"no session, last places", "/api/getpositions", "陈家长", "", false},
        {"no session, a child's day", "/api/getchildpositions", track, "", false},
        {"a session never issued", "/api/getchildpositions", track, "forged-session", false},
        {"another parent, by the parent's name", "/api/getpositions", "陈家长", another, false},
        {"another parent, by the child's number", "/api/getchildpositions", track, another, false},
        {"another parent, own name", "/api/getpositions", "李小明家长", another, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json reply = positions(c.path, c.text, c.session);
        if (c.answered) {
            ASSERT_TRUE(reply.is_array()) << reply.dump();
            EXPECT_FALSE(reply.empty());
            for (const Json& position : reply)
                EXPECT_EQ(
                    platform::jsonText(position, "child_name").substr(0, 3), c.session == own ? "陈" : "李");
        } else {
            EXPECT_FALSE(reply.is_array()) << reply.dump();
            EXPECT_EQ(platform::jsonInt(reply, "result"), 0) << reply.dump();
        }
    }
}

// A flood of position requests whose "sig" does not decipher, with and without
// a session, at the program: nothing is written to its console per request (the
// cipher's lines go through the service's console, kept to its rate; the
// program here is quiet, so none at all).
TEST_F(ServicePositionsTest, AFloodOfPositionRequestsWritesNothingPerRequestToTheConsole)
{
    const std::string console = platform::AppPaths::makeTemporaryHome() + "/console.txt";
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO); // the program's standard error, as it starts
    const bool running = startProgram("positions-console").running();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    ASSERT_TRUE(running);
    const std::string session = signIn("parent03");
    ASSERT_FALSE(session.empty());
    constexpr int kRequests = 2000;
    PeerConnection connection("127.0.0.2", program_->portOf("kPositionBaseURL"));
    for (int i = 0; i < kRequests; ++i) {
        std::string request = "GET /api/getpositions?sig=" + std::string(i % 2 ? "zz" : "0123456789abcdef")
            + " HTTP/1.1\r\nHost: x\r\n";
        if (i % 3)
            request += std::string(CommunitySigning::kPositionSessionHeader) + ": " + session + "\r\n";
        ASSERT_TRUE(connection.put(request + "\r\n"));
        const Json reply = Json::parse(bodyOf(connection.answer()), nullptr, false);
        ASSERT_EQ(platform::jsonInt(reply, "result"), 0) << reply.dump();
    }
    stopProgram();
    std::ifstream in(console);
    size_t lines = 0;
    std::string first;
    for (std::string line; std::getline(in, line); ++lines)
        if (first.empty())
            first = line;
    EXPECT_LT(lines, 10u) << "the first: " << first;
}

} // namespace
