#pragma once
// The contact row of the address book: avatar, name, an invitation button and
// the call and message buttons, whose taps go to the delegate with the cell.
// The owner keeps the row's index path in the cell to find the contact.
#include "widgets/LPBaseCell.h"

#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class LPFriendCell;

class LPFriendCellDelegate {
public:
    virtual ~LPFriendCellDelegate() = default;
    virtual void lpCellDidtelClicked(LPFriendCell& cell) = 0;
    virtual void lpCellDidmailClicked(LPFriendCell& cell) = 0;
};

class LPFriendCell : public LPBaseCell {
public:
    explicit LPFriendCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = cellIdentifier<LPFriendCell>());
    ~LPFriendCell() override;

    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ImageView>& headerView() const { return headerView_; }
    const std::shared_ptr<platform::Button>& invitationBtn() const { return invitationBtn_; }
    const std::shared_ptr<platform::ImageView>& cellBG() const { return cellBG_; }
    const std::shared_ptr<platform::Button>& telButton() const { return telButton_; }
    const std::shared_ptr<platform::Button>& mailButton() const { return mailButton_; }
    std::string lidStr;
    int type = 0;
    platform::IndexPath lpCellIndexPath;
    // Not owned.
    void setDelegate(std::weak_ptr<LPFriendCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void lpCellDidtelClicked();
    void lpCellDidmailClicked();

private:
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> headerView_;
    std::shared_ptr<platform::Button> invitationBtn_;
    std::shared_ptr<platform::ImageView> cellBG_;
    std::shared_ptr<platform::Button> telButton_;
    std::shared_ptr<platform::Button> mailButton_;
    std::weak_ptr<LPFriendCellDelegate> delegate_;
};

} // namespace hs
