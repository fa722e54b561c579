// The service as its own program with a budget everyone draws on held by
// hostile holders: the bodies' bytes by bodies still coming (from four
// addresses, or one user's from four), the spool by films still coming, the
// slow requests' workers by sign-ins sent as fast as they are answered.
// Another user's sign-ins, reads and uploads are still answered, and a holder
// made to give room up is refused with a 503.
#include "ConnectionHolders.h"
#include "ServiceProgramFixture.h"

#include "core/QLNEncrypt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

constexpr size_t kSharedMiB = 1024 * 1024;

// Requests whose bodies are sent all but their last bytes at once, then a byte
// every two seconds, so they are held and never end; a holder whose request is
// answered (made to give its room up, or refused) or closed opens again.
class HeldBodies : public ConnectionHolders {
public:
    HeldBodies()
        : ConnectionHolders([](PeerConnection& connection, int turn) {
            const bool alive = connection.drain();
            if (!alive || !connection.takeAnswer().empty())
                return false;
            if (turn % 8 == 0)
                connection.put("a");
            return true;
        })
    {
    }
};

// A form body of 8 MiB (the most a body may be) held all but its last 32 bytes.
std::string heldForm()
{
    constexpr size_t kLength = 8 * kSharedMiB;
    return "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\nContent-Length: "
        + std::to_string(kLength) + "\r\n\r\na=" + std::string(kLength - 34, 'a');
}

const std::string kFilmPartHead = "--b0undary\r\nContent-Disposition: form-data; name=\"work_file\"; "
                                  "filename=\"film.mov\"\r\nContent-Type: video/quicktime\r\n\r\n";
const std::string kFilmTail = "\r\n--b0undary--\r\n";

class ServiceSharedBudgetsTest : public ServiceProgramFixture {
protected:
    void SetUp() override
    {
        ServiceProgramFixture::SetUp();
        event_ = std::to_string(count("SELECT MIN(id) FROM act_events"));
    }

    // The address of a work upload of the activity's first event, signed with `token`.
    std::string workPath(const std::string& token) const
    {
        const auto path = ServiceEnvelope::multipartPath(
            "postwork", {{"event_id", event_}, {"work_name", "运动会"}, {"work_type", "1"}}, token);
        return path ? "/rariro/terminal/" + *path : std::string();
    }
    // A whole work upload of a film of `bytes`, signed with `token`.
    std::string filmUpload(const std::string& token, size_t bytes)
    {
        std::string film("\0\0\0\x18"
                         "ftypmp42",
            12);
        film.resize(bytes, 'f');
        return uploadHead(workPath(token), kFilmPartHead.size() + film.size() + kFilmTail.size()) + kFilmPartHead
            + film + kFilmTail;
    }
    // Whether a work upload from `from` was taken.
    bool filmTaken(const std::string& token, size_t bytes, const std::string& from)
    {
        const std::string answer = rawExchange(program_->terminalPort(), filmUpload(token, bytes), from);
        return platform::jsonText(Json::parse(bodyOf(answer), nullptr, false), "desc") == "上传成功";
    }
    // Another user's work from an address of its own: `rounds` of a sign-in, a
    // read and an upload of a film of `filmBytes`; what was answered of each.
    struct Answered {
        int signIns = 0, reads = 0, uploads = 0;
    };
    Answered anotherUsersWork(int rounds, size_t filmBytes)
    {
        Answered answered;
        for (int round = 0; round < rounds; ++round) {
            const std::string session = signIn("parent02");
            answered.signIns += !session.empty();
            PeerConnection read("127.0.0.9", program_->terminalPort());
            answered.reads += read.put(signedRead(session))
                && platform::jsonInt(Json::parse(bodyOf(read.answer()), nullptr, false), "result") == 1;
            answered.uploads += !session.empty() && filmTaken(session, filmBytes, "127.0.0.9");
        }
        return answered;
    }

