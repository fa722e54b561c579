/*
 * Draws one message row and works out how high it must be. The constructor stacks the views,
 * setValueWith() fills and places them for the current box, and contentRowHeight() adds up the
 * same offsets without touching the views, so a layout change in one has to be repeated in the
 * other. Both read the box from MessageScreenParams::commandType(). rowHeight() measures a message
 * once and keeps the heights in the message itself. Check box touches and long presses go to a
 * weakly held delegate.
 */
#include "familyschool/FamilySchoolTableViewBaseCell.h"

#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/SMSMsg.h"
#include "core/ClazzInfo.h"
#include "core/LoginerUtil.h"
#include "widgets/ShownText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hs {

using namespace platform;

namespace {

// Shared by textLabel_ and baseCellTextHeight(); with different sizes, rows would be measured for
// another font than they show.
constexpr double kBaseCellTextSize = 13;
constexpr double kBaseCellMaxTextHeight = 10000;
// Under the text block, before the next row's title.
constexpr double kRowBottomMargin = 8;

// The child an inbox message is about, for a parent of several children ("" for
// one child, a teacher, or a message about no child of the list): the same
// notice sent about two children is two rows, each saying whose it is.
std::string baseCellChildOf(const SMSMsg& message)
{
    if (message.student_id.empty() || platform::UserDefaults::standard().stringForKey("type") == "1")
        return {};
    const std::vector<ClazzInfo> children = LoginerUtil::getChildrensClassesList();
    if (children.size() < 2)
        return {};
    // student_id is compared with m_strParentId, and the first match gives the name.
    for (const ClazzInfo& child : children)
        if (child.m_strParentId == message.student_id)
            return child.m_strChildrenName;
    return {};
}

double baseCellTextHeight(const std::string& text, double width)
{
    // An empty text takes no height, and a very long one stops at 10000 points.
    if (text.empty())
        return 0;
    // Laid out no further than the row shows it.
    const double height = TextMeasure::measure(ShownText::cut(text, ShownText::kLongestKept),
        Font::systemFont(kBaseCellTextSize), width, 0, kBaseCellMaxTextHeight)
                              .height;
    return height > kBaseCellMaxTextHeight ? kBaseCellMaxTextHeight : height;
}

} // namespace

FamilySchoolTableViewBaseCell::FamilySchoolTableViewBaseCell(
    TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setUserInteractionEnabled(true);

    titleLabel_ = std::make_shared<Label>(Rect(kTitleX, 5, kTitleWidth, kTitleHeight));
    titleLabel_->setFont(Font::boldSystemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Left);
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setNumberOfLines(0);

    // The time and text labels start with empty frames because their places depend on the message;
    // setValueWith() sets them.
    timeLabel_ = std::make_shared<Label>(Rect());
    timeLabel_->setFont(Font("Arial", 11));
    timeLabel_->setTextColor(Color(0.6, 0.4, 0.2, 1));
    timeLabel_->setTextAlignment(TextAlignment::Right);
    timeLabel_->setBackgroundColor(Color::clear());

    textLabel_ = std::make_shared<Label>(Rect());
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(LineBreakMode::CharWrap);
    textLabel_->setFont(Font::systemFont(kBaseCellTextSize));

    backgroudImageView_ = std::make_shared<ImageView>(Image::named("list_bg"));

    selectBtn_ = std::make_shared<Button>(Rect(frame().width() - 30, 40, 20, 20), ButtonType::Custom);
    // The box starts hidden and unticked; nothing in the cell's own code reveals it.
    selectBtn_->setHidden(true);
    selectBtn_->setImage(Image::named("login_checkbox_unchecked"), ControlState::Normal);
    selectBtn_->setImage(Image::named("login_checkbox_checked"), ControlState::Selected);
    selectBtn_->setSelected(false);
    selectBtn_->addTarget(this, &FamilySchoolTableViewBaseCell::selectBtn, ControlEvent::TouchUpInside);

    // Stacked so that the check box lies above the rest.
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(timeLabel_);
    contentView()->addSubview(textLabel_);
    contentView()->addSubview(backgroudImageView_);
    contentView()->addSubview(selectBtn_);

    longPress_ = std::make_shared<LongPressGestureRecognizer>();
    longPress_->addTarget(this, &FamilySchoolTableViewBaseCell::longPress);
    addTouchInterceptor(longPress_);
}

FamilySchoolTableViewBaseCell::~FamilySchoolTableViewBaseCell() = default;

