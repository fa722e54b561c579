/*
 * Declares a control that keeps its titles, colours and images in maps keyed by state and shows
 * them through a label and an image view it owns. The "ForState" getters read one exact entry,
 * while the "current" ones resolve the control's present state with the fallback. Rect methods
 * compute positions from the current content and insets on each call.
 */
#pragma once
// A push button with a title, an image and a background image for each state
// (normal, highlighted, disabled, selected and their combinations). A state
// without its own value shows the normal one.
#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <optional>

namespace platform {

class ImageView;
class Label;

// The type chooses defaults: Custom falls back to a white title and the others to the tint, and
// System alone has a minimum fitting height of 30.
enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> withType(ButtonType type) { return std::make_shared<Button>(type); }

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state = ControlState::Normal);
    void setTitleColor(const Color& color, unsigned state = ControlState::Normal);
    void setTitleShadowColor(const Color& color, unsigned state = ControlState::Normal);
    void setImage(ImagePtr image, unsigned state = ControlState::Normal);
    void setBackgroundImage(ImagePtr image, unsigned state = ControlState::Normal);
    void setAttributedTitle(const AttributedString& title, unsigned state = ControlState::Normal);

    // The value set for exactly that state (nothing when not set).
    std::optional<std::string> titleForState(unsigned state) const;
    std::optional<Color> titleColorForState(unsigned state) const;
    ImagePtr imageForState(unsigned state) const;
    ImagePtr backgroundImageForState(unsigned state) const;

    // What the button shows in its current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::optional<Color> currentTitleShadowColor() const;
    ImagePtr currentImage() const;
    ImagePtr currentBackgroundImage() const;
    std::optional<AttributedString> currentAttributedTitle() const;

    // The font may be changed on the label directly, since measuring reads it from there. Text and
    // text colour set directly last only until the next syncContent(), which overwrites them.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& i)
    {
        // Insets affect positions only, so a new layout is enough and the content needn't be
        // resolved again.
        contentInsets_ = i;
        setNeedsLayout();
    }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& i)
    {
        titleInsets_ = i;
        setNeedsLayout();
    }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& i)
    {
        imageInsets_ = i;
        setNeedsLayout();
    }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool on) { showsTouchWhenHighlighted_ = on; }

    // Where the background, the image and the title go in the bounds.
    Rect backgroundRect() const { return bounds(); }
    Rect contentRect() const;
    Rect imageRect() const;
    Rect titleRect() const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string displayText() const override { return currentTitle(); }
    std::string describeProperties() const override;

protected:
    void stateChanged() override;

private:
    // The body is in Button.cpp, so the template can be used only from there. Returns null when
    // neither the state nor Normal has a value.
    template<class V>
    static const V* lookup(const std::map<unsigned, V>& values, unsigned state);
    // Every setter of a per-state value must end with this call, or the child views go on showing
    // the old content.
    void syncContent();
    Size titleSize() const;
    Size imageSize() const;

    ButtonType type_;
    // In these maps a missing key means "not set for that state"; it is not the same as an empty
    // value.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> titleShadowColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgroundImages_;
    std::map<unsigned, AttributedString> attributedTitles_;
    // Created in the constructor and not replaced later, so these two are never null.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

} // namespace platform
