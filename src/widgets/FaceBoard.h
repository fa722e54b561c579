#pragma once
// The emoji keyboard: a 320 × 216 board that screens put in place of the
// system keyboard. Three pages of 28 keys (seven a row, four rows) hold the
// codes of the shared table in its stable order; the first code has no key,
// so the 85 emoji of the bundle fill the 84 places exactly. A key tap puts its
// code into the board's target, or asks the delegate to (rich text view); the
// delete key removes the target's last code or character ("[...]" codes, or
// "(...)" while the user default "emotion_flag" is "IM").
#include "platform/ui/ScrollView.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AttachmentTextView;
class Button;
class Control;
class RichTextView;
class TextField;
class TextView;
} // namespace platform

namespace hs {

class EmojiManager;
class FaceBoard;
class FaceButton;
class GrayPageControl;

class FaceBoardDelegate {
public:
    virtual ~FaceBoardDelegate() = default;
    // A key was tapped while a rich text view is the target: insert the code.
    virtual void didSelectedEmonji(FaceBoard&, const std::string& /*code*/) { }
    // A code was appended to the plain text view target.
    virtual void textViewDidChange(platform::TextView&) { }
    // After every tap on the delete key.
    virtual void faceBoardDidTapBackSpace(FaceBoard&) { }
    // After the call above, with the plain text view target (nullptr when none).
    virtual void faceBoardDidChangeTextViewText(FaceBoard&, platform::TextView* /*textView*/) { }
};

class FaceBoard : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr const char* kFaceMapKey = "FaceMap";
    static constexpr const char* kEmotionFlagKey = "emotion_flag";
    static constexpr int kKeysPerPage = 28;
    static constexpr int kPages = 3;

    // On the shared table.
    FaceBoard();
    // On another table (the board refers to it: it must outlive the board).
    explicit FaceBoard(const EmojiManager& tables);

    std::weak_ptr<FaceBoardDelegate> delegate;
    // The targets are not owned: a target keeps the board as its input view, so
    // owning it back would keep both alive for ever.
    std::weak_ptr<platform::TextField> inputTextField;
    std::weak_ptr<platform::TextView> inputTextView;
    std::weak_ptr<platform::RichTextView> inputRichTextView;
    // A rich-text editor that takes each emoji as an attachment ("[005]" for the
    // fifth key) at its selection; no screen sets it.
    std::weak_ptr<platform::AttachmentTextView> inputAttachmentTextView;

    const std::shared_ptr<platform::ScrollView>& faceView() const { return faceView_; }
    const std::shared_ptr<GrayPageControl>& facePageControl() const { return facePageControl_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }
    // The keys in key order (position 1 first).
    const std::vector<std::shared_ptr<FaceButton>>& keys() const { return keys_; }
    const std::map<std::string, std::string>& faceMap() const;

    void faceButton(FaceButton& key);
    void backFace();
    void pageChange();
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;

    // The text left after one tap on the delete key: the last code goes whole,
    // else the last character (never half of one).
    static std::string textAfterDelete(const std::string& text, bool imMode);

private:
    static void deleteBeforeCaret(platform::TextView& view, bool imMode);
    void keyTapped(platform::Control& sender);

    const EmojiManager& tables_;
    std::shared_ptr<platform::ScrollView> faceView_;
    std::shared_ptr<GrayPageControl> facePageControl_;
    std::shared_ptr<platform::Button> deleteButton_;
    std::vector<std::shared_ptr<FaceButton>> keys_;
    platform::SelfDelegate self_;
};

} // namespace hs
