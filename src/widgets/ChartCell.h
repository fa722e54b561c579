#pragma once
// The bubble row of an interaction-room chat: the avatar at the message's side
// and the bubble with the text. A long press on the bubble shows the edit menu
// with copy (the bubble shows its focused picture while the menu is up); a tap
// is told to the delegate with the text.
#include "widgets/ChartCellFrame.h"
#include "widgets/ChartContentView.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace hs {

class ChartCell;

class ChartCellDelegate {
public:
    virtual ~ChartCellDelegate() = default;
    virtual void chartCell(ChartCell&, const std::string& /*tapContent*/) { }
};

class ChartCell : public platform::TableViewCell, public ChartContentViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "chartCell";
    static constexpr const char* kDefaultAvatar = "avatar_0.png";
    static constexpr const char* kCopyTitle = "拷贝";

    explicit ChartCell(std::string reuseIdentifier = kReuseIdentifier);
    ~ChartCell() override;

    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ChartContentView>& chartView() const { return chartView_; }
    const ChartCellFrame& cellFrame() const { return cellFrame_; }
    void setCellFrame(const ChartCellFrame& frame);
    ChartContentView* currentChartView() const { return currentChartView_; }
    const std::string& contentStr() const { return contentStr_; }
    void setDelegate(std::weak_ptr<ChartCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // The bubble picture of a side, stretched at half its width and 0.7 of its height.
    static platform::ImagePtr bubbleImage(int messageType, bool focused);

    void chartContentViewLongPress(ChartContentView& view, const std::string& content) override;
    void chartContentViewTapPress(ChartContentView& view, const std::string& content) override;

    bool canBecomeFirstResponder() const override { return true; }
    // Puts the bubble's text on the general pasteboard.
    void copy();

private:
    void menuWillShow();
    void menuWillHide();

    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<ChartContentView> chartView_;
    ChartCellFrame cellFrame_;
    ChartContentView* currentChartView_ = nullptr;
    std::string contentStr_;
    std::weak_ptr<ChartCellDelegate> delegate_;
    platform::ObserverToken willShowToken_;
    platform::ObserverToken willHideToken_;
};

} // namespace hs
