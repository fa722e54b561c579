#pragma once
// The group row of the expandable address book: a triangle (right while the
// group is closed, down while open), the group's name and, at the right, its
// member count. The expandable table sets the expanded state when it builds
// the row and reads the expandable flag on a tap.
#include "platform/ui/ExpandableTableView.h"

#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class FoldingTableViewCell : public platform::ExpandableTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FoldingTableViewCell";
    // The expandable table's indicator view is found by this tag.
    static constexpr int kIndicatorTag = -1;

    explicit FoldingTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~FoldingTableViewCell() override;

    bool isExpandable() const { return ExpandableTableViewCell::isExpandable(); }
    void setIsExpandable(bool on);
    // The triangle follows; the table's own setExpanded() is followed at layout.
    bool isExpanded() const { return ExpandableTableViewCell::isExpanded(); }
    void setIsExpanded(bool on);

    const std::shared_ptr<platform::ImageView>& frontSanjiaoImageVC() const { return frontSanjiaoImageVC_; }
    const std::shared_ptr<platform::Label>& leftTitleLabel() const { return leftTitleLabel_; }
    const std::shared_ptr<platform::Label>& rightTitleLabel() const { return rightTitleLabel_; }

    // A button showing "expandableImage.png" (the picture is loaded once).
    static std::shared_ptr<platform::Button> expandableView();
    void addIndicatorView();
    void removeIndicatorView();
    bool containsIndicatorView();

    void layoutSubviews() override;

private:
    void updateTriangle();

    std::shared_ptr<platform::ImageView> frontSanjiaoImageVC_;
    std::shared_ptr<platform::Label> leftTitleLabel_;
    std::shared_ptr<platform::Label> rightTitleLabel_;
};

} // namespace hs
