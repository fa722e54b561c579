#pragma once
// The input toolbar of the interaction-room chat: a rounded text field
// ("说点什么吧") and a send button ("发表"); in the field's place a hidden
// hold-to-talk button ("按住说话") for voice input. The switch between the two
// and the picture and "more" buttons are built but not shown. The toolbar
// clears nothing itself: the text stays until the delegate clears it.
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
class ImageView;
class TextField;
} // namespace platform

namespace hs {

class KeyBordVIew;

class KeyBordVIewDelegate {
public:
    virtual ~KeyBordVIewDelegate() = default;
    // The text field is about to begin editing.
    virtual void KeyBordViewTextFiledBegin(KeyBordVIew&, platform::TextField&) { }
    // "发表" was tapped (also with an empty field).
    virtual void KeyBordViewTextFiledReturn(KeyBordVIew&, platform::TextField&) { }
    // A finger touched down on / lifted inside the hold-to-talk button.
    virtual void beginRecord() { }
    virtual void finishRecord() { }
};

class KeyBordVIew : public platform::View {
public:
    static constexpr const char* kPlaceholder = "说点什么吧";
    static constexpr const char* kSendTitle = "发表";
    static constexpr const char* kSpeakTitle = "按住说话";

    explicit KeyBordVIew(const platform::Rect& frame);
    ~KeyBordVIew() override;

    void setDelegate(std::weak_ptr<KeyBordVIewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<KeyBordVIewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::Button>& sendBtn() const { return sendBtn_; }
    const std::shared_ptr<platform::Button>& speakBtn() const { return speakBtn_; }
    const std::shared_ptr<platform::Button>& voiceBtn() const { return voiceBtn_; }
    const std::shared_ptr<platform::Button>& imageBtn() const { return imageBtn_; }
    const std::shared_ptr<platform::Button>& addBtn() const { return addBtn_; }
    const std::shared_ptr<platform::ImageView>& backImageView() const { return backImageView_; }

    // A custom button with the named pictures (none for empty names) and the
    // action on touch-up-inside.
    std::shared_ptr<platform::Button> buttonWith(const std::string& normal, const std::string& highlighted,
        void (KeyBordVIew::*action)(platform::Control&));
    // Toggles text and voice input; the switch button shows the other mode's pictures.
    void voiceBtnPress(platform::Control& sender);
    void imageBtnPress(platform::Control&) { }
    void addBtnPress(platform::Control&) { }
    void sendText();
    void touchDown();
    void speakBtnPress(platform::Control&);

private:
    class FieldDelegate;
    void initialData();

    std::weak_ptr<KeyBordVIewDelegate> delegate_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::Button> sendBtn_;
    std::shared_ptr<platform::Button> speakBtn_;
    std::shared_ptr<platform::Button> voiceBtn_;
    std::shared_ptr<platform::Button> imageBtn_;
    std::shared_ptr<platform::Button> addBtn_;
    std::shared_ptr<platform::ImageView> backImageView_;
};

} // namespace hs
