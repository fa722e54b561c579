#pragma once
// The activities tab's screens against the fake terminal and user centre, with
// a loopback news server that lists the offers and a signed-in parent whose
// lucky-draw menu holds page "101".
#include "support/LoopbackHttpServer.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"

#include <atomic>
#include <string>

class ActivityTabFixture : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A notices reply of `count` notices numbered from 1 ("公告1" ...).
    static platform::Json noticesReply(int count, const std::string& result = "1");
    // A posters reply; an empty image text stands for a poster without picture.
    static platform::Json postersReply(const std::vector<std::string>& images);
    // The first `count` offers of a news reply.
    static platform::Json offersReply(int count);

    testsupport::LoopbackHttpServer news;
    std::atomic<int> offers{2};
};
