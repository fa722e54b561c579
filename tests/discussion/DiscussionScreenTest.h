#pragma once
// The fixture of the discussion screens: a signed-in teacher of class 101,
// posts and comments as the terminal sends them, and waits for the requests
// a screen started.
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"

#include <string>

class DiscussionScreenTest : public ScreenTest {
protected:
    DiscussionScreenTest();
    ~DiscussionScreenTest() override;

    // One post of a "getdiscusslist" reply; a forward when `forwarded` is not "0".
    static platform::Json post(const std::string& id, const std::string& message, const std::string& imgurl = "",
        const std::string& forwarded = "0", const std::string& forwardedImgurl = "");
    static platform::Json page(const platform::Json& items);
    // "getdiscusscommentlist" answers comments `newest` down to `oldest` on the
    // first page, one more (id 3) after the cursor `oldest`, and nothing after that.
    void serveCommentPages(int newest, int oldest);
    // Runs the main loop until no request of a screen is in flight.
    static void settle();
};
