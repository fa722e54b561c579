#pragma once
// A row of a multi-select list: in editing mode a check mark slides in at the
// left and shows whether the row is chosen (a chosen row is light blue).
// Leaving editing mode clears the choice; the list calls setChecked() after
// each tap.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
}

namespace hs {

class FileItemTableCell : public platform::TableViewCell {
public:
    static constexpr double kCheckCentreX = 20.5;
    static constexpr double kSlideDuration = 0.3;
    static constexpr double kEditingIndent = 38;

    explicit FileItemTableCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~FileItemTableCell() override;

    bool isChecked() const { return m_checked_; }
    void setChecked(bool checked);
    void setEditing(bool editing, bool animated = false) override;
    void setCheckImageViewCenter(platform::Point center, double alpha, bool animated);
    // While editing, the content moves right of the check mark, as the
    // platform indents rows in editing mode.
    void layoutSubviews() override;

    // Made when the cell first enters editing mode.
    const std::shared_ptr<platform::ImageView>& checkImageView() const { return m_checkImageView_; }

private:
    std::shared_ptr<platform::ImageView> m_checkImageView_;
    bool m_checked_ = false;
};

} // namespace hs
