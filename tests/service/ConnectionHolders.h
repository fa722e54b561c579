#pragma once
// Connections of the test's own that hold a place or a budget of the service
// until they are stopped. Each is opened, sending its proof first (a fresh
// signed request, when it has one) as an attacker would, then its head; a
// pump keeps every holder at it, a turn each quarter second, and opens again
// a holder the service gave up (closed, or answered what it held).
#include "ServiceProgramFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hs {

class ConnectionHolders {
public:
    // One turn of a holder (the pump's count of turns from 1): false once the
    // service has given the holder up.
    using Turn = std::function<bool(PeerConnection&, int turn)>;
    using Request = std::function<std::string()>;

    explicit ConnectionHolders(Turn turn)
        : turn_(std::move(turn))
    {
    }
    ~ConnectionHolders() { stop(); }
    ConnectionHolders(const ConnectionHolders&) = delete;
    ConnectionHolders& operator=(const ConnectionHolders&) = delete;

    // Opens a holder and waits for its proof's answer (a proved place) before it goes on.
    bool add(const std::string& from, int port, Request head, Request proof = nullptr)
    {
        Holder holder{from, port, std::move(head), std::move(proof), nullptr};
        const bool opened = open(holder);
        holders_.push_back(std::move(holder));
        return opened;
    }
    void start()
    {
        pump_ = std::thread([this] {
            // Bounded: a quarter second a turn, ten minutes at most.
            for (int turn = 1; turn <= 2400 && !stopping_; ++turn) {
                for (auto& holder : holders_) {
                    if (!turn_(*holder.connection, turn)) {
                        ++givenUp_;
                        open(holder);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });
    }
    void stop()
    {
        stopping_ = true;
        if (pump_.joinable())
            pump_.join();
    }
    // Waits for the service to give a holder up and that to reach the pump
    // (the newcomer's room is made first); far backstop of 30 seconds. How
    // many were given up.
    long givenUpOnceAny() const
    {
        for (int wait = 0; wait < 1500 && givenUp_ == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return givenUp_;
    }

private:
    struct Holder {
        std::string from;
        int port = 0;
        Request head; // the request's head and whatever of it comes at once
        Request proof; // a fresh signed request, or nothing
        std::unique_ptr<PeerConnection> connection;
    };

    static bool open(Holder& holder)
    {
        holder.connection = std::make_unique<PeerConnection>(holder.from, holder.port);
        if (holder.proof) {
            if (!holder.connection->put(holder.proof()))
                return false;
            const platform::Json answer
                = platform::Json::parse(ServiceFixture::bodyOf(holder.connection->answer()), nullptr, false);
            if (platform::jsonInt(answer, "result") != 1 && platform::jsonInt(answer, "ret") != 1)
                return false;
        }
        return holder.connection->put(holder.head());
    }

    Turn turn_;
    std::vector<Holder> holders_;
    std::thread pump_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> givenUp_{0};
};

} // namespace hs
