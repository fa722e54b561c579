/*
 * Supplies the steps that message bars on several screens share: building a bar with its emoji
 * board, cleaning and testing typed text, and keeping the bar's size in step with its content. The
 * class holds no state of its own. A caller keeps the height returned by followTextHeight and
 * passes it back as `previous` next time, so a lost or stale value would make the bar grow by the
 * wrong amount.
 */
#include "classspace/FeedInput.h"

#include "core/SentText.h"
#include "core/TextSplitter.h"
#include "widgets/FaceBoard.h"
#include "widgets/MessageInputView.h"

#include "platform/ui/RichTextView.h"

#include <algorithm>

namespace hs {

std::string FeedInput::withoutSixPerEmSpaces(std::string text)
{
    static const std::string kSixPerEm = "\u2006";
    // The search resumes at the same index, because erasing moves the following text there; two
    // such spaces in a row are both removed.
    for (size_t at = text.find(kSixPerEm); at != std::string::npos; at = text.find(kSixPerEm, at))
        text.erase(at, kSixPerEm.size());
    return text;
}

std::shared_ptr<MessageInputView> FeedInput::makeBottomBar(platform::View& host, const platform::Rect& frame,
    std::shared_ptr<FaceBoard>& board, std::weak_ptr<MessageInputViewDelegate> barDelegate,
    std::weak_ptr<FaceBoardDelegate> boardDelegate)
{
    auto bar = std::make_shared<MessageInputView>(frame);
    bar->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleWidth);
    bar->delegate = std::move(barDelegate);
    host.addSubview(bar);
    board = std::make_shared<FaceBoard>();
    board->delegate = std::move(boardDelegate);
    board->inputRichTextView = bar->textView;
    return bar;
}

std::string FeedInput::emotionsAs(const std::string& text, const std::string& standIn)
{
    // The codes "\\(#.*?\\)" stands for, found in one pass.
    const auto pieces = TextSplitter::splitAtCodes(text, "(#", ')');
    if (!pieces)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < pieces->size(); ++i)
        out += i % 2 ? standIn : (*pieces)[i];
    return out;
}

double FeedInput::followTextHeight(const std::shared_ptr<MessageInputView>& bar, double previous)
{
    // Content of 50 after a previous 30 gives a change of 20, while content of 120 is held at 96,
    // a change of 66.
    const double height = std::clamp(bar->textView->contentSize().height, kTextHeightAtRest, kTallestText);
    const double change = height - previous;
    if (change == 0)
        return previous;
    // Through bounds and centre: the bar may be shifted above the keyboard by a transform.
    platform::View::animate(0.3, [bar, change] {
        const platform::Rect b = bar->bounds();
        const platform::Point c = bar->center();
        bar->setBounds(platform::Rect(b.x(), b.y(), b.width(), b.height() + change));
        // Growing about the centre would push both edges out by half the change. Moving the centre
        // up by that half keeps the lower edge still: for a change of 20, the centre rises 10 and
        // the top edge 20.
        bar->setCenter(platform::Point{c.x, c.y - change / 2});
        bar->adjustTextViewHeightBy(change);
    });
    return height;
}

double FeedInput::takeSent(const std::shared_ptr<MessageInputView>& bar, const std::string& sent, double previous)
{
    bar->textView->setText(textLeftAfterSending(bar->textView->text(), sent));
    return followTextHeight(bar, previous);
}

bool FeedInput::isBlank(const std::string& text, const char* blanks)
{
    return text.find_first_not_of(blanks) == std::string::npos;
}

void FeedInput::switchInput(MessageInputView& bar, const std::shared_ptr<FaceBoard>& board, uint64_t inputType)
{
    auto& text = *bar.textView;
    // The focus is given up before the input view is swapped and taken again afterwards, so that
    // the text view comes up with the new one. A null input view means the system keyboard.
    text.resignFirstResponder();
    bar.inputType = inputType;
    text.setInputView(inputType == MessageInputView::kInputFaces ? board : nullptr);
    text.becomeFirstResponder();
}

} // namespace hs
