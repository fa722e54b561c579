#pragma once
// The chat server: its HTTP calls (sign-in, class groups with members, attachment
// uploads) and its web socket. A socket logs in with the chat token; a sent
// message is stored for every recipient and pushed at once to those online, the
// rest receive it when they next log in.
#include "server/ServiceContext.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace hs::service {

class ChatHub {
public:
    explicit ChatHub(ServiceContext& context) : context_(context) { }

    ServiceReply handle(const ServiceRequest& request);
    void received(const std::shared_ptr<WebSocketPeer>& peer, const std::string& text);
    void closed(const std::shared_ptr<WebSocketPeer>& peer);

private:
    platform::Json groups(long long userId);
    void deliverPending(long long userId);
    void send(const platform::Json& frame, long long senderId);

    ServiceContext& context_;
    std::mutex mutex_;
    std::map<WebSocketPeer*, long long> users_; // signed-in sockets
    std::map<long long, std::set<std::shared_ptr<WebSocketPeer>>> peers_;
};

} // namespace hs::service
