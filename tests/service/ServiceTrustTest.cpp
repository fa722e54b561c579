// What a hostile client must not get from the stand-in service beyond the
// guards of ServiceGuardsTest: tokens read as another kind of owner, replays by
// another spelling of an envelope, the front's budgets held by idle clients,
// texts beyond their caps, uploads and messages beyond a user's quota, and an
// account locked by strangers.
#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/WallClock.h"
#include "server/ChatHub.h"
#include "support/MainLoopWait.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

using namespace hs;
using platform::Json;

namespace {

class ServiceTrustTest : public ServiceFixture {
protected:
    // A multipart POST of `fields` and one file part "fileupload" to a port; the whole answer.
    static std::string multipartPost(int port, const std::string& path, const platform::FormFields& fields,
        const std::string& fileName, const std::string& content)
    {
        std::string body;
        for (const auto& [name, value] : fields)
            body += "--b0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        body += "--b0undary\r\nContent-Disposition: form-data; name=\"fileupload\"; filename=\"" + fileName
            + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--b0undary--\r\n";
        return rawExchange(port,
            "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                "Content-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
};

TEST_F(ServiceTrustTest, APartnerGrantNamingAnInternetAccountIsNoServiceUsersToken)
{
    const Json login = userCentre("login",
        {{"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
    const std::string netToken = platform::jsonText(login["data"], "token");
    const std::string userId = platform::jsonText(login["data"], "userId");
    ASSERT_FALSE(netToken.empty()) << login.dump();
    const Json grant = userCentre("appGrant", {{"appId", "504"}, {"userId", userId}, {"api_ids", "1"}}, netToken);
    const std::string grantToken = platform::jsonText(grant, "token");
    ASSERT_FALSE(grantToken.empty()) << grant.dump();
    // The internet account that got it is numbered like the teacher (as the
    // two-thousandth registration was).
    service_->context().store.update("UPDATE tokens SET subject = 2001 WHERE token = ?", {grantToken});

    const std::string secret = ServerConfig::entry(ServerConfig::kPartnerClientSecret);
    const std::string signing = "equip=iosequipSoftware=1equipVersion=G28R18X6.8.2access_token=" + grantToken
        + "v=1.0" + secret;
    const Json user = call(ServerConfig::kPartnerBaseURL, "GET", "/api/account.getLoggedInUser",
        {{"equip", "ios"}, {"equipSoftware", "1"}, {"equipVersion", "G28R18X6.8.2"}, {"access_token", grantToken},
            {"sig", QLNEncrypt::QLNmd5(signing)}, {"v", "1.0"}});
    EXPECT_FALSE(user.contains("login_name")) << "the teacher's record went to a partner grant: " << user.dump();

    const long long files = count("SELECT COUNT(*) FROM community_netdisk WHERE owner_id = 2001");
    const std::string upload = multipartPost(service_->port("partner"), "/api/disk.uploaddiskfile",
        {{"access_token", grantToken}, {"folder_id", "1"}, {"user_id", "2001"}}, "planted.txt", "planted");
    EXPECT_NE(bodyOf(upload).find("\"result\":0"), std::string::npos) << bodyOf(upload);
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_netdisk WHERE owner_id = 2001"), files)
        << "a file was planted in the teacher's disk";

    // And the partner's own password grant (a service user's token) opens no sign-on page.
    const std::string partnerGrant = "/oauth/token?username=qln_parent01&password=123456&grant_type=password"
                                     "&scope=code&client_id="
        + ServerConfig::entry(ServerConfig::kPartnerClientId) + "&client_secret=" + secret;
    const std::string userToken
        = platform::jsonText(call(ServerConfig::kPartnerOAuthBaseURL, "POST", partnerGrant, {}), "access_token");
    ASSERT_FALSE(userToken.empty());
    const std::string openId = platform::jsonText(grant, "openid");
    const std::string page = rawExchange(service_->port("partner"),
        "GET /wap/yunling/sso.do?grant_type=receive_login&access_token=" + userToken + "&open_id=" + openId
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(page), 401);
}

} // namespace
