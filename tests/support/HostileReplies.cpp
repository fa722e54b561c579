/*
 * Turns one well-formed reply into a list of malformed ones and drives a test scenario through
 * each of them. The variants come from a fixed set for the top level and a recursive walk that
 * changes a single field of a full copy at a time. A sweep holds named points, each with its good
 * body and a function that installs a body; a run installs the good bodies first, then swaps in
 * one point's variants and restores it before the next. The waiting helper alternates between
 * waiting for network and decoding to go quiet and running what that left on the main loop.
 */
#include "support/HostileReplies.h"

#include "support/FakeCommandServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <chrono>

namespace testsupport {

using platform::Json;

namespace {

// One stand-in of each JSON type. The number forms catch index and range faults
// (-1) and conversions of doubles no integer holds (1e300).
struct HostileValue {
    const char* name;
    Json value;
};

const std::vector<HostileValue>& hostileValues()
{
    static const std::vector<HostileValue> values = {
        {"object", Json {{"0", 0}}},
        {"list", Json::array({0, "0", Json::object()})},
        {"text", "hostile"},
        {"number", -1},
        {"huge number", 1e300},
        {"boolean", true},
        {"null", nullptr},
    };
    return values;
}

// Whether `value` already is of the type `stand_in` stands for.
bool hostileSameType(const Json& value, const Json& standIn)
{
    if (value.is_number() && standIn.is_number())
        return false; // every number form is tried
    return value.type() == standIn.type();
}

// `node` is the part of `good` found at `at`. For {"data":[{"name":"a"}]} the fields data, data/0
// and data/0/name each give six other types and the long text, 21 shapes in all; a number field
// gives eight, since both number forms apply.
void hostileFieldShapes(
    const Json& good, const Json& node, const Json::json_pointer& at, std::vector<HostileReply>& out)
{
    auto replaced = [&](const Json::json_pointer& field, const Json& value, const std::string& name) {
        // Each shape starts from a fresh copy, so one field differs from the good reply and the
        // rest stays valid.
        Json body = good;
        body[field] = value;
        // The pointer's text begins with '/', which substr(1) drops. The root pointer, whose text
        // is empty, must not come here; sweepField is given pointers of at least one step.
        out.push_back({field.to_string().substr(1) + ": " + name, std::move(body)});
    };
    auto sweepField = [&](const Json::json_pointer& field, const Json& value) {
        for (const auto& standIn : hostileValues())
            if (!hostileSameType(value, standIn.value))
                replaced(field, standIn.value, standIn.name);
        replaced(field, hostileLongText(), "long text");
        // The walk goes on into the original value, so inner fields are swept with their parents
        // intact.
        hostileFieldShapes(good, value, field, out);
    };
    if (node.is_object()) {
        for (const auto& [key, value] : node.items())
            sweepField(at / key, value);
    } else if (node.is_array() && !node.empty()) {
        // The first element stands for the whole list; an empty list has nothing below it to
        // replace.
        sweepField(at / std::size_t {0}, node.front());
    }
}

} // namespace

const std::string& hostileLongText()
{
    static const std::string text = [] {
        const std::string piece = "长文本 long text <b>&amp;</b> \"quoted\" [微笑] 😀 \\n 0123456789 ";
        std::string out;
        // Whole pieces are added, so the text ends a little past 64 KiB and no UTF-8 character is
        // split.
        while (out.size() < 64 * 1024)
            out += piece;
        return out;
    }();
    return text;
}

testing::AssertionResult settleRequests(double timeoutSeconds)
{
    // A request is counted from its start until its reply reached the main loop,
    // and a picture it brought until it was decoded (off the main loop) and handed over.
    auto idle = [] { return platform::NetworkActivity::count() == 0 && platform::Image::backgroundDecodes() == 0; };
    auto inFlight = [] {
        return std::to_string(platform::NetworkActivity::count()) + " requests in flight, "
            + std::to_string(platform::Image::backgroundDecodes()) + " pictures decoding";
    };
    // One deadline covers all rounds: if the first takes 4 s of 10, the next has 6 left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        const double left
            = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return testing::AssertionFailure()
                << "waited " << timeoutSeconds << " s for every request to end; saw " << inFlight();
        if (auto settled = MainLoopWait::until("every request to end", idle, inFlight, left); !settled)
            return settled;
        // Tasks posted by the callbacks may start new requests, so idleness is checked again after
        // they ran; if it no longer holds, another round begins.
        platform::RunLoop::main().runUntilIdle();
        if (idle())
            return testing::AssertionSuccess();
    }
}

std::vector<HostileReply> hostileReplies(const Json& good)
{
    std::vector<HostileReply> out = {
        {"top level: list", Json::array({good})},
        {"top level: empty list", Json::array()},
        {"top level: text", "hostile"},
        {"top level: number", 0},
        {"top level: null", nullptr},
    };
    // The empty pointer addresses the whole reply. A good reply that is a bare text or number adds
    // no field shapes, leaving the five above.
    hostileFieldShapes(good, good, Json::json_pointer(), out);
    return out;
}

HostileReplySweep& HostileReplySweep::command(FakeCommandServer& server, const std::string& commandType, Json good)
{
    // The server is held by reference and must outlive the runs; the command's name is copied.
    return point(commandType, std::move(good),
        [&server, commandType](const Json& body) { server.on(commandType, body); });
}

HostileReplySweep& HostileReplySweep::route(
    LoopbackHttpServer& server, const std::string& method, const std::string& path, Json good)
{
    // Each body installed adds one more route to the server, where the newest match wins, so the
    // earlier ones stay but no longer answer.
    return point(method + " " + path, std::move(good), [&server, method, path](const Json& body) {
        server.route(method, path, [body](const RecordedRequest&) { return LoopbackReply::json(body); });
    });
}

HostileReplySweep& HostileReplySweep::point(std::string name, Json good, Answer answer)
{
    points_.push_back({std::move(name), std::move(good), std::move(answer)});
    return *this;
}

size_t HostileReplySweep::run(const Scenario& scenario) const
{
    size_t runs = 0;
    // All points are made good before the first scenario, because a scenario may read several of
    // them.
    for (const auto& point : points_)
        point.answer(point.good);
    for (const auto& point : points_) {
        for (const auto& hostile : hostileReplies(point.good)) {
            const std::string shape = point.name + " — " + hostile.shape;
            SCOPED_TRACE(shape);
            point.answer(hostile.body);
            scenario(shape);
            ++runs;
            // A fatal failure leaves both loops, but the point gets its good reply back in
            // between. The failed run is counted too.
            if (testing::Test::HasFatalFailure())
                break;
        }
        point.answer(point.good);
        if (testing::Test::HasFatalFailure())
            break;
    }
    return runs;
}

} // namespace testsupport
