#pragma once
// The news screens' fixture: the screen-test fixture with a loopback news
// content server that the server table points at, answering topic pages and
// articles from what a test sets.
#include "core/ServerConfig.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"

#include <map>
#include <string>

class NewsScreenTest : public ScreenTest {
protected:
    NewsScreenTest();
    ~NewsScreenTest() override;

    // A page of `count` entries with ids from `first`.
    static platform::Json page(int count, int first = 1);
    // The requests of a path, by their "pages" (topic pages) or as they came.
    size_t requests(const std::string& path) const;
    // The last request of a path (empty when none came).
    testsupport::RecordedRequest lastRequest(const std::string& path) const;
    bool waitForRequests(const std::string& path, size_t count);
    // Taps the back button on the bar of the screen in front.
    bool tapBack(UiDriver& ui);

    // Topic pages by page number (the last one answers any later page).
    std::map<int, platform::Json> pages;
    platform::Json article;
    platform::Json offers;
    // Last, so that it stops before what its routes read goes.
    testsupport::LoopbackHttpServer news;
};
