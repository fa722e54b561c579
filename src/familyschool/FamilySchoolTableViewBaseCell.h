#pragma once
// The row of the family-school message lists: a bold title line, the send time
// at its right, a text block and a separator, with a check box (hidden until the
// list enters its selection mode) above them. What the title and text show
// follows the box the list shows ("commandType", read at each fill): the outbox
// shows the start of the message as title and its recipients below, every other
// box the sender and the message text.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class LongPressGestureRecognizer;
} // namespace platform

namespace hs {

class SMSMsg;
class FamilySchoolTableViewBaseCell;

class FamilySchoolTableViewBaseCellDelegate {
public:
    virtual ~FamilySchoolTableViewBaseCellDelegate() = default;
    // The check box was tapped; its new state is already set.
    virtual void selectBtn(FamilySchoolTableViewBaseCell&) { }
    // A long press on the row has begun.
    virtual void longPress(FamilySchoolTableViewBaseCell&) { }
};

class FamilySchoolTableViewBaseCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";
    static constexpr const char* kSentToPrefix = "发送给:";
    static constexpr double kTitleX = 15;
    static constexpr double kTitleWidth = 200;
    static constexpr double kTitleHeight = 20;

    explicit FamilySchoolTableViewBaseCell(
        platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
        std::string reuseIdentifier = kReuseIdentifier);
    ~FamilySchoolTableViewBaseCell() override;

    // Fills the row for one message (title, time and text block every time).
    void setValueWith(const SMSMsg& message);
    // The least row height that holds what `setValueWith` lays out for the
    // message (its text block and a margin under it), in the box the
    // user-defaults name.
    static double contentRowHeight(const SMSMsg& message);
    // Raises the record's `totalheight` to that: its height rule may leave
    // less (a text block measured narrower, or drawn 20 points taller).
    static void fitRow(SMSMsg& message);
    using HeightRule = void (SMSMsg::*)();
    // What a box row not yet measured stands for: a one-line message's row.
    static constexpr double kEstimatedRowHeight = 80;
    // The record's row height: measured by `rule` (and fitRow when `fitted`:
    // this cell's rows) the first time it is asked (as the row comes on screen),
    // then kept in the record, so a page costs the rows shown. Its texts are
    // measured as far as the service keeps a text (ShownText::kLongestKept),
    // which is as far as a row shows them.
    static double rowHeight(SMSMsg& message, HeightRule rule, bool fitted = true);

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return textLabel_; }
    const std::shared_ptr<platform::Button>& selectButton() const { return selectBtn_; }
    const std::shared_ptr<platform::ImageView>& backgroudImageView() const { return backgroudImageView_; }

    void setDelegate(std::weak_ptr<FamilySchoolTableViewBaseCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    // The check box's action: flips it, then tells the delegate.
    void selectBtn();
    // Reports the start of a long press only.
    void longPress(platform::GestureRecognizer& recognizer);

private:
    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Button> selectBtn_;
    std::shared_ptr<platform::ImageView> backgroudImageView_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    std::weak_ptr<FamilySchoolTableViewBaseCellDelegate> delegate_;
};

} // namespace hs
