#pragma once
// The base of views and screens: the chain that touches travel up when a view
// does not handle them, and the first responder (the one text input at a time).
#include "platform/ui/Touch.h"

#include <memory>

namespace platform {

class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder();
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    // Unhandled touches go to the next responder.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Asks the current first responder to resign first.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static Responder* currentFirstResponder();

    // Alive as long as this object: callbacks that hold a plain pointer check it
    // (it works from constructors, where shared_from_this does not yet).
    std::weak_ptr<void> lifeToken() const { return life_; }

    // This object through its owning shared pointer (nullptr when not shared yet).
    template<class T>
    std::shared_ptr<T> sharedAs()
    {
        auto self = weak_from_this().lock();
        return std::dynamic_pointer_cast<T>(self);
    }

private:
    std::shared_ptr<int> life_;
};

} // namespace platform
