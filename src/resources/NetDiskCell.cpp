/*
 * Builds the labels and the download button once per cell, then puts the button back at the right
 * edge each time the cell is laid out. The texts, address and delegate are set from outside; a tap
 * hands resourceName and url, as they stand at that moment, to the delegate.
 */
#include "resources/NetDiskCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

NetDiskCell::NetDiskCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    studyResourceTitle = std::make_shared<Label>(Rect(15, 6, 235, 22));
    studyResourceTitle->setFont(Font::named("HelveticaNeue", 16));
    studyResourceTitle->setTextColor(Color::black());
    date = std::make_shared<Label>(Rect(15, 32, 150, 18));
    size = std::make_shared<Label>(Rect(165, 32, 85, 18));
    for (const auto& detail : {date, size}) {
        detail->setFont(Font::named("HelveticaNeue", 12));
        detail->setTextColor(Color::gray());
    }
    size->setTextAlignment(TextAlignment::Right);
    downloadButton_ = std::make_shared<Button>(Rect(0, 0, 50, 25), ButtonType::Custom);
    downloadButton_->setTitle(kDownloadTitle, ControlState::Normal);
    downloadButton_->setTitleColor(Color::white(), ControlState::Normal);
    downloadButton_->titleLabel()->setFont(Font::systemFont(14));
    downloadButton_->setBackgroundColor(Color::rgb255(40, 173, 236));
    downloadButton_->layer().cornerRadius = 3;
    downloadButton_->addTarget(this, &NetDiskCell::download, ControlEvent::TouchUpInside);
    // The list's element type is spelled out because labels and a button share no type that a bare
    // braced list could deduce.
    for (const View::Ptr& part :
        std::initializer_list<View::Ptr>{studyResourceTitle, date, size, downloadButton_})
        contentView()->addSubview(part);
}

NetDiskCell::~NetDiskCell() = default;

void NetDiskCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const Rect box = contentView()->bounds();
    // Ends 15 short of the right edge, centred vertically: a 320 by 60 box puts the button at x
    // 255, y 17.5.
    downloadButton_->setFrame(Rect(box.width() - 65, (box.height() - 25) / 2, 50, 25));
}

void NetDiskCell::download()
{
    // With the delegate unset or already gone, the tap does nothing.
    if (auto target = delegate.lock())
        target->downLoad(resourceName, url);
}

} // namespace hs
