#pragma once
// The row of the recipient picker: avatar, name, a check mark telling whether
// the contact is chosen, and a thin separator. Contacts whose service order is
// not active stand on a grey row. The picker fills it with setItem() and then
// freshViewLayout().
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace hs {

class ContactItem;

class ContactTableCell : public platform::TableViewCell {
public:
    static constexpr double kHeight = 40;

    explicit ContactTableCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~ContactTableCell() override;

    // "ContactTableCell" followed by the contact's id.
    static std::string reuseIdentifierFor(const ContactItem& item);

    const std::shared_ptr<ContactItem>& item() const { return item_; }
    void setItem(std::shared_ptr<ContactItem> item) { item_ = std::move(item); }
    // Shows the item: name, check mark, row colour.
    void freshViewLayout();

    const std::shared_ptr<platform::ImageView>& picImageView() const { return picImageView_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ImageView>& rightImageView() const { return rightImageView_; }
    const std::shared_ptr<platform::ImageView>& lineview() const { return lineview_; }

private:
    void viewLayout();

    std::shared_ptr<ContactItem> item_;
    std::shared_ptr<platform::ImageView> picImageView_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> rightImageView_;
    std::shared_ptr<platform::ImageView> lineview_;
};

} // namespace hs
