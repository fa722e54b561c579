#pragma once
// The text input of the message bars: emoji codes ("[微笑]") that are keys of
// its code-to-image mapping show as pictures, each one character long. Reading
// the text gives plain text with every picture given back as its code.
// Deleting backward removes one picture or one character as the eye sees it
// (a picture is one U+FFFC in the shown text, so the text view's steps by
// character take it whole). An optional maximum count (pictures count one)
// stops typing at the limit; a paste is cut to fit, never inside a character
// or a picture, and the delegate is told once for each change the count cut
// or refused (richTextViewDidReachMaximumCount), so the screen can say why
// the text stops. Return goes to the delegate first:
// when it takes it, no line break is inserted.
#include "platform/ui/TextView.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class RichTextView;

class RichTextViewDelegate : public TextViewDelegate {
public:
    // True when the delegate handled Return (no line break is inserted).
    virtual bool richTextViewShouldReturn(RichTextView&) { return false; }
    // A key, paste or commit was cut to the maximum count or refused at it.
    virtual void richTextViewDidReachMaximumCount(RichTextView&) { }
};

class RichTextView : public TextView {
public:
    RichTextView();
    explicit RichTextView(const Rect& frame);

    void setDelegate(std::weak_ptr<RichTextViewDelegate> delegate);

    // Code ("[微笑]") to bundle image name ("[001]").
    void setEmojiMapping(std::map<std::string, std::string> codeToImage);
    const std::map<std::string, std::string>& emojiMapping() const { return mapping_; }
    // 0: no limit.
    size_t maximumCount() const { return maximumCount_; }
    void setMaximumCount(size_t count) { maximumCount_ = count; }

    std::string text() const override;
    void setText(const std::string& text) override;
    size_t length() const override;
    // The length the text would take here (pictures count one).
    size_t displayLength(const std::string& text) const;
    // Number of pictures shown.
    size_t imageCount() const;
    // What is drawn: U+FFFC with the picture as attachment for each image.
    AttributedString attributedText() const;
    AttributedString shownText() const override { return attributedText(); }

    void insertText(const std::string& text) override;

protected:
    void replaceRange(Utf16Range range, const std::string& replacement) override;

private:
    struct Unit {
        std::string text; // one character, or the code of a picture
        std::string image; // picture name; "" for a character
        size_t length() const;
    };
    std::vector<Unit> parse(const std::string& text) const;
    size_t unitIndex(size_t utf16) const;
    void syncPlainText();

    std::weak_ptr<RichTextViewDelegate> richDelegate_;
    std::map<std::string, std::string> mapping_;
    std::vector<Unit> units_;
    size_t maximumCount_ = 0;
};

} // namespace platform
