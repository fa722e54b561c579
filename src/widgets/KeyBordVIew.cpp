/*
 * Builds a chat input bar once, in the constructor, and passes its events on to a delegate. Field
 * events arrive through FieldDelegate and button events through the handlers registered as
 * targets; both end at the weakly held delegate, which is locked for each event, so an event with
 * no living delegate is dropped. The bar shows either the text field or the talk button in the
 * same place, and the talk button's hidden flag is the record of which one.
 */
#include "widgets/KeyBordVIew.h"

#include "core/StrethImage.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace hs {

// The toolbar answers its text field through this, so the field's weak
// delegate needs no pointer to the view itself.
class KeyBordVIew::FieldDelegate : public platform::TextFieldDelegate {
public:
    explicit FieldDelegate(KeyBordVIew* owner) : owner_(owner) { }
    // Cuts the way back to the view. The object is shared, so it may outlive the view, and owner_
    // would then dangle.
    void release() { owner_ = nullptr; }

    bool textFieldShouldBeginEditing(platform::TextField& field) override
    {
        // owner_ is null once the view is gone. The locked pointer keeps the delegate alive for
        // the length of the call.
        if (owner_)
            if (auto delegate = owner_->delegate())
                delegate->KeyBordViewTextFiledBegin(*owner_, field);
        return true;
    }
    bool textFieldShouldReturn(platform::TextField& field) override
    {
        // The return key puts the keyboard away and tells the delegate nothing;
        // KeyBordViewTextFiledReturn comes from sendText.
        field.resignFirstResponder();
        return true;
    }

private:
    KeyBordVIew* owner_;
};

KeyBordVIew::KeyBordVIew(const platform::Rect& frame) : View(frame)
{
    initialData();
}

KeyBordVIew::~KeyBordVIew()
{
    // Runs before the members are destroyed, so fieldDelegate_ is still there; initialData set it
    // during construction.
    fieldDelegate_->release();
}

std::shared_ptr<platform::Button> KeyBordVIew::buttonWith(const std::string& normal,
    const std::string& highlighted, void (KeyBordVIew::*action)(platform::Control&))
{
    auto button = std::make_shared<platform::Button>(platform::ButtonType::Custom);
    if (!normal.empty())
        button->setImage(platform::Image::named(normal), platform::ControlState::Normal);
    if (!highlighted.empty())
        button->setImage(platform::Image::named(highlighted), platform::ControlState::Highlighted);
    // The caller still has to give the button a frame; none is set here.
    button->addTarget(this, action, platform::ControlEvent::TouchUpInside);
    return button;
}

