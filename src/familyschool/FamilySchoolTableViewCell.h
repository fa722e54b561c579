#pragma once
// A three-line message row with a separator, kept for layouts that name it; the
// message lists use FamilySchoolTableViewBaseCell.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Label;
}

namespace hs {

// The owner of a FamilySchoolTableViewCell; the row reports nothing to it.
class FamilySchoolTableViewCellDelegate {
public:
    virtual ~FamilySchoolTableViewCellDelegate() = default;
};

class FamilySchoolTableViewCell : public platform::TableViewCell {
public:
    explicit FamilySchoolTableViewCell(
        platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~FamilySchoolTableViewCell() override;

    const std::shared_ptr<platform::Label>& textlabel1() const { return textlabel1_; }
    const std::shared_ptr<platform::Label>& textlabel2() const { return textlabel2_; }
    const std::shared_ptr<platform::Label>& textlabel3() const { return textlabel3_; }
    const platform::View::Ptr& lineview() const { return lineview_; }
    // Held weakly, as every delegate: a row does not keep its list alive.
    void setDelegate(std::weak_ptr<FamilySchoolTableViewCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<FamilySchoolTableViewCellDelegate> delegate() const { return delegate_.lock(); }

private:
    std::shared_ptr<platform::Label> textlabel1_;
    std::shared_ptr<platform::Label> textlabel2_;
    std::shared_ptr<platform::Label> textlabel3_;
    platform::View::Ptr lineview_;
    std::weak_ptr<FamilySchoolTableViewCellDelegate> delegate_;
};

} // namespace hs
