#pragma once
// Named notifications delivered synchronously on the posting thread (the main
// thread in this program). An observer lives as long as its token; removing an
// observer while a notification is being delivered is safe.
#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    std::any object; // the payload object (a text, an image, a screen...) or empty
    Json userInfo; // null when none
    const void* sender = nullptr; // identity of the posting object, for filtered observers

    // The object as text when it is a std::string or const char*, else "".
    std::string objectText() const;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes `name` (empty = every name) from `sender` (nullptr = any sender).
    [[nodiscard]] ObserverToken addObserver(
        const std::string& name, Handler handler, const void* sender = nullptr);
    void post(
        const std::string& name, std::any object = {}, Json userInfo = nullptr, const void* sender = nullptr);
    void post(const Notification& notification);

    // Marks the observation of `token` as one that lasts as long as the
    // process (a singleton's, never destroyed): the tests do not count it
    // among what a case left behind.
    void keepForGood(const ObserverToken& token);

    // The observers now, in order of registration, each by its number, the
    // name it observes ("" for every name) and whether it is kept for good,
    // and one ended by its number as its token would end it: the tests judge,
    // and put back, what a case left.
    struct ObserverEntry {
        unsigned long id;
        std::string name;
        bool keptForGood;
    };
    std::vector<ObserverEntry> observers() const;
    void removeObserver(unsigned long id);

    NotificationCenter();
    ~NotificationCenter();

private:
    friend class ObserverToken;
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
