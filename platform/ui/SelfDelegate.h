#pragma once
// A view that is the delegate of its own parts (its text view, its scroll
// area) hands them a pointer to itself that expires as soon as the view
// begins to be destroyed, before the parts go, so no part can call into a
// half-destroyed owner. Declare it as the owner's last member.
#include <memory>

namespace platform {

class SelfDelegate {
public:
    template<class Interface, class Owner>
    std::weak_ptr<Interface> as(Owner* owner) const
    {
        return std::shared_ptr<Interface>(life_, static_cast<Interface*>(owner));
    }

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace platform
