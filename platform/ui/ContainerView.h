#pragma once
// A plain view whose layout is done by its owner (the navigation and tab
// controllers lay out their bars and content through it).
#include "platform/ui/View.h"

#include <functional>

namespace platform {

class ContainerView : public View {
public:
    using View::View;
    void setLayoutHandler(std::function<void(ContainerView&)> handler) { handler_ = std::move(handler); }
    void layoutSubviews() override
    {
        if (handler_)
            handler_(*this);
    }

private:
    std::function<void(ContainerView&)> handler_;
};

} // namespace platform
