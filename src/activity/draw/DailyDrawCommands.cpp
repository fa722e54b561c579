/*
 * Sends four user-centre commands that take the same arguments and differ in the command name
 * alone. Each public method passes its name to send on one shared client, which reads the stored
 * token and makes the call. The reply comes back through done without a check of its content, so
 * the caller has to read its status.
 */
#include "activity/draw/DailyDrawCommands.h"

#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"

namespace hs {

namespace {

class DrawCentreClient : public ServiceHttpClient {
public:
    DrawCentreClient() : ServiceHttpClient(ServerConfig::kUserCenterBaseURL, "text/plain") { }

    DailyDrawCommands::Ptr send(const char* commandType, const std::string& dn, const std::string& userId,
        const std::string& flag, long long userType, DailyDrawCommands::Done done)
    {
        // The user-centre token goes inside "extend" and as "token".
        auto token = LoginerUtil::secretForKey("accessToken_net");
        // The request goes out in any case; the hide test runs when the reply arrives, so the
        // setting at that moment counts. An empty done is allowed and drops the reply.
        return call<platform::Json>(
            Command::userCenter(commandType,
                {{"dn", dn}, {"userId", userId}, {"flag", flag}, {"userType", std::to_string(userType)}},
                token, true),
            ResultCheck::None, [done = std::move(done)](ServiceResult<platform::Json> result) {
                // Review accounts see nothing of the draw.
                if (done && !LoginerUtil::isHideForAppstores())
                    done(std::move(result));
            });
    }
};

DrawCentreClient& drawCentre()
{
    // Made on first use, then shared by the four commands.
    static DrawCentreClient client;
    return client;
}

} // namespace

DailyDrawCommands::Ptr DailyDrawCommands::isMojingEnd(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    // The name sent lacks the g of the method's name; the string is what goes out, so it must not
    // be changed to match.
    return drawCentre().send("isMojinEnd", dn, userId, flag, userType, std::move(done));
}

DailyDrawCommands::Ptr DailyDrawCommands::getMoJinMenu(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return drawCentre().send("getMojinMenu", dn, userId, flag, userType, std::move(done));
}

DailyDrawCommands::Ptr DailyDrawCommands::moJinChouJiang(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return drawCentre().send("mojinChoujiang", dn, userId, flag, userType, std::move(done));
}

DailyDrawCommands::Ptr DailyDrawCommands::getMOjinLeftTimes(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    // One digit apart from the draw command above, so a slip here would send the draw itself.
    return drawCentre().send("mojinChoujiang2", dn, userId, flag, userType, std::move(done));
}

} // namespace hs