void KeyBordVIew::initialData()
{
    const platform::Rect b = bounds();
    // Heights follow the frame while horizontal places are fixed: with a height of 44 the field is
    // 35.2 high and runs from y 5 to 40.2.
    const double h = b.height();

    // Built for a background and a row of image buttons that the toolbar does not show.
    backImageView_ = std::make_shared<platform::ImageView>(b);
    backImageView_->setImage(StrethImage::strethImageWith("toolbar_bottom_bar.png"));
    voiceBtn_
        = buttonWith("chat_bottom_voice_nor.png", "chat_bottom_voice_press.png", &KeyBordVIew::voiceBtnPress);
    imageBtn_
        = buttonWith("chat_bottom_smile_nor.png", "chat_bottom_smile_press.png", &KeyBordVIew::imageBtnPress);
    addBtn_ = buttonWith("chat_bottom_up_nor.png", "chat_bottom_up_press.png", &KeyBordVIew::addBtnPress);
    const double centres[] = {30, 260, 300};
    // Paired by index with centres: voiceBtn_ at 30 with width 33 spans x 13.5 to 46.5.
    const std::shared_ptr<platform::Button>* unshown[] = {&voiceBtn_, &imageBtn_, &addBtn_};
    for (int i = 0; i < 3; ++i) {
        (*unshown[i])->setFrame(platform::Rect(0, 0, 33, 33));
        (*unshown[i])->setCenter({centres[i], h / 2});
    }

    // Kept in a member because the field holds its delegate weakly; a local one would be gone when
    // this method returns.
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    textField_ = std::make_shared<platform::TextField>(platform::Rect(8, 5, 233, h * 0.8));
    textField_->setBorderStyle(platform::TextBorderStyle::None);
    textField_->setFont(platform::Font("HelveticaNeue", 14));
    textField_->setPlaceholder(kPlaceholder);
    textField_->setReturnKeyType(platform::ReturnKeyType::Done);
    textField_->layer().borderWidth = 1;
    textField_->layer().borderColor = platform::Color::lightGray();
    textField_->layer().cornerRadius = 5;
    // A margin inside the drawn border, so the text does not touch it.
    textField_->setLeftView(std::make_shared<platform::View>(platform::Rect(0, 0, 6, h * 0.8)));
    textField_->setLeftViewMode(platform::TextFieldViewMode::Always);
    textField_->setDelegate(fieldDelegate_);
    addSubview(textField_);

    sendBtn_ = std::make_shared<platform::Button>(
        platform::Rect(250, 5, 65, h * 0.8), platform::ButtonType::Custom);
    sendBtn_->setTitle(kSendTitle);
    sendBtn_->setTitleColor(platform::Color::black());
    sendBtn_->titleLabel()->setFont(platform::Font::systemFont(14));
    sendBtn_->layer().borderWidth = 1;
    sendBtn_->layer().borderColor = platform::Color::redColor();
    sendBtn_->layer().cornerRadius = 5;
    sendBtn_->addTarget(this, &KeyBordVIew::sendText, platform::ControlEvent::TouchUpInside);
    addSubview(sendBtn_);

    // Empty names leave the button without pictures. buttonWith already ties speakBtnPress to the
    // lift, so only the touch-down action is added below.
    speakBtn_ = buttonWith("", "", &KeyBordVIew::speakBtnPress);
    speakBtn_->setTitle(kSpeakTitle);
    speakBtn_->setTitleColor(platform::Color::gray(), platform::ControlState::Normal);
    speakBtn_->setTitleColor(platform::Color::redColor(), platform::ControlState::Highlighted);
    speakBtn_->addTarget(this, &KeyBordVIew::touchDown, platform::ControlEvent::TouchDown);
    speakBtn_->setBackgroundColor(platform::Color::white());
    // Copies the field's frame, so the field must be built first; the two then swap without moving
    // anything else.
    speakBtn_->setFrame(textField_->frame());
    // Starts in text mode; voiceBtnPress reads this flag to choose the next mode.
    speakBtn_->setHidden(true);
    addSubview(speakBtn_);
}

void KeyBordVIew::voiceBtnPress(platform::Control& sender)
{
    auto* button = dynamic_cast<platform::Button*>(&sender);
    // A hidden talk button means text mode: the first press gives true, shows the button and hides
    // the field, and the next press gives false and reverses both.
    const bool toVoice = speakBtn_->isHidden();
    speakBtn_->setHidden(!toVoice);
    textField_->setHidden(toVoice);
    // The mode has changed by now, so a sender that is not a Button still toggles it and only the
    // pictures stay as they were.
    if (!button)
        return;
    const char* normal = toVoice ? "chat_bottom_keyboard_nor.png" : "chat_bottom_voice_nor.png";
    const char* pressed = toVoice ? "chat_bottom_keyboard_press.png" : "chat_bottom_voice_press.png";
    button->setImage(platform::Image::named(normal), platform::ControlState::Normal);
    button->setImage(platform::Image::named(pressed), platform::ControlState::Highlighted);
}

void KeyBordVIew::sendText()
{
    if (auto delegate = delegate_.lock())
        delegate->KeyBordViewTextFiledReturn(*this, *textField_);
}

void KeyBordVIew::touchDown()
{
    if (auto delegate = delegate_.lock())
        delegate->beginRecord();
}

void KeyBordVIew::speakBtnPress(platform::Control&)
{
    if (auto delegate = delegate_.lock())
        delegate->finishRecord();
}

} // namespace hs
