// The turns of slow requests once the service stops: a request read after the
// workers were joined is dropped at once. Kept, it held its connection, and
// through it the server, for good (the stopped service then reported them all
// as leaked).
#include "server/SlowTurns.h"

#include <gtest/gtest.h>

#include <memory>

using hs::service::SlowTurns;

TEST(SlowTurns, AJobPostedAfterTheJoinIsDroppedAndFreesWhatItHolds)
{
    SlowTurns turns(2);
    bool ran = false;
    turns.post("before", [&ran] { ran = true; });
    turns.join();
    EXPECT_TRUE(ran) << "what waited when the turns were joined runs";

    auto connection = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = connection;
    turns.post("after", [connection = std::move(connection)] { ++*connection; });
    EXPECT_TRUE(watched.expired());
}
