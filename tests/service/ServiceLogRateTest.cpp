// Console lines that anyone outside can cause at will are kept to a rate, and
// the next line written tells how many were left out.
#include "ServiceFixture.h"

#include <mutex>

using namespace hs;

namespace {

TEST(LineRateTest, KeepsFiveLinesOfAKindInTenSecondsAndCountsTheRest)
{
    service::LineRate rate;
    int written = 0;
    for (int i = 0; i < 100; ++i)
        written += !rate.pass("chat sign-in", "refused " + std::to_string(i), 1000 + i * 0.01).empty();
    EXPECT_EQ(written, service::LineRate::kLinesPerWindow);
    EXPECT_EQ(rate.pass("envelope", "another kind", 1001), "another kind") << "kinds are counted apart";
    EXPECT_EQ(rate.pass("chat sign-in", "refused later", 1011), "(95 more of this kind not written) refused later");
    EXPECT_EQ(rate.pass("chat sign-in", "and then", 1011.5), "and then") << "the count was told once";
    EXPECT_EQ(rate.pass("chat sign-in", "a clock set back", 900), "a clock set back");
}

class ServiceLogRateTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        service_->context().logSink = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    size_t lineCount()
    {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Chat sign-ins without the user's session, one after another: each is
// refused, and the console gets a few lines, not one each.
TEST_F(ServiceLogRateTest, RefusedChatSignInsWriteAFewLines)
{
    constexpr int kRefusals = 60;
    for (int i = 0; i < kRefusals; ++i)
        ASSERT_EQ(chatSignIn("2001", "not-a-session"), "");
    EXPECT_GE(lineCount(), 1u);
    // At most five a window of ten seconds: sixty refusals would take a minute to fill twelve windows.
    EXPECT_LT(lineCount(), static_cast<size_t>(kRefusals / 5));
}

} // namespace
