/*
 * Builds a list row with a picture, bold name, grey one-line preview, time and number badge, all
 * placed once in the constructor at fixed frames. Later updates go through the two setters, which
 * change text and visibility but move nothing. A preview is first flattened to one line, then
 * tried in the real text view. If it wraps, a list of possible cut places is searched for the
 * longest start that still fits with the mark.
 */
#include "chat/MessageTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include <algorithm>
#include <vector>

namespace hs {

using namespace platform;

namespace {
constexpr double kBadgeCap = 10;
// Added to the text width as a whole, so the centred label has 7.5 free on each side at its
// widest.
constexpr double kBadgePadding = 15;
const Point kBadgeCentre{50, 10}; // the avatar's top right corner
} // namespace

// Returns byte offsets in rising order, which the halving search in setPreviewText relies on; 0
// and the full length are not among them. For "a[b]c" it gives 1 and 4: before the bracket and
// after it.
std::vector<size_t> MessageTableViewCell::previewCuts(const std::string& text)
{
    // One pass: the places after a "[" wait until a "]" (inside a code: dropped)
    // or another "[" (not a code: kept) tells which they are.
    std::vector<size_t> cuts, pending;
    bool open = false;
    for (size_t at = 1; at < text.size(); ++at) {
        const char before = text[at - 1];
        if (before == '[') {
            cuts.insert(cuts.end(), pending.begin(), pending.end());
            pending.clear();
            open = true;
        } else if (before == ']' && open) {
            pending.clear();
            open = false;
        }
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them keeps a cut from
        // splitting a character.
        const bool startsCharacter = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (startsCharacter)
            (open ? pending : cuts).push_back(at);
    }
    // A "[" still open at the end counts as plain text, so "a[b" gives 1 and 2.
    cuts.insert(cuts.end(), pending.begin(), pending.end());
    return cuts;
}

std::string MessageTableViewCell::previewLine(const std::string& text)
{
    std::string line = ShownText::cut(text, kMaxPreviewLength);
    // A line break left in would make the view count a second line however short the text is.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

MessageTableViewCell::MessageTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    View& content = *contentView();

    avatorImageView_ = std::make_shared<ImageView>(Rect(10, 10, 40, 40));
    avatorImageView_->setBackgroundColor(Color::clear());
    content.addSubview(avatorImageView_);

    name_ = std::make_shared<Label>(Rect(70, 5, 130, 20));
    name_->setFont(Font::named("HelveticaNeue-Bold", 14));
    name_->setTextColor(Color::black());
    name_->setBackgroundColor(Color::clear());
    content.addSubview(name_);

    message_ = std::make_shared<GlintTextView>(Rect(70, 30, 220, 30));
    message_->setFont(Font::named("HelveticaNeue", 12));
    message_->setTextColor(Color::gray());
    message_->setBackgroundColor(Color::clear());
    content.addSubview(message_);

    time_ = std::make_shared<Label>(Rect(200, 5, 0, 0));
    time_->setFont(Font::named("HelveticaNeue", 12));
    time_->setTextColor(Color::gray());
    time_->setBackgroundColor(Color::clear());
    content.addSubview(time_);

    // The badge is as wide as "99+" needs, whatever number it shows.
    auto picture = Image::named(kBadgeImage);
    const Font badgeFont = Font::named("Helvetica", 12);
    const double width = TextMeasure::measure(kBadgeOverflowText, badgeFont).width + kBadgePadding;
    // A picture without a height falls back to 20, so the badge still has room for its number.
    const double height = picture->size().height > 0 ? picture->size().height : 20;
    badgeImageView_ = std::make_shared<ImageView>(
        Rect(kBadgeCentre.x - width / 2, kBadgeCentre.y - height / 2, width, height));
    badgeImageView_->setImage(picture->stretchable(kBadgeCap, 0));
    badgeImageView_->setHidden(true);
    badgeLabel_ = std::make_shared<Label>(Rect(0, 0, width, height));
    badgeLabel_->setFont(badgeFont);
    badgeLabel_->setTextColor(Color::white());
    badgeLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setBackgroundColor(Color::clear());
    // As a child of the picture, the number hides and shows with it.
    badgeImageView_->addSubview(badgeLabel_);
    content.addSubview(badgeImageView_);
}

MessageTableViewCell::~MessageTableViewCell() = default;

void MessageTableViewCell::setPreviewText(const std::string& text)
{
    const std::string line = previewLine(text);
    GlintTextView& view = *message_;
    view.setText(line);
    if (view.lines().size() <= 1)
        return;
    // The longest start of the text that stays on one line with the mark; a
    // longer start never takes fewer lines, so the search halves.
    const auto fits = [&view, &line](size_t cut) {
        // Each trial overwrites the view's text, so the result must be set again after the search.
        view.setText(line.substr(0, cut) + kCutMark);
        return view.lines().size() <= 1;
    };
    const std::vector<size_t> cuts = previewCuts(line);
    size_t shown = 0; // the cuts [0, shown) fit
    size_t unknown = cuts.size();
    // With five cuts of which three fit, the middles tried are 2, 4 and 3, ending with shown at 3
    // and cuts[2] used.
    while (shown < unknown) {
        const size_t middle = shown + (unknown - shown) / 2;
        if (fits(cuts[middle]))
            shown = middle + 1;
        else
            unknown = middle;
    }
    // When not even the first cut fits, the mark stands alone.
    view.setText((shown > 0 ? line.substr(0, cuts[shown - 1]) : std::string()) + kCutMark);
}

void MessageTableViewCell::setBadgeNumber(int number)
{
    badgeNumber_ = number;
    if (number <= 0) {
        badgeImageView_->setHidden(true);
        return;
    }
    // 99 is still written out; 100 is the first to use the overflow text the badge was sized for.
    badgeLabel_->setText(number >= 100 ? kBadgeOverflowText : std::to_string(number));
    badgeImageView_->setHidden(false);
}

} // namespace hs
