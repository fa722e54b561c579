/*
 * Prepares the state the discussion tests run in and the replies they are fed. The constructor
 * stores a token, the class and the user name and drops old drafts before a test body runs; the
 * destructor takes the token away. Replies are built from plain values and wrapped in the
 * terminal's envelope, and comment pages are chosen by the cursor in the request. A test registers
 * its replies, shows a screen and calls settle before it looks at the outcome.
 */
#include "DiscussionScreenTest.h"

#include "core/LoginerUtil.h"
#include "discussion/DiscussionComposer.h"
#include "platform/foundation/UserDefaults.h"
#include "support/HostileReplies.h"

#include <nlohmann/json.hpp>

using platform::Json;

DiscussionScreenTest::DiscussionScreenTest()
{
    hs::LoginerUtil::setSecret("accessToken", std::string("discussion-token"));
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("classid", "101");
    defaults.setString("CLASS_ID", "101");
    defaults.setString("userName", "王老师");
    hs::DiscussionComposer::forgetAllDrafts();
}

DiscussionScreenTest::~DiscussionScreenTest()
{
    hs::LoginerUtil::setSecret("accessToken", std::nullopt);
}

Json DiscussionScreenTest::post(const std::string& id, const std::string& message, const std::string& imgurl,
    const std::string& forwarded, const std::string& forwardedImgurl)
{
    return {{"id", id}, {"message", message}, {"imgurl", imgurl}, {"userName", "王老师"},
        {"time", "2014-05-06 10:20:30.0"}, {"org", "iPhone客户端"}, {"comment_count", "2"}, {"forward_count", "1"},
        {"userimage", ""}, {"o_id", forwarded}, {"o_username", "李家长"}, {"o_message", "原来的话[微笑]"},
        {"o_imgurl", forwardedImgurl}, {"o_time", "2014-05-05 09:00:00.0"}};
}

Json DiscussionScreenTest::page(const Json& items)
{
    return {{"result", 1}, {"desc", ""}, {"msglist", items}};
}

void DiscussionScreenTest::serveCommentPages(int newest, int oldest)
{
    const auto comment = [](int id) {
        return Json{{"comment_id", std::to_string(id)}, {"userName", "家长" + std::to_string(id)},
            {"text", "评论" + std::to_string(id)}, {"time", "2014-05-06 10:20:30"}};
    };
    // The bounds and the builder are captured by value, since the handler runs after this call has
    // returned.
    terminal.on("getdiscusscommentlist", [comment, newest, oldest](const testsupport::ServiceCommand& command) {
        Json items = Json::array();
        if (command.field("msgid") == "0")
            for (int id = newest; id >= oldest; --id)
                items.push_back(comment(id));
        else if (command.field("msgid") == std::to_string(oldest))
            items.push_back(comment(3));
        return testsupport::LoopbackReply::json(page(items));
    });
}

void DiscussionScreenTest::settle()
{
    // A failed assertion leaves just this function; the calling test runs on.
    ASSERT_TRUE(testsupport::settleRequests());
}
