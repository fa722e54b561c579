// Which frames of a connection count as acknowledged, driven with the kernel's
// counts of unacknowledged bytes made up by the test.
#include "server/AcknowledgementTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hs::service::AcknowledgementTracker;

namespace {

// Frames of the given sizes written one after another; what each sender has heard, in order.
struct TrackedFrames {
    AcknowledgementTracker tracker;
    std::vector<std::string> heard; // "<frame>:yes" or "<frame>:no"

    explicit TrackedFrames(const std::vector<std::uint64_t>& sizes)
    {
        for (size_t i = 0; i < sizes.size(); ++i)
            tracker.wrote(sizes[i], [this, i](bool acknowledged) {
                heard.push_back(std::to_string(i) + (acknowledged ? ":yes" : ":no"));
            });
    }
    void tell(std::vector<AcknowledgementTracker::Told> told, bool acknowledged)
    {
        for (auto& sender : told)
            sender(acknowledged);
    }
};

struct AcknowledgementCase {
    const char* name;
    std::vector<std::uint64_t> unacknowledged; // the kernel's answers, one after another
    std::vector<std::string> heard;
};

class AcknowledgementTrackerCases : public testing::TestWithParam<AcknowledgementCase> { };

// Frames of 100, 50 and 200 bytes end at 100, 150 and 350 of the count written.
TEST_P(AcknowledgementTrackerCases, AFrameIsAcknowledgedOnceItsLastByteIs)
{
    TrackedFrames frames({100, 50, 200});
    for (std::uint64_t unacknowledged : GetParam().unacknowledged)
        frames.tell(frames.tracker.acknowledged(unacknowledged), true);
    EXPECT_EQ(frames.heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Counts, AcknowledgementTrackerCases,
    testing::Values(AcknowledgementCase{"NothingAcknowledged", {350}, {}},
        AcknowledgementCase{"OneByteShortOfTheFirst", {251}, {}},
        AcknowledgementCase{"ExactlyTheFirst", {250}, {"0:yes"}},
        AcknowledgementCase{"PartOfTheSecond", {201}, {"0:yes"}},
        AcknowledgementCase{"AllAtOnce", {0}, {"0:yes", "1:yes", "2:yes"}},
        AcknowledgementCase{"StepByStep", {300, 200, 200, 0}, {"0:yes", "1:yes", "2:yes"}},
        // Bytes held that were never counted (written beside the frames) only delay.
        AcknowledgementCase{"MoreHeldThanCounted", {400}, {}}),
    [](const testing::TestParamInfo<AcknowledgementCase>& info) { return std::string(info.param.name); });

// At a cut, frames not acknowledged are told so, once, and none is kept.
TEST(AcknowledgementTrackerTest, ACutTellsTheOutstandingFramesTheyWereNotAcknowledged)
{
    TrackedFrames frames({100, 50, 200});
    frames.tell(frames.tracker.acknowledged(200), true);
    frames.tell(frames.tracker.cut(), false);
    EXPECT_EQ(frames.heard, (std::vector<std::string>{"0:yes", "1:yes", "2:no"}));
    EXPECT_FALSE(frames.tracker.outstanding());
    EXPECT_TRUE(frames.tracker.cut().empty());
    EXPECT_TRUE(frames.tracker.acknowledged(0).empty());
}

// Frames written after some were acknowledged end further along the count.
TEST(AcknowledgementTrackerTest, FramesWrittenLaterEndAfterWhatWasAcknowledged)
{
    TrackedFrames frames({100});
    frames.tell(frames.tracker.acknowledged(0), true);
    frames.tracker.wrote(40, [&frames](bool acknowledged) { frames.heard.push_back(acknowledged ? "late:yes" : "late:no"); });
    EXPECT_TRUE(frames.tracker.outstanding());
    frames.tell(frames.tracker.acknowledged(40), true);
    EXPECT_EQ(frames.heard, (std::vector<std::string>{"0:yes"}));
    frames.tell(frames.tracker.acknowledged(0), true);
    EXPECT_EQ(frames.heard, (std::vector<std::string>{"0:yes", "late:yes"}));
    EXPECT_FALSE(frames.tracker.outstanding());
}

} // namespace
