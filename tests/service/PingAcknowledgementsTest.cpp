// Which frames of a web socket count as read, driven with Pongs made up by the test.
#include "server/PingAcknowledgements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hs::service::PingAcknowledgements;

namespace {

// Three tracked frames written one after another (Pings "1", "2", "3"); what
// each sender has heard, in order.
struct TrackedFrames {
    PingAcknowledgements pings;
    std::vector<std::string> pingPayloads;
    std::vector<std::string> heard; // "<frame>:yes" or "<frame>:no"

    TrackedFrames()
    {
        for (int i = 0; i < 3; ++i)
            pingPayloads.push_back(pings.wrote([this, i](bool acknowledged) {
                heard.push_back(std::to_string(i) + (acknowledged ? ":yes" : ":no"));
            }));
    }
    static void tell(std::vector<PingAcknowledgements::Told> told, bool acknowledged)
    {
        for (auto& sender : told)
            sender(acknowledged);
    }
};

struct PongCase {
    const char* name;
    std::vector<std::string> pongs; // one after another, then the socket is cut
    std::vector<std::string> heard;
};

class PingAcknowledgementsCases : public testing::TestWithParam<PongCase> { };

TEST_P(PingAcknowledgementsCases, APongTellsTheFramesWrittenBeforeItsPingAndACutTheRest)
{
    TrackedFrames frames;
    for (const std::string& pong : GetParam().pongs)
        frames.tell(frames.pings.ponged(pong), true);
    frames.tell(frames.pings.cut(), false);
    EXPECT_EQ(frames.heard, GetParam().heard);
    EXPECT_EQ(frames.pings.outstanding(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pongs, PingAcknowledgementsCases,
    testing::Values(PongCase{"EachInTurn", {"1", "2", "3"}, {"0:yes", "1:yes", "2:yes"}},
        PongCase{"OneForTwo", {"2"}, {"0:yes", "1:yes", "2:no"}},
        PongCase{"NoneBeforeTheCut", {}, {"0:no", "1:no", "2:no"}},
        // Pongs that name no Ping written prove nothing: an idle ping's empty
        // one, words, a count not written yet, an answered one again, signs.
        PongCase{"ForeignPayloads", {"", "ping", "4", "18446744073709551617", "-1", "+1", "1 ", "0"},
            {"0:no", "1:no", "2:no"}},
        PongCase{"AnsweredAgain", {"2", "1", "2"}, {"0:yes", "1:yes", "2:no"}}),
    [](const testing::TestParamInfo<PongCase>& info) { return std::string(info.param.name); });

TEST(PingAcknowledgementsTest, ThePingsCountTheTrackedFramesWritten)
{
    TrackedFrames frames;
    EXPECT_EQ(frames.pingPayloads, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(frames.pings.outstanding(), 3u);
    frames.tell(frames.pings.ponged("2"), true);
    EXPECT_EQ(frames.pings.outstanding(), 1u);
    // Later frames go on counting from there.
    EXPECT_EQ(frames.pings.wrote([](bool) { }), "4");
    frames.tell(frames.pings.ponged("4"), true);
    EXPECT_EQ(frames.heard, (std::vector<std::string>{"0:yes", "1:yes", "2:yes"}));
}

} // namespace
