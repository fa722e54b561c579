/*
 * Builds a chat row from an avatar and a bubble, fills both from a ChartCellFrame, and runs the
 * copy menu for the bubble. setCellFrame() gives the row its message, and the bubble reports
 * presses back through the two chartContentView calls. A long press stores the text and the
 * pressed bubble, which copy() and the menu's show and hide callbacks read later. A tap goes
 * straight on to the row's own delegate.
 */
#include "widgets/ChartCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/WeakBind.h"

#include <cmath>

namespace hs {

ChartCell::ChartCell(std::string reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(platform::Color::clear());
    icon_ = std::make_shared<platform::ImageView>();
    contentView()->addSubview(icon_);
    chartView_ = std::make_shared<ChartContentView>(platform::Rect(0, 0, 0, 0));
    chartView_->setDelegate(this);
    contentView()->addSubview(chartView_);
}

ChartCell::~ChartCell()
{
    // The bubble keeps a plain pointer to this row and is shared, so it may outlive the row; a
    // gesture after that must find no delegate.
    chartView_->setDelegate(nullptr);
}

platform::ImagePtr ChartCell::bubbleImage(int messageType, bool focused)
{
    const char* name = nullptr;
    if (messageType == ChartMessage::Other)
        name = focused ? "chatfrom_bg_focused.png" : "chatfrom_bg_normal.png";
    else if (messageType == ChartMessage::Own)
        name = focused ? "chatto_bg_focused.png" : "chatto_bg_normal.png";
    // A type that is neither side has no picture, so its bubble stays bare.
    if (!name)
        return nullptr;
    auto image = platform::Image::named(name);
    // Whole-point caps: a picture of 51 by 45 gives 25 and 31.
    return image->stretchable(std::floor(image->size().width * 0.5), std::floor(image->size().height * 0.7));
}

void ChartCell::setCellFrame(const ChartCellFrame& frame)
{
    cellFrame_ = frame;
    icon_->setFrame(frame.iconRect());
    const ChartMessage& message = frame.chartMessage();
    // rfind() from position 0 can match only at the start, so this is a prefix test.
    if (message.icon.rfind("http", 0) == 0)
        platform::RemoteImage::setImage(*icon_, message.icon, platform::Image::named(kDefaultAvatar));
    else
        icon_->setImage(platform::Image::named(message.icon));
    chartView_->setChartMessage(message);
    chartView_->setFrame(frame.chartViewRect());
    // A reused row may still hold the focused picture or the other side's.
    chartView_->backImageView()->setImage(bubbleImage(message.messageType, false));
    chartView_->contentLabel()->setText(frame.shownText());
    chartView_->layoutIfNeeded();
}

void ChartCell::chartContentViewLongPress(ChartContentView& view, const std::string& content)
{
    // A menu still up (for this row or another) goes first, restoring its bubble.
    auto& menu = platform::EditMenu::sharedMenu();
    menu.setMenuVisible(false);
    if (!becomeFirstResponder())
        return;
    // Observers are added at the first long press and kept for later ones, so a row never pressed
    // has none.
    if (!willShowToken_.active()) {
        auto& center = platform::NotificationCenter::defaultCenter();
        willShowToken_ = center.addObserver(platform::EditMenu::kWillShowMenuNotification,
            platform::bindWeak(this, &ChartCell::menuWillShow), &menu);
        willHideToken_ = center.addObserver(platform::EditMenu::kWillHideMenuNotification,
            platform::bindWeak(this, &ChartCell::menuWillHide), &menu);
    }
    // Both are set before the menu is shown, because menuWillShow() needs the bubble and copy()
    // the text.
    contentStr_ = content;
    currentChartView_ = &view;
    menu.setMenuItems({{kCopyTitle, platform::bindWeak(this, &ChartCell::copy)}});
    menu.setTargetRect(bounds(), sharedView());
    menu.setMenuVisible(true, true);
}

void ChartCell::chartContentViewTapPress(ChartContentView&, const std::string& content)
{
    if (auto delegate = delegate_.lock())
        delegate->chartCell(*this, content);
}

void ChartCell::copy()
{
    platform::Pasteboard::generalPasteboard().setString(contentStr_);
}

void ChartCell::menuWillShow()
{
    // Every row pressed so far observes the same shared menu; a null bubble means the menu belongs
    // to another row.
    if (currentChartView_)
        currentChartView_->backImageView()->setImage(
            bubbleImage(currentChartView_->chartMessage().messageType, true));
}

void ChartCell::menuWillHide()
{
    if (!currentChartView_)
        return;
    currentChartView_->backImageView()->setImage(
        bubbleImage(currentChartView_->chartMessage().messageType, false));
    currentChartView_ = nullptr;
    resignFirstResponder();
}

} // namespace hs
