#pragma once
// The row of the searchable message box: sender, time, text and a separator,
// placed by the heights the record worked out (SMSMsg::calculateHeight).
#include "clients/familyschool/SMSMsg.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Label;
}

namespace hs {

class FamilySchoolTableViewCell2 : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    FamilySchoolTableViewCell2();
    ~FamilySchoolTableViewCell2() override;

    void setSmsmsg(const SMSMsg& message) { smsmsg_ = message; }
    const SMSMsg& smsmsg() const { return smsmsg_; }
    // Fills and places the subviews from the stored record.
    void freshLayout();

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& textlabel() const { return textlabel_; }
    const platform::View::Ptr& lineview() const { return lineview_; }

private:
    SMSMsg smsmsg_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> textlabel_;
    platform::View::Ptr lineview_;
};

} // namespace hs
