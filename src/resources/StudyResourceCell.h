#pragma once
// One resource of the resource list: its title (wrapping over as many lines
// as the row holds) and its type below.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Label;
}

namespace hs {

class LearnResourceItem;

class StudyResourceCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellStudyID";
    static constexpr double kHeight = 48;

    StudyResourceCell();
    ~StudyResourceCell() override;

    void setValue(const LearnResourceItem& item);

    const std::shared_ptr<platform::Label>& studyResourceTitle() const { return title_; }
    const std::shared_ptr<platform::Label>& studyResourceType() const { return type_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> type_;
};

} // namespace hs
