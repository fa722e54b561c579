/*
 * Checks the numbered table of server settings: its fixed texts, the addresses built from
 * deployment values, and the joining of a base address with a path. Entries can be read by index
 * or by name, and both ways must agree. Tests may overwrite entries, and since the table is global
 * the fixture resets it after each test.
 */
#include "core/ServerConfig.h"

#include "platform/foundation/Deployment.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

class ServerConfigTest : public testing::Test {
protected:
    void TearDown() override { ServerConfig::reset(); }
};

} // namespace

TEST_F(ServerConfigTest, FixedTextsAndSharedEntries)
{
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kClientVersionCode), "144800");
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kTerminalPath), "terminal.do");
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kRequestOrigin), "G28R18X6.8.2");
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kUserLoggedNotification), "userlogged");
    EXPECT_EQ(ServerConfig::entry(12), "/oauth/token");
    // Three indexes hold the same path, so a change to one of them has to be made to the others
    // too.
    EXPECT_EQ(ServerConfig::entry(12), ServerConfig::entry(22));
    EXPECT_EQ(ServerConfig::entry(12), ServerConfig::entry(27));
    // The user's icon address is cut just after the first "_yl" of this entry.
    EXPECT_NE(ServerConfig::entry(3).find("_yl"), std::string::npos);
}

TEST_F(ServerConfigTest, EveryEntryIsFilledAndNamed)
{
    for (int i = 0; i < ServerConfig::kEntryCount; ++i) {
        EXPECT_FALSE(ServerConfig::entry(i).empty()) << ServerConfig::name(i);
        // Going from index to name and back must return the same index, which also rules out two
        // entries sharing a name.
        EXPECT_EQ(ServerConfig::indexOf(ServerConfig::name(i)), i);
        EXPECT_EQ(ServerConfig::entry(ServerConfig::name(i)), ServerConfig::entry(i));
    }
    EXPECT_EQ(ServerConfig::kEntryCount, 34);
    EXPECT_EQ(ServerConfig::name(ServerConfig::kDiskUploadPath), "kDiskUploadPath");
    // An index just outside 0 to 33 or an unknown name gives an empty text instead of failing.
    EXPECT_EQ(ServerConfig::entry(-1), "");
    EXPECT_EQ(ServerConfig::entry(34), "");
    EXPECT_EQ(ServerConfig::entry("kNoSuchEntry"), "");
    EXPECT_EQ(ServerConfig::name(34), "");
}

TEST_F(ServerConfigTest, HostsAndCredentialsComeFromDeployment)
{
    const std::string host = platform::Deployment::value("TERMINAL_HOST");
    // With an empty host the addresses below would still match their expected texts, so the test
    // stops here first.
    ASSERT_FALSE(host.empty());
    // The entries share one host and differ in scheme, port and path; this one names no port.
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kTerminalBaseURL), "http://" + host + "/rariro/terminal");
    EXPECT_EQ(
        ServerConfig::entry(ServerConfig::kTerminalBaseURL2), "http://" + host + ":8867/rariro/terminal");
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kIMBaseURL), "http://" + host + ":8081");
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kIMWebSocketURL), "ws://" + host + ":8080/im");
    EXPECT_EQ(
        ServerConfig::entry(ServerConfig::kExtendDESKey), platform::Deployment::value("EXTEND_DES_KEY"));
    // DES takes its key from 8 bytes, so the deployed key must have exactly that length.
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kExtendDESKey).size(), 8u);
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kIMClientSecret).size(), 32u);
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kPartnerClientId).size(), 13u);
}

TEST_F(ServerConfigTest, ResolvesPathsLikeTheHttpClient)
{
    const std::string base = ServerConfig::entry(ServerConfig::kTerminalBaseURL);
    // The base entry ends without a slash, and the joining adds one.
    EXPECT_EQ(
        ServerConfig::url(ServerConfig::kTerminalBaseURL, ServerConfig::entry(ServerConfig::kTerminalPath)),
        base + "/terminal.do");

    struct Case {
        const char* base;
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"http://h/rariro/terminal", "terminal.do", "http://h/rariro/terminal/terminal.do"},
        {"http://h/rariro/terminal/", "terminal.do", "http://h/rariro/terminal/terminal.do"},
        {"http://h:8081", "api/login", "http://h:8081/api/login"},
        {"http://h/a/b", "/oauth/token", "http://h/oauth/token"},
        {"http://h", "/oauth/token", "http://h/oauth/token"},
        {"http://h/educloud_yl/api", "", "http://h/educloud_yl/api/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerConfig::resolve(c.base, c.path), c.url) << c.base << " + " << c.path;
}

TEST_F(ServerConfigTest, TestsRepointEntriesUntilReset)
{
    // The copy is taken before the change, so it can be compared after the reset.
    const std::string original = ServerConfig::entry(ServerConfig::kTerminalBaseURL);
    ServerConfig::setEntry(ServerConfig::kTerminalBaseURL, "http://127.0.0.1:40123/rariro/terminal");
    // An index outside the table is ignored and must not disturb the other entries.
    ServerConfig::setEntry(99, "ignored");
    // The address is built from the current entry, so requests made after setEntry go to the
    // replaced host.
    EXPECT_EQ(ServerConfig::url(ServerConfig::kTerminalBaseURL, "terminal.do"),
        "http://127.0.0.1:40123/rariro/terminal/terminal.do");
    ServerConfig::reset();
    EXPECT_EQ(ServerConfig::entry(ServerConfig::kTerminalBaseURL), original);
}

TEST_F(ServerConfigTest, DescriptionMasksCredentials)
{
    const std::string text = ServerConfig::describeMasked();
    for (int i = 0; i < ServerConfig::kEntryCount; ++i) {
        if (ServerConfig::isSecret(i)) {
            // Searches for the literal value of each secret entry. An empty value would be found
            // at once in any text, so this relies on the entries being filled, which another test
            // checks.
            EXPECT_EQ(text.find(ServerConfig::entry(i)), std::string::npos) << ServerConfig::name(i);
        }
    }
    EXPECT_TRUE(ServerConfig::isSecret(ServerConfig::kExtendDESKey));
    EXPECT_TRUE(ServerConfig::isSecret(ServerConfig::kCommunityClientSecret));
    EXPECT_FALSE(ServerConfig::isSecret(ServerConfig::kTerminalBaseURL));
    // Entries that are not secret must still appear in full, or a description that leaves out
    // everything would pass.
    EXPECT_NE(text.find(ServerConfig::entry(ServerConfig::kTerminalBaseURL)), std::string::npos);
}
