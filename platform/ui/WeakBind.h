#pragma once
// The one way a control, bar button, notification observer or timer calls a
// method of a view or screen it does not own: the call runs only while the
// target lives (checked through its life token, so binding works from
// constructors too) and keeps the target alive for the length of the call.
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// A callable taking any arguments: passes them on to `method` when it takes
// them, drops them when it takes none.
template<class T, class Method>
auto bindWeak(T* target, Method method)
{
    static_assert(std::is_member_function_pointer_v<Method>);
    std::weak_ptr<void> life = target->lifeToken();
    return [target, method, life](auto&&... args) {
        auto alive = life.lock();
        if (!alive)
            return;
        auto keep = target->weak_from_this().lock();
        if constexpr (std::is_invocable_v<Method, T*, decltype(args)...>)
            (target->*method)(std::forward<decltype(args)>(args)...);
        else
            (target->*method)();
    };
}

// The same for any callable that may only run while `owner` lives.
template<class Owner, class F>
auto bindWeakCall(const Owner* owner, F call)
{
    std::weak_ptr<void> life = owner->lifeToken();
    return [life, call = std::move(call)](auto&&... args) mutable {
        if (auto alive = life.lock())
            call(std::forward<decltype(args)>(args)...);
    };
}

} // namespace platform
