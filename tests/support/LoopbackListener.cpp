/*
 * Listens on a port the system picks, runs the I/O context on one thread, and shuts down by
 * posting the closing work there and joining. Callers listen, start an accept, run, then stop.
 */
#include "support/LoopbackListener.h"

#include "platform/foundation/LongLived.h"

#include <boost/asio/post.hpp>

namespace testsupport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

int LoopbackListener::listen()
{
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor.local_endpoint().port();
}

void LoopbackListener::run()
{
    thread_ = std::thread([this] {
        platform::LongLived::nameThread("hs-test-server");
        context.run();
    });
}

void LoopbackListener::stop(std::function<void()> closeRest)
{
    asio::post(context, [this, closeRest = std::move(closeRest)] {
        stopped = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        closeRest();
    });
    // Must not be reached from the I/O thread, which cannot join itself.
    thread_.join();
}

} // namespace testsupport
