/*
 * Lays out one notice row in code and fills it from a notice. The constructor places the picture
 * and three labels once; configCell then runs for each notice the row shows, so it sets or clears
 * everything an earlier notice may have left, label positions included. firstParagraph cuts the
 * content down to a short text for the detail line.
 */
#include "activity/HuoDongCell.h"

#include "clients/activity/NoticesInfo_sq.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

namespace {

// After a cut the search goes on at the same index, so fragments standing side by side are both
// removed. The fragment must not be empty: it would match at the same place forever.
void huoDongCellRemoveAll(std::string& text, const std::string& fragment)
{
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at))
        text.erase(at, fragment.size());
}

} // namespace

HuoDongCell::HuoDongCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    imageIV = std::make_shared<ImageView>(Rect(10, 9, 80, 60));
    imageIV->setContentMode(ContentMode::ScaleAspectFill);
    imageIV->setClipsToBounds(true);
    titleLabel = std::make_shared<Label>(Rect(100, 8, 210, 20));
    titleLabel->setFont(Font::boldSystemFont(15));
    titleLabel->setTextColor(Color::black());
    detailLabel = std::make_shared<Label>(Rect(100, 30, 210, 20));
    detailLabel->setFont(Font::systemFont(13));
    detailLabel->setTextColor(Color::gray());
    timeLabel = std::make_shared<Label>(Rect(100, 52, 210, 18));
    timeLabel->setFont(Font::systemFont(12));
    timeLabel->setTextColor(Color::lightGray());
    // The list type is spelled out because an image view and labels have no common type the braces
    // could deduce.
    for (const View::Ptr& part :
        std::initializer_list<View::Ptr>{imageIV, titleLabel, detailLabel, timeLabel})
        contentView()->addSubview(part);
    setSelectionStyle(TableViewCellSelectionStyle::Gray);
    setBackgroundColor(Color::clear());
}

HuoDongCell::~HuoDongCell() = default;

std::string HuoDongCell::firstParagraph(const std::string& content)
{
    // A content without a whole first paragraph is shown whole.
    std::string text = content;
    // Only a bare "<p>" opens a paragraph. "x<p>a&nbsp;b</p>c" is cut to "a&nbsp;b" and ends as
    // "ab"; tags other than "<br />" stay in the text.
    const size_t open = content.find("<p>");
    if (open != std::string::npos) {
        const size_t start = open + 3;
        const size_t close = content.find("</p>", start);
        if (close != std::string::npos)
            text = content.substr(start, close - start);
    }
    huoDongCellRemoveAll(text, "&nbsp;");
    huoDongCellRemoveAll(text, "<br />");
    return text;
}

void HuoDongCell::configCell(const NoticesInfo_sq& notice)
{
    titleLabel->setText(notice.m_strNoticeTitle.text());
    // A reused row must not keep the text or picture of the notice it showed before.
    detailLabel->setText(firstParagraph(notice.m_strNoticeContent.text()));
    // The date part of "yyyy-MM-dd HH:mm:ss".
    const std::string& time = notice.m_strNoticeTime.text();
    // Without a space find returns npos and the whole time is shown.
    timeLabel->setText(time.substr(0, time.find(' ')));
    // The running download is cancelled before the picture is cleared, so a late image of the
    // previous notice can't land in this row.
    RemoteImage::cancel(*imageIV);
    imageIV->setImage(nullptr);
    const bool hasImage = !notice.m_strNoticeImg.text().empty();
    if (hasImage)
        RemoteImage::setImage(*imageIV, notice.m_strNoticeImg.text());
    // Without a picture the texts take the row's width.
    imageIV->setHidden(!hasImage);
    // Both cases end at x = 310: the labels are 210 wide beside a picture and 298 wide without
    // one. The frames are set every time, since the row may have shown the other case before.
    const double left = hasImage ? 100 : 12;
    for (const auto& label : {titleLabel, detailLabel, timeLabel}) {
        Rect frame = label->frame();
        frame.origin.x = left;
        frame.size.width = 310 - left;
        label->setFrame(frame);
    }
}

void HuoDongCell::setSelected(bool selected, bool animated)
{
    // The base class goes first, so the clear background wins over any it sets.
    TableViewCell::setSelected(selected, animated);
    setBackgroundColor(Color::clear());
}

} // namespace hs
