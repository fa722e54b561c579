#pragma once
// A slim relative of the comment bar for a screen with a text view of its
// own: a face/keyboard toggle and a send button on a panel, no text input.
// The owner swaps its keyboard on changeType and sends from its own view.
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class ImageView;
class TextView;
} // namespace platform

namespace hs {

class EmojiMessageInputView;

class EmojiMessageInputViewDelegate {
public:
    virtual ~EmojiMessageInputViewDelegate() = default;
    virtual void emojiMessageInputViewChangeType(EmojiMessageInputView&, uint64_t /*inputType*/) { }
    // The text of the bar's text view; nothing while none is set.
    virtual void emojiMessageInputViewSend(EmojiMessageInputView&, const std::optional<std::string>& /*text*/)
    {
    }
    virtual void emojiMessageInputViewWillCancelEditing(
        EmojiMessageInputView&, const std::optional<std::string>& /*text*/)
    {
    }
    // Declared for the screens; the bar never sends it.
    virtual void emojiMessageInputViewHitReturnKey(
        EmojiMessageInputView&, const std::optional<std::string>& /*text*/)
    {
    }
};

class EmojiMessageInputView : public platform::View {
public:
    static constexpr uint64_t kInputKeyboard = 0;
    static constexpr uint64_t kInputFaces = 1;

    explicit EmojiMessageInputView(const platform::Rect& frame);

    std::shared_ptr<platform::TextView> textView;
    std::weak_ptr<EmojiMessageInputViewDelegate> delegate;
    std::shared_ptr<platform::ImageView> textPanel;
    uint64_t inputType = kInputKeyboard;
    std::shared_ptr<platform::Button> faceButton;
    std::shared_ptr<platform::Button> sendButton;

    void changeKeyboard();
    void onSend();
    void onCancel();

private:
    std::optional<std::string> currentText() const;
};

} // namespace hs