    std::string event_; // the seed's first event, of the work uploads
};

const char* const kHostileAddresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};

// Bodies still coming hold the whole of the bodies' budget (64 MiB), two of
// 8 MiB from each of four addresses: from addresses that proved nobody, or from
// one user who proved itself on each (that user holds only its own share, the
// bodies beyond it refused at their heads). Another user's sign-ins, reads and
// uploads of 2 MiB are all answered, their room made by held anonymous bodies
// refused, or left by the user's share.
TEST_F(ServiceSharedBudgetsTest, BodiesHeldAtTheBudgetYieldToAnotherUsersRequests)
{
    for (const bool oneUser : {false, true}) {
        SCOPED_TRACE(oneUser ? "one user's bodies" : "anonymous bodies");
        ServiceProgram& program = startProgram(oneUser ? "bodies-of-a-user" : "bodies-of-addresses");
        ASSERT_TRUE(program.running());
        HeldBodies holders;
        std::function<std::string()> proof;
        if (oneUser) {
            const std::string token = signIn("teacher01");
            ASSERT_FALSE(token.empty());
            proof = [token] { return signedRead(token); };
        }
        for (const char* from : kHostileAddresses)
            for (int i = 0; i < 2; ++i) {
                const bool held = holders.add(from, program.terminalPort(), heldForm, proof);
                if (!oneUser) {
                    ASSERT_TRUE(held) << from;
                }
            }
        holders.start();

        const Answered answered = anotherUsersWork(4, 2 * kSharedMiB);
        EXPECT_EQ(answered.signIns, 4);
        EXPECT_EQ(answered.reads, 4);
        EXPECT_EQ(answered.uploads, 4);
        EXPECT_GE(holders.givenUpOnceAny(), 1) << "no held body gave its room up";
        holders.stop();
        EXPECT_TRUE(program.alive());
    }
}

// Films still coming hold the spool (505 of its 512 MiB): two anonymous ones
// (their share's most) and three users' (each user's most). Another user's
// films are taken, their room made by a held film refused.
TEST_F(ServiceSharedBudgetsTest, FilmsHeldAtTheSpoolYieldToAnotherUsersFilm)
{
    ServiceProgram& program = startProgram("films-at-the-spool");
    ASSERT_TRUE(program.running());
    // A film of 101 MiB announced, its first MiB sent.
    const auto heldFilm = [](const std::string& path) {
        return uploadHead(path, 101 * kSharedMiB) + kFilmPartHead + std::string(kSharedMiB, 'f');
    };
    const int terminal = program.terminalPort();
    HeldBodies holders;
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
        ASSERT_TRUE(holders.add(from, terminal, [&] { return heldFilm("/rariro/terminal/terminal.do"); })) << from;
    const std::pair<const char*, const char*> users[]
        = {{"teacher01", "127.0.0.4"}, {"parent01", "127.0.0.5"}, {"parent03", "127.0.0.6"}};
    for (const auto& [login, from] : users) {
        const std::string token = signIn(login);
        ASSERT_FALSE(token.empty()) << login;
        ASSERT_TRUE(holders.add(from, terminal, [this, heldFilm, token] { return heldFilm(workPath(token)); }))
            << login;
    }
    holders.start();

    const std::string parent = signIn("parent02");
    ASSERT_FALSE(parent.empty());
    int taken = 0;
    for (int i = 0; i < 3; ++i)
        taken += filmTaken(parent, 9 * kSharedMiB, "127.0.0.9");
    EXPECT_EQ(taken, 3);
    EXPECT_GE(holders.givenUpOnceAny(), 1) << "no held film gave its room up";
    holders.stop();
    EXPECT_TRUE(program.alive());
}

