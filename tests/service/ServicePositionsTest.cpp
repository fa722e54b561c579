// The positions server on the service's own program: the "sig" is made with the
// client's fixed key, which anyone holds, so a child's positions are answered
// only to a signed-in service session of the child's own parent.
#include "ServiceProgramFixture.h"

#include "core/CommunitySigning.h"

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

} // namespace
