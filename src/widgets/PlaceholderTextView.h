#pragma once
// A multi-line text view that shows a gray hint while it holds no text and
// nothing is being composed in it (a composition shows in the hint's place). It
// redraws on every text change of any text view, and when its text is set in
// code; the hint's setters only store, so a new hint shows at the next redraw.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace platform {
class Label;
struct Notification;
} // namespace platform

namespace hs {

class PlaceholderTextView : public platform::TextView {
public:
    PlaceholderTextView();
    explicit PlaceholderTextView(const platform::Rect& frame);

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& text) { placeholder_ = text; }
    const platform::Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const platform::Color& color) { placeholderColor_ = color; }

    void setText(const std::string& text) override;
    void textChanged(const platform::Notification&);
    // Redrawing lays the hint out again (or hides it).
    void setNeedsDisplay() override;

    // The label that draws the hint (hidden while there is text).
    std::shared_ptr<platform::Label> placeholderLabel() const { return label_; }

private:
    void drawPlaceholder();

    std::string placeholder_;
    platform::Color placeholderColor_ = platform::Color::lightGray();
    std::shared_ptr<platform::Label> label_;
    platform::ObserverToken textChanges_;
};

} // namespace hs
