#pragma once
// The one network thread: a libcurl multi handle that runs every HTTP transfer
// of the process. Used by HttpRequestOperation only.
#include <memory>

namespace platform {

class HttpRequestOperation;

class NetworkEngine {
public:
    static NetworkEngine& shared();

    // Starts the operation's transfer on the network thread.
    void add(std::shared_ptr<HttpRequestOperation> operation);
    // Drops the operation's transfer, if it is still running; it reports nothing.
    // Holding the operation until then keeps its address from being reused.
    void cancel(std::shared_ptr<HttpRequestOperation> operation);

    ~NetworkEngine();

private:
    NetworkEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
