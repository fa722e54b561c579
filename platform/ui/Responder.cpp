/*
 * Passes touches along the responder chain and tracks one first responder for the whole program.
 * Each default touch handler calls the same handler on nextResponder(), so a touch climbs until an
 * override keeps it or the chain ends. Becoming first responder takes the current holder's consent
 * through its resignFirstResponder().
 */
#include "platform/ui/Responder.h"

namespace platform {

namespace {
Responder* firstResponder = nullptr;
// Set together with firstResponder from the holder's life_; once it expires, the plain pointer is
// treated as null.
std::weak_ptr<void> firstResponderLife;
} // namespace

Responder::Responder() : life_(std::make_shared<int>(0)) { }

Responder::~Responder()
{
    if (firstResponder == this)
        firstResponder = nullptr;
}

void Responder::touchesBegan(const Touch& t)
{
    if (auto* next = nextResponder())
        next->touchesBegan(t);
}

void Responder::touchesMoved(const Touch& t)
{
    if (auto* next = nextResponder())
        next->touchesMoved(t);
}

void Responder::touchesEnded(const Touch& t)
{
    if (auto* next = nextResponder())
        next->touchesEnded(t);
}

void Responder::touchesCancelled(const Touch& t)
{
    if (auto* next = nextResponder())
        next->touchesCancelled(t);
}

Responder* Responder::currentFirstResponder()
{
    if (firstResponder && firstResponderLife.expired())
        firstResponder = nullptr;
    return firstResponder;
}

bool Responder::isFirstResponder() const
{
    return currentFirstResponder() == this;
}

bool Responder::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    Responder* current = currentFirstResponder();
    if (current == this)
        return true;
    // A refusal leaves the old holder in place.
    if (current && !current->resignFirstResponder())
        return false;
    firstResponder = this;
    firstResponderLife = life_;
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!canResignFirstResponder())
        return false;
    // Resigning without being the holder still returns true but leaves the actual holder
    // untouched.
    if (currentFirstResponder() == this) {
        firstResponder = nullptr;
        firstResponderLife.reset();
    }
    return true;
}

} // namespace platform
