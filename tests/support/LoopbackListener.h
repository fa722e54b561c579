#pragma once
// The listening half the loopback servers share: an acceptor on a free port of
// 127.0.0.1 and the I/O context it runs on, on a thread of its own.
// Boost.Asio comes with it: include it from the servers' sources only.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <thread>

namespace testsupport {

class LoopbackListener {
public:
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor{context};
    // Set on the I/O thread when stopping begins. Handlers that were already queued
    // then (a connection just accepted, a request just read) must start nothing new:
    // work started after the sockets were closed would keep the thread running or
    // keep a connection holding its server.
    bool stopped = false;

    // Binds to a free port of 127.0.0.1, listens and answers the port.
    int listen();
    // Runs the I/O context on its own thread (accept first, so it has work).
    void run();
    // On the I/O thread closes the acceptor and runs `closeRest`, which must
    // close every socket and timer with work pending; then waits until the
    // thread has run out of work.
    void stop(std::function<void()> closeRest);

private:
    std::thread thread_;
};

} // namespace testsupport
