// The replay store on its own: what a claim keeps, and where the room for a
// newcomer comes from once anonymous envelopes fill it.
#include "server/ReplayGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hs::service::ReplayGuard;

namespace {

std::string addressOf(int i)
{
    return "10.0.0." + std::to_string(i);
}

TEST(ReplayGuardTest, OnlyAKeptClaimStaysAndAPendingOneStopsTheSameEnvelope)
{
    ReplayGuard guard;
    {
        auto first = guard.claim("envelope", "10.0.0.1", true);
        EXPECT_EQ(first.use(), ReplayGuard::Use::First);
        EXPECT_EQ(guard.claim("envelope", "10.0.0.2", true).use(), ReplayGuard::Use::Replay)
            << "the same envelope while the first is under way";
    } // refused: given back
    EXPECT_EQ(guard.remembered(), 0u);
    EXPECT_EQ(guard.addresses(), 0u);

    // Claims under way count toward an address's share: answered together, they stay within it.
    {
        std::vector<ReplayGuard::Claim> underWay;
        for (size_t i = 0; i < ReplayGuard::kPerAddress; ++i)
            underWay.push_back(guard.claim("under way " + std::to_string(i), "10.0.0.3", true));
        EXPECT_EQ(guard.claim("one more", "10.0.0.3", true).use(), ReplayGuard::Use::Full);
        for (auto& claim : underWay)
            claim.keep();
        EXPECT_EQ(guard.rememberedFrom("10.0.0.3"), ReplayGuard::kPerAddress);
    }
    guard.forgetExpired(1e12);

    guard.claim("envelope", "10.0.0.1", true).keep();
    guard.claim("signed", "10.0.0.1", false).keep();
    EXPECT_EQ(guard.claim("envelope", "10.0.0.1", true).use(), ReplayGuard::Use::Replay);
    EXPECT_EQ(guard.remembered(), 2u);
    EXPECT_EQ(guard.rememberedFrom("10.0.0.1"), 1u) << "a signed-in user's is not the address's";

    guard.forgetExpired(1e12);
    EXPECT_EQ(guard.remembered(), 0u);
    EXPECT_EQ(guard.addresses(), 0u);
    EXPECT_EQ(guard.claim("envelope", "10.0.0.1", true).use(), ReplayGuard::Use::First);
}

// With every anonymous place taken, a newcomer's envelopes take the room of the
// largest holders, one at a time, until it holds as much as they do; an address
// at its own share lets its own oldest go, never refused.
TEST(ReplayGuardTest, AFullStoreMakesRoomForANewcomerFromItsLargestHolders)
{
    ReplayGuard guard;
    constexpr int kHolders = ReplayGuard::kAnonymous / ReplayGuard::kPerAddress;
    int envelope = 0;
    for (int holder = 0; holder < kHolders; ++holder)
        for (size_t i = 0; i < ReplayGuard::kPerAddress; ++i) {
            auto claim = guard.claim(std::to_string(envelope++), addressOf(holder), true);
            ASSERT_EQ(claim.use(), ReplayGuard::Use::First);
            claim.keep();
        }
    {
        auto more = guard.claim(std::to_string(envelope++), addressOf(0), true);
        EXPECT_EQ(more.use(), ReplayGuard::Use::First) << "an address at its share turns its own over";
        more.keep();
    }
    EXPECT_EQ(guard.rememberedFrom(addressOf(0)), ReplayGuard::kPerAddress);
    ASSERT_EQ(guard.remembered(), ReplayGuard::kAnonymous);

    const std::string newcomer = "10.0.1.1";
    for (int i = 0; i < kHolders * 2; ++i) {
        auto claim = guard.claim(std::to_string(envelope++), newcomer, true);
        ASSERT_EQ(claim.use(), ReplayGuard::Use::First) << "claim " << i;
        claim.keep();
    }
    EXPECT_EQ(guard.rememberedFrom(newcomer), size_t(kHolders * 2));
    EXPECT_EQ(guard.remembered(), ReplayGuard::kAnonymous);
    for (int holder = 0; holder < kHolders; ++holder)
        EXPECT_EQ(guard.rememberedFrom(addressOf(holder)), ReplayGuard::kPerAddress - 2)
            << "each of the largest gave the same";
}

// A signed-in user's envelopes are its own budget: beyond it that user, and
// nobody beside it, is refused; at the bound of all a user holding less takes
// the largest's oldest place, and the largest then refuses its own envelopes no
// later than the one it let go, so that one is still never taken twice.
TEST(ReplayGuardTest, AUserKeepsAtMostItsOwnBudgetAndTheBoundOfAllNeverLetsAReplayThrough)
{
    ReplayGuard guard;
    const auto timeOf = [](size_t i) { return std::to_string(20260101000000ULL + i); };
    for (size_t i = 0; i < ReplayGuard::kPerUser; ++i)
        guard.claim("reader " + std::to_string(i), "user:1", false, timeOf(i)).keep();
    EXPECT_EQ(guard.claim("reader more", "user:1", false).use(), ReplayGuard::Use::Full);
    EXPECT_EQ(guard.claim("neighbour", "user:2", false).use(), ReplayGuard::Use::First);
    EXPECT_EQ(guard.claim("anonymous", "10.0.0.1", true).use(), ReplayGuard::Use::First);
    EXPECT_EQ(guard.rememberedFor("user:1"), ReplayGuard::kPerUser);
    EXPECT_EQ(guard.keptBytes(), ReplayGuard::kPerUser * ReplayGuard::kEntryBytes)
        << "what the reader costs is its budget, in fixed-size entries";
    guard.forgetExpired(1e12);
    EXPECT_EQ(guard.remembered(), 0u);

    constexpr size_t kFull = ReplayGuard::kSignedIn / ReplayGuard::kPerUser;
    for (size_t user = 0; user < kFull; ++user)
        for (size_t i = 0; i < ReplayGuard::kPerUser; ++i)
            guard.claim(std::to_string(user) + " " + std::to_string(i), "user:" + std::to_string(user), false,
                     timeOf(i))
                .keep();
    ASSERT_EQ(guard.remembered(), ReplayGuard::kSignedIn);
    auto newcomer = guard.claim("newcomer", "user:new", false, timeOf(0));
    ASSERT_EQ(newcomer.use(), ReplayGuard::Use::First) << "a user holding less is served";
    newcomer.keep();
    EXPECT_EQ(guard.remembered(), ReplayGuard::kSignedIn);
    std::string largest;
    for (size_t user = 0; user < kFull; ++user)
        if (guard.rememberedFor("user:" + std::to_string(user)) < ReplayGuard::kPerUser)
            largest = std::to_string(user);
    ASSERT_FALSE(largest.empty());
    EXPECT_EQ(guard.claim(largest + " 0", "user:" + largest, false, timeOf(0)).use(), ReplayGuard::Use::Replay)
        << "the envelope it let go";
    EXPECT_EQ(guard.claim(largest + " later", "user:" + largest, false, timeOf(ReplayGuard::kPerUser)).use(),
        ReplayGuard::Use::Full)
        << "a later one is no replay: refused for the bound of all, which it holds no less of than the rest";
    guard.forgetExpired(1e12);
    EXPECT_EQ(guard.claim(largest + " 0", "user:" + largest, false, timeOf(0)).use(), ReplayGuard::Use::First)
        << "its floor goes once what it let go has expired";
}

} // namespace
