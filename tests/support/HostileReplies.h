#pragma once
// The hostile-reply sweep: every reply a client or screen reads is answered, in
// turn, in shapes no server should send, and the client or screen must survive
// each (no crash, no hang, no exception escaping a main-loop task; test programs
// fail a test on such an escape). The shapes of one good reply: its top level
// replaced by a list, a text, a number and null; then each field (members of
// objects at any depth, the first element of every list) replaced in turn by each
// JSON type it is not (object, list, text, number, boolean, null) and by a very
// long text.
//
//   testsupport::HostileReplySweep sweep;
//   sweep.command(terminal, "getmsglist", goodPage);      // a fake command server
//   sweep.route(http, "GET", "/list", goodList);           // a loopback route
//   sweep.on(community, "api/photos.get", goodPhotos);     // anything with on(name, Json)
//   sweep.run([&](const std::string& shape) {
//       ... open the screen, wait (bounded) until it settles, check its failure text ...
//   });
//
// For each reply point and each of its shapes, every other point answers its good
// reply; the scenario runs under a trace naming the point and the shape.
#include "platform/foundation/Json.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class FakeCommandServer;
class LoopbackHttpServer;

struct HostileReply {
    std::string shape; // "top level: list", "data/0/name: number"...
    platform::Json body;
};

// The hostile shapes of `good`, in a stable order.
std::vector<HostileReply> hostileReplies(const platform::Json& good);

// The sweep's very long text (64 KiB of mixed scripts, an emoji and markup).
const std::string& hostileLongText();

// Runs the main loop until no HTTP request is in flight and every reply has
// reached its callback (requests those callbacks start are waited for too, and
// the pictures they brought, decoded off the main loop), and what they posted
// has run. Fails, with the count still in flight, at the time-out: the main-loop
// waits' generous one, a backstop against a hang only (a loaded machine may
// take seconds for a round trip that takes milliseconds alone).
testing::AssertionResult settleRequests(double timeoutSeconds = MainLoopWait::kTimeout);

class HostileReplySweep {
public:
    using Answer = std::function<void(const platform::Json& body)>;
    using Scenario = std::function<void(const std::string& shape)>;

    // A command of a fake service terminal or user centre.
    HostileReplySweep& command(FakeCommandServer& server, const std::string& commandType, platform::Json good);
    // A route of a loopback server (status 200, "application/json").
    HostileReplySweep& route(
        LoopbackHttpServer& server, const std::string& method, const std::string& path, platform::Json good);
    // Any fake that answers by name with `on(name, Json)` (community, chat...).
    template<class Server>
    HostileReplySweep& on(Server& server, const std::string& name, platform::Json good)
    {
        return point(name, std::move(good), [&server, name](const platform::Json& body) { server.on(name, body); });
    }
    // A reply point of any kind: `answer` installs a body.
    HostileReplySweep& point(std::string name, platform::Json good, Answer answer);

    // Runs `scenario` once per shape of every point (good replies everywhere else),
    // and leaves every point answering its good reply. Returns the number of runs.
    size_t run(const Scenario& scenario) const;

private:
    struct Point {
        std::string name;
        platform::Json good;
        Answer answer;
    };
    std::vector<Point> points_;
};

} // namespace testsupport
