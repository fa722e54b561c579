#include "classspace/CommentRows.h"

#include "classspace/FeedInput.h"
#include "clients/chat/IMEmotionTable.h"
#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hs {

using namespace platform;

namespace {

template<class Part>
Part* commentRowPart(const TableViewCell& cell, int tag)
{
    return dynamic_cast<Part*>(cell.contentView()->viewWithTag(tag));
}

// Measures as far as the row's text view shows a comment: a longer one is cut
// before its codes are looked for.
double commentRowMeasure(const std::string& whole, const std::string& standIn, double size)
{
    const std::string text = CommentRows::shownText(whole);
    const std::string measured = standIn.empty() ? text : FeedInput::emotionsAs(text, standIn);
    return std::ceil(
        TextMeasure::measure(measured, Font("HelveticaNeue", size), CommentRows::kTextWidth).height);
}

// The text view's font and length, in the row and in its measure.
void commentRowText(GlintTextView& text)
{
    text.setFont(Font("HelveticaNeue", 12));
    text.setMaxShownLength(CommentRows::kMaxShownLength);
}

} // namespace

TableViewCell::Ptr CommentRows::cell(TableView& table, const Layout& layout)
{
    if (auto reused = table.dequeueReusableCellWithIdentifier(kReuseIdentifier))
        return reused;
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kReuseIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto avatar = std::make_shared<ImageView>(Rect(10, 10, layout.avatarSize, layout.avatarSize));
    avatar->setTag(kAvatarTag);
    cell->contentView()->addSubview(avatar);
    auto name = std::make_shared<Label>(Rect(layout.textLeft, 10, 150, 18));
    name->setTag(kNameTag);
    name->setFont(Font("HelveticaNeue-Bold", 16));
    name->setTextColor(Color::darkGray());
    name->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(name);
    auto time = std::make_shared<Label>(Rect(table.bounds().width() - layout.timeInset, 10, 80, 16));
    time->setTag(kTimeTag);
    time->setFont(Font("HelveticaNeue", 10));
    time->setTextColor(Color::gray());
    time->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(time);
    auto text = std::make_shared<GlintTextView>(Rect(layout.textLeft, 40, kTextWidth, 20));
    text->setTag(kTextTag);
    commentRowText(*text);
    text->setTextColor(Color::gray());
    text->setBackgroundColor(Color::clear());
    cell->contentView()->addSubview(text);
    return cell;
}

void CommentRows::fill(TableViewCell& cell, const Comment& comment, double tableWidth, const Layout& layout)
{
    if (auto* avatar = commentRowPart<ImageView>(cell, kAvatarTag))
        RemoteImage::setImage(*avatar, comment.profileUrl, Image::named("user"));
    if (auto* name = commentRowPart<Label>(cell, kNameTag)) {
        name->setText(comment.name);
        name->sizeToFit();
    }
    if (auto* time = commentRowPart<Label>(cell, kTimeTag)) {
        time->setText(comment.time);
        time->sizeToFit();
        // A time longer than the room the page gives it still ends inside the row.
        Rect frame = time->frame();
        frame.origin.x = std::max(
            layout.textLeft, std::min(tableWidth - layout.timeInset, tableWidth - 10 - frame.width()));
        time->setFrame(frame);
    }
    if (auto* text = commentRowPart<GlintTextView>(cell, kTextTag)) {
        // As high as the text view draws the text (its lines are the font's
        // height and the spacing apart, its emotions pictures): measured as
        // plain text, the text view was shorter than its lines.
        const std::string drawn = withEmotionPictures(shownText(comment.text));
        const double height = std::ceil(GlintTextView::measure(*text, drawn, kTextWidth));
        text->setFrame(Rect(layout.textLeft, 40, kTextWidth, height + layout.textPadding));
        text->setText(drawn);
    }
}

std::string CommentRows::shownText(const std::string& text)
{
    return ShownText::cut(text, kMaxShownLength);
}

std::string CommentRows::withEmotionPictures(const std::string& text)
{
    static const std::map<std::string, std::string> tokens = IMEmotionTable::read();
    static const size_t longest = [] {
        size_t length = 0;
        for (const auto& entry : tokens)
            length = std::max(length, entry.first.size());
        return length;
    }();
    // One pass: the first ")" after an opener is found once for all the openers
    // before it, and a code longer than the table's longest is not looked up.
    std::string out;
    out.reserve(text.size());
    size_t at = 0, close = 0;
    bool closeKnown = false;
    while (at < text.size()) {
        const size_t open = text.find("(#", at);
        if (open == std::string::npos)
            break;
        if (!closeKnown || (close != std::string::npos && close < open + 2)) {
            close = text.find(')', open + 2);
            closeKnown = true;
        }
        if (close == std::string::npos)
            break;
        out.append(text, at, open - at);
        auto token = close + 1 - open <= longest ? tokens.find(text.substr(open, close + 1 - open)) : tokens.end();
        if (token != tokens.end()) {
            out += token->second;
            at = close + 1;
        } else {
            // Not a code: keep "(" and look again from the next character.
            out += text[open];
            at = open + 1;
        }
    }
    out.append(text, at, std::string::npos);
    return out;
}

double CommentRows::rowHeight(const std::string& text, const std::string& standIn)
{
    // The row's own measure, and never less than the text view draws: emotions
    // measured as their stand-ins but drawn as pictures ran up to 17 points
    // past a row of 140 characters.
    GlintTextView like;
    commentRowText(like);
    const double drawn = std::ceil(GlintTextView::measure(like, withEmotionPictures(shownText(text)), kTextWidth));
    return 60 + std::max(commentRowMeasure(text, standIn, 14), drawn);
}

} // namespace hs