void FamilySchoolTableViewBaseCell::setValueWith(const SMSMsg& message)
{
    const std::string box = MessageScreenParams::commandType();
    const double width = frame().width();
    const double screenWidth = Screen::kWidth;
    // The time keeps the width it needs ("2026-12-13 07:55:12" is cut on a
    // 320-point row otherwise); the title takes what is left, up to its width.
    const double timeWidth = std::ceil(TextMeasure::measure(message.timestamp, timeLabel_->font()).width) + 2;
    const double titleWidth = std::max(0.0, std::min(kTitleWidth, width - kTitleX - 10 - timeWidth - 5));
    titleLabel_->setFrame(Rect(kTitleX, 5, titleWidth, kTitleHeight));
    const Rect title = titleLabel_->frame();
    timeLabel_->setFrame(Rect(width - 10 - timeWidth, 5, timeWidth, kTitleHeight));
    timeLabel_->setText(message.timestamp);

    const double blockWidth = screenWidth - 30;
    // The outbox swaps the roles: the message text stands in the title and the receivers fill the
    // block below. Other boxes show the sender above and the message text below.
    if (box == MessageScreenParams::kSendBox) {
        titleLabel_->setText(ShownText::cut(message.content, ShownText::kLongestKept));
        AttributedString text(ShownText::cut(std::string(kSentToPrefix) + message.receiver, ShownText::kLongestKept));
        TextAttributes whole;
        whole.font = Font::systemFont(kBaseCellTextSize);
        whole.color = Color::blueColor();
        // Blue goes over the whole text first and gray over the prefix second; the other way round
        // the prefix would end up blue.
        text.addAttributes(TextRange{0, text.length()}, whole);
        TextAttributes prefix;
        prefix.color = Color::gray();
        // The prefix is measured in UTF-16 units, not bytes: a common Chinese character is three
        // bytes in UTF-8 but one unit, so a byte count would colour part of the receivers gray.
        text.addAttributes(TextRange{0, AttributedString::utf16Length(kSentToPrefix)}, prefix);
        textLabel_->setAttributedText(text);
        const double height = baseCellTextHeight(text.string(), blockWidth);
        textLabel_->setFrame(Rect(kTitleX, title.maxY() + 10, blockWidth, height));
    } else {
        const std::string child = baseCellChildOf(message);
        // A message about one of several children reads as the sender followed by the child's name
        // in brackets.
        titleLabel_->setText(child.empty() ? message.sendername : message.sendername + "（" + child + "）");
        textLabel_->setTextColor(Color::gray());
        // A row shows as much of a letter as the service keeps.
        textLabel_->setText(ShownText::cut(message.content, ShownText::kLongestKept));
        const double height = baseCellTextHeight(message.content, blockWidth);
        // The 20 extra points appear again in contentRowHeight(), and the two must agree.
        textLabel_->setFrame(Rect(kTitleX, title.maxY() + 10, blockWidth, height + 20));
    }
    // The line sits 5 points under the block, within the 8-point margin that contentRowHeight()
    // adds there.
    backgroudImageView_->setFrame(Rect(0, textLabel_->frame().maxY() + 5, screenWidth, 0.5));
}

double FamilySchoolTableViewBaseCell::contentRowHeight(const SMSMsg& message)
{
    // The same width as the block in setValueWith(); another width would wrap the text into a
    // different number of lines.
    const double blockWidth = Screen::kWidth - 30;
    const bool sent = MessageScreenParams::commandType() == MessageScreenParams::kSendBox;
    const double block = sent ? baseCellTextHeight(std::string(kSentToPrefix) + message.receiver, blockWidth)
                              : baseCellTextHeight(message.content, blockWidth) + 20;
    // Title line, the gap, the block, then the separator's margin under it.
    return 5 + kTitleHeight + 10 + block + kRowBottomMargin;
}

void FamilySchoolTableViewBaseCell::fitRow(SMSMsg& message)
{
    // The height is only ever raised: 60 becomes 97 when the content needs 97, while 120 stays
    // 120.
    message.totalheight = std::max(message.totalheight, contentRowHeight(message));
}

double FamilySchoolTableViewBaseCell::rowHeight(SMSMsg& message, HeightRule rule, bool fitted)
{
    // A height above zero counts as already measured and is returned as it is. After a change to
    // the message's texts, totalheight has to go back to 0 for the row to be measured again.
    if (message.totalheight <= 0) {
        // Measured as the row shows it: its texts cut where the service's end.
        SMSMsg shown = message;
        shown.content = ShownText::cut(message.content, ShownText::kLongestKept);
        shown.receiver = ShownText::cut(message.receiver, ShownText::kLongestKept);
        shown.sendername = ShownText::cut(message.sendername, ShownText::kLongestKept);
        (shown.*rule)();
        // Runs after the rule, since fitRow() compares the content's height with the total the
        // rule has left.
        if (fitted)
            fitRow(shown);
        // Just the three heights are copied back, so the message keeps its full texts.
        message.titleheight = shown.titleheight;
        message.contentheight = shown.contentheight;
        message.totalheight = shown.totalheight;
    }
    return message.totalheight;
}

void FamilySchoolTableViewBaseCell::selectBtn()
{
    // Flipped before the delegate is told, so the delegate reads the new state from the cell.
    selectBtn_->setSelected(!selectBtn_->isSelected());
    if (auto delegate = delegate_.lock())
        delegate->selectBtn(*this);
}

void FamilySchoolTableViewBaseCell::longPress(GestureRecognizer& recognizer)
{
    // A long press goes through several states as the finger holds, moves and lifts; reacting to
    // Began alone gives the delegate one call per press.
    if (recognizer.state() != GestureRecognizerState::Began)
        return;
    if (auto delegate = delegate_.lock())
        delegate->longPress(*this);
}

} // namespace hs
