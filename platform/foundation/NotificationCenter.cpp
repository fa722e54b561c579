/*
 * Stores observers in a mutex-guarded list and delivers each post on the calling thread, in order
 * of registration. A post copies the matching handlers under the lock and runs them after
 * releasing it, so a handler may post, register or remove in turn. A registration returns a token
 * with a weak reference to the shared Impl and the observer's number. Ending the token removes the
 * entry, and does nothing once the center is gone.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

// any_cast matches the exact stored type and gives null for another, so each text type is tried in
// turn. A null const char* gives "".
std::string Notification::objectText() const
{
    if (const auto* text = std::any_cast<std::string>(&object))
        return *text;
    if (const auto* text = std::any_cast<const char*>(&object))
        return *text ? std::string(*text) : std::string();
    if (const auto* text = std::any_cast<std::string_view>(&object))
        return std::string(*text);
    return {};
}

struct NotificationCenter::Impl {
    struct Observer {
        unsigned long id;
        std::string name;
        // Compared as an address and not dereferenced; null accepts any sender.
        const void* sender;
        // Shared, so a post can finish running a handler whose entry is erased meanwhile.
        std::shared_ptr<NotificationCenter::Handler> handler;
        bool keptForGood = false;
    };
    std::mutex mutex;
    std::vector<Observer> observers; // in order of registration
    // Starts at 1 because 0 marks a token that observes nothing.
    unsigned long nextId = 1;

    void remove(unsigned long id)
    {
        std::shared_ptr<Handler> released;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(
                observers.begin(), observers.end(), [&](const Observer& o) { return o.id == id; });
            if (it == observers.end())
                return;
            released = std::move(it->handler);
            observers.erase(it);
        }
        // The handler's captures are released outside the lock (they may post or remove).
    }

    bool contains(unsigned long id)
    {
        std::lock_guard lock(mutex);
        return std::any_of(observers.begin(), observers.end(), [&](const Observer& o) { return o.id == id; });
    }
};

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) { }
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: tokens held by other singletons may end after static destruction.
    static auto* center = new NotificationCenter;
    return *center;
}

std::vector<NotificationCenter::ObserverEntry> NotificationCenter::observers() const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<ObserverEntry> entries;
    entries.reserve(impl_->observers.size());
    for (const auto& observer : impl_->observers)
        entries.push_back({observer.id, observer.name, observer.keptForGood});
    return entries;
}

void NotificationCenter::keepForGood(const ObserverToken& token)
{
    std::lock_guard lock(impl_->mutex);
    for (auto& observer : impl_->observers)
        if (observer.id == token.id_)
            observer.keptForGood = true;
}

void NotificationCenter::removeObserver(unsigned long id)
{
    impl_->remove(id);
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler, const void* sender)
{
    std::lock_guard lock(impl_->mutex);
    unsigned long id = impl_->nextId++;
    impl_->observers.push_back({id, name, sender, std::make_shared<Handler>(std::move(handler)), false});
    return ObserverToken(std::weak_ptr<void>(impl_), id);
}

void NotificationCenter::post(const std::string& name, std::any object, Json userInfo, const void* sender)
{
    Notification notification;
    notification.name = name;
    notification.object = std::move(object);
    notification.userInfo = std::move(userInfo);
    notification.sender = sender;
    post(notification);
}

void NotificationCenter::post(const Notification& notification)
{
    // Observers are chosen when the post begins; one removed meanwhile is skipped.
    std::vector<std::pair<unsigned long, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& o : impl_->observers) {
            if (!o.name.empty() && o.name != notification.name)
                continue;
            // An observer bound to a sender also skips posts that name no sender.
            if (o.sender && o.sender != notification.sender)
                continue;
            targets.emplace_back(o.id, o.handler);
        }
    }
    // From here on the loop uses this reference, as a handler may destroy the center itself.
    auto keepAlive = impl_;
    for (auto& [id, handler] : targets) {
        // Looked up again before each call, since an earlier handler in this loop may have ended a
        // later observation.
        if (!keepAlive->contains(id))
            continue;
        if (*handler)
            (*handler)(notification);
    }
}

ObserverToken::~ObserverToken()
{
    reset();
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(other.id_)
{
    // Without this the moved-from token's destructor would remove the observation just handed
    // over.
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        // Ends the observation held so far before taking over the other one.
        reset();
        center_ = std::move(other.center_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ObserverToken::reset()
{
    if (id_ == 0)
        return;
    unsigned long id = id_;
    // Cleared before the removal: releasing the handler's captures may reset this same token
    // again, which then returns at once.
    id_ = 0;
    // The lock fails when the center is gone, and there is nothing to remove. The cast restores
    // the type that the header hides behind void.
    if (auto center = std::static_pointer_cast<NotificationCenter::Impl>(center_.lock()))
        center->remove(id);
    center_.reset();
}

} // namespace platform
