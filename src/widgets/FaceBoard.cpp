/*
 * Builds the paged emoji keys and turns taps into edits of whichever targets are set. A key tap
 * runs through keyTapped() to faceButton(), which serves each live target in turn; the delete key
 * runs backFace(), which edits the text and then tells the delegate. Targets and delegate are weak
 * and locked anew at each tap, so one that has gone is skipped. The page dots and the scroll view
 * follow each other through pageChange() and scrollViewDidEndDecelerating().
 */
#include "widgets/FaceBoard.h"

#include "widgets/EmojiManager.h"
#include "widgets/EmotionAttachmentCell.h"
#include "widgets/FaceButton.h"
#include "widgets/GrayPageControl.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AttachmentTextView.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakBind.h"

#include <cstdio>

namespace hs {

using namespace platform;

namespace {
// Also the width of one page: key places, scroll offsets and the page number all count in it.
constexpr double kFaceBoardWidth = 320;
// Seven keys take 308 of the 320 points, with 6 left at each side; four rows from y 8 end at 184,
// inside the 190 of the scroll area.
constexpr double kFaceKeySide = 44;
} // namespace

FaceBoard::FaceBoard() : FaceBoard(EmojiManager::sharedInstance()) { }

FaceBoard::FaceBoard(const EmojiManager& tables) : View(Rect(0, 0, kFaceBoardWidth, 216)), tables_(tables)
{
    setBackgroundColor(Color(236 / 255.0, 236 / 255.0, 236 / 255.0));
    setOpaque(true);

    Json faceMap = Json::object();
    for (const auto& [code, token] : tables_.emojiTable())
        faceMap[code] = token;
    UserDefaults::standard().setObject(kFaceMapKey, faceMap);

    faceView_ = std::make_shared<ScrollView>(Rect(0, 0, kFaceBoardWidth, 190));
    faceView_->setPagingEnabled(true);
    faceView_->setContentSize({kFaceBoardWidth * kPages, 190});
    faceView_->setShowsHorizontalScrollIndicator(false);
    faceView_->setShowsVerticalScrollIndicator(false);
    faceView_->setDelegate(self_.as<ScrollViewDelegate>(this));

    const auto& entries = tables_.entries();
    for (size_t k = 1; k < entries.size(); ++k) {
        auto key = std::make_shared<FaceButton>();
        key->buttonIndex = static_cast<long>(k);
        key->code = entries[k].code;
        const size_t i = k - 1;
        // Entry 37 has i = 36: page 1, then 36 % 28 = 8 gives row 1, column 1, so the key sits at
        // x 320 + 6 + 44 = 370, y 52.
        const size_t page = i / kKeysPerPage, row = (i % kKeysPerPage) / 7, column = (i % kKeysPerPage) % 7;
        key->setFrame(
            Rect(kFaceBoardWidth * static_cast<double>(page) + 6 + kFaceKeySide * static_cast<double>(column),
                8 + kFaceKeySide * static_cast<double>(row), kFaceKeySide, kFaceKeySide));
        key->setImage(Image::named(entries[k].token));
        key->setAccessibilityLabel(entries[k].code);
        key->addAction(ControlEvent::TouchUpInside, bindWeak(this, &FaceBoard::keyTapped), this);
        faceView_->addSubview(key);
        keys_.push_back(key);
    }

    facePageControl_ = std::make_shared<GrayPageControl>(Rect(110, 190, 100, 20));
    facePageControl_->setNumberOfPages(kPages);
    facePageControl_->setCurrentPage(0);
    facePageControl_->addTarget(this, &FaceBoard::pageChange, ControlEvent::ValueChanged);

    deleteButton_ = std::make_shared<Button>(Rect(272, 182, 38, 28), ButtonType::Custom);
    deleteButton_->setTitle("删除");
    deleteButton_->setImage(Image::named("del_emoji_normal"));
    deleteButton_->setImage(Image::named("del_emoji_select"), ControlState::Highlighted);
    deleteButton_->addTarget(this, &FaceBoard::backFace, ControlEvent::TouchUpInside);

    addSubview(facePageControl_);
    addSubview(faceView_);
    // Added last so that it lies over the pages: its frame starts at y 182, 8 points above their
    // lower edge.
    addSubview(deleteButton_);
}

const std::map<std::string, std::string>& FaceBoard::faceMap() const
{
    return tables_.emojiTable();
}

void FaceBoard::keyTapped(Control& sender)
{
    if (auto* key = dynamic_cast<FaceButton*>(&sender))
        faceButton(*key);
}

void FaceBoard::faceButton(FaceButton& key)
{
    const std::string& code = key.code;
    // Holds the board through the delegate calls, which may drop its last owner; the code is a
    // reference into a key the board owns.
    auto keep = weak_from_this().lock();
    if (!inputRichTextView.expired() && !code.empty())
        if (auto d = delegate.lock())
            d->didSelectedEmonji(*this, code);
    if (auto field = inputTextField.lock())
        field->setText(field->text() + code);
    if (auto text = inputTextView.lock()) {
        // At the caret, as a typed key goes in.
        text->insertAtCaret(code);
        if (auto d = delegate.lock())
            d->textViewDidChange(*text);
    }
    if (auto editor = inputAttachmentTextView.lock()) {
        char name[16];
        // Key 5 gives "[005]", which is both the file name before ".png" and the name the cell
        // finds its picture by.
        std::snprintf(name, sizeof name, "[%03ld]", key.buttonIndex);
        FileWrapperObject wrapper {AppPaths::bundleResource(std::string(name) + ".png"), name};
        editor->replaceWithAttachment(
            editor->selectedRange(), std::make_shared<EmotionAttachmentCell>(std::move(wrapper)));
    }
}

std::string FaceBoard::textAfterDelete(const std::string& text, bool imMode)
{
    if (text.empty())
        return {};
    // Any bracketed end counts as a code, without asking the table: "hi[a]" becomes "hi", while in
    // IM mode it loses just its "]". A closing bracket with no opening one goes as a single
    // character.
    const char open = imMode ? '(' : '[';
    const char close = imMode ? ')' : ']';
    if (text.back() == close) {
        size_t at = text.rfind(open);
        if (at != std::string::npos)
            return text.substr(0, at);
    }
    // One character as the eye sees it: an emoji with its skin tone, a flag or a
    // joined family goes whole, never leaving half of it or a dangling joiner.
    const std::u16string units = Utf16::toUtf16(text);
    return Utf16::substringTo(text, TextClusters::before(units, units.size()));
}

// Where the person left the caret: the emoticon code or the character before
// it, or the selection, goes and the caret stays there.
void FaceBoard::deleteBeforeCaret(TextView& view, bool imMode)
{
    const std::string text = view.text();
    const Utf16Range selection = view.selectedRange();
    // A code shown as its letters (not as a picture, which is one character) goes whole.
    if (selection.length == 0 && view.length() == Utf16::length(text)) {
        // With "hi[a]!" and the caret at 5, before is "hi[a]" and start is 2, so the selection
        // becomes {2, 3} and the delete below takes the code and leaves the "!".
        const std::string before = Utf16::substringTo(text, selection.location);
        const size_t start = Utf16::length(textAfterDelete(before, imMode));
        view.setSelectedRange({start, selection.location - start});
    }
    view.deleteAtCaret();
}

void FaceBoard::backFace()
{
    auto keep = weak_from_this().lock();
    const auto field = inputTextField.lock();
    const auto textView = inputTextView.lock();
    const bool imMode = UserDefaults::standard().stringForKey(kEmotionFlagKey) == "IM";
    // The text view's text decides, and both targets are given the result.
    if (textView) {
        deleteBeforeCaret(*textView, imMode);
        if (field)
            field->setText(textView->text());
    } else if (field) {
        // A field alone loses the end of its text; its caret is not asked.
        field->setText(textAfterDelete(field->text(), imMode));
    }
    if (auto d = delegate.lock())
        d->faceBoardDidTapBackSpace(*this);
    // Locked again because the first call may have released the delegate.
    if (auto d = delegate.lock())
        d->faceBoardDidChangeTextViewText(*this, textView.get());
}

void FaceBoard::pageChange()
{
    const int page = facePageControl_->currentPage();
    faceView_->setContentOffset({kFaceBoardWidth * page, 0}, true);
    facePageControl_->setCurrentPage(page);
}

void FaceBoard::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // Paging rests on whole pages, so x 640 gives page 2.
    facePageControl_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / kFaceBoardWidth));
}

} // namespace hs