// Sign-ins (each hashing a password on the two workers) sent from one address
// on 48 connections, each again as soon as it is answered, keep the workers'
// queue full. Another user's sign-in waits for the turn of its own address,
// not behind the whole queue: while it waits, a few of the others are
// answered, never the queue. What was answered while it waited is judged by
// when each answer reached the test's side (the kernel's stamp), not by when
// the test got round to reading it, so a slow reader counts nothing extra.
TEST_F(ServiceSharedBudgetsTest, SignInsQueuedByOneAddressLeaveAnotherUsersSignInItsTurn)
{
    ServiceProgram& program = startProgram("sign-ins-queued");
    ASSERT_TRUE(program.running());
    const auto signInRequest = [](const std::string& login) {
        return formRequest("/rariro/terminal/terminal.do",
            *ServiceEnvelope::terminalFields("login2",
                {{"username", login}, {"password", QLNEncrypt::QLNmd5("123456")}, {"classid", "0"},
                    {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
                ""));
    };
    using Clock = std::chrono::system_clock;
    constexpr int kQueued = 48;
    std::vector<std::unique_ptr<PeerConnection>> queued;
    for (int i = 0; i < kQueued; ++i) {
        queued.push_back(std::make_unique<PeerConnection>("127.0.0.2", program.terminalPort()));
        queued.back()->stampArrivals();
        ASSERT_TRUE(queued.back()->put(signInRequest("teacher01")));
    }
    std::vector<Clock::time_point> arrivals; // of the queue's answers, read once the pump has ended
    std::atomic<long> answered{0};
    std::atomic<bool> stopping{false};
    std::thread pump([&] {
        std::vector<pollfd> polled;
        for (const auto& connection : queued)
            polled.push_back({connection->fd(), POLLIN, 0});
        // Bounded: ten minutes of waits at most; once stopping, what has arrived is still read.
        for (int wait = 0; wait < 6000; ++wait) {
            const bool last = stopping;
            if (::poll(polled.data(), polled.size(), last ? 0 : 100) > 0) {
                for (size_t i = 0; i < polled.size(); ++i) {
                    if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    if (!queued[i]->drain())
                        polled[i].fd = -1;
                    while (!queued[i]->takeAnswer().empty()) {
                        ++answered;
                        arrivals.push_back(queued[i]->lastArrival());
                        if (!last)
                            queued[i]->put(signInRequest("teacher01"));
                    }
                }
            }
            if (last)
                break;
        }
    });
    // Every connection's sign-in has come once as many have been answered (each asked again at once).
    for (int wait = 0; wait < 3000 && answered < kQueued && program.alive(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    constexpr int kRounds = 6;
    int signedIn = 0;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> waits; // from its request sent to its answer
    for (int round = 0; round < kRounds; ++round) {
        PeerConnection own("127.0.0.9", program.terminalPort(), 600);
        own.stampArrivals();
        if (!own.put(signInRequest("parent02")))
            continue;
        const Clock::time_point sent = Clock::now();
        const Json reply = Json::parse(bodyOf(own.answer()), nullptr, false);
        if (platform::jsonInt(reply, "result") != 1)
            continue;
        ++signedIn;
        waits.emplace_back(sent, own.lastArrival());
    }
    stopping = true;
    pump.join();
    EXPECT_EQ(signedIn, kRounds);
    long mostAnsweredMeanwhile = 0;
    for (const auto& [sent, answer] : waits)
        mostAnsweredMeanwhile = std::max<long>(mostAnsweredMeanwhile,
            std::count_if(
                arrivals.begin(), arrivals.end(), [&](auto at) { return at > sent && at < answer; }));
    // Its turn comes after the two sign-ins under way and the other address's
    // next one: a few, with room for those the service was writing as it read it.
    EXPECT_LT(mostAnsweredMeanwhile, kQueued / 4) << "another user's sign-in waited behind the queue";
    RecordProperty("most_answered_meanwhile", static_cast<int>(mostAnsweredMeanwhile));
    EXPECT_TRUE(program.alive());
}

} // namespace
