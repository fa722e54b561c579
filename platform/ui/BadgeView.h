#pragma once
// A rounded badge with a text: a pill of the badge colour, as wide as the text
// plus a margin (never wider than the view) and as high as the view, placed by
// the alignment. Chat rows show message times in one.
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class Label;

class BadgeView : public View {
public:
    static constexpr double kMargin = 8;

    BadgeView();
    explicit BadgeView(const Rect& frame);

    const std::string& text() const;
    void setText(const std::string& text);
    const Color& badgeColor() const { return badgeColor_; }
    void setBadgeColor(const Color& color);
    const Color& textColor() const;
    void setTextColor(const Color& color);
    const Font& font() const;
    void setFont(const Font& font);
    // Left, Center (the default) or Right.
    TextAlignment horizontalAlignment() const { return alignment_; }
    void setHorizontalAlignment(TextAlignment alignment);
    // The pill's frame in the view.
    Rect badgeRect() const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string displayText() const override { return text(); }

private:
    std::shared_ptr<Label> pill_;
    Color badgeColor_ = Color::redColor();
    TextAlignment alignment_ = TextAlignment::Center;
};

} // namespace platform
