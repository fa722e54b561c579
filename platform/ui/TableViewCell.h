#pragma once
// One row of a table: a content view holding the image, the text and the detail
// text laid out by the cell's style, an accessory at the right edge, and the
// selection, highlight and editing states. Tables reuse cells by identifier:
// prepareForReuse() runs when a used cell is handed out again.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Button;
class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
public:
    using Ptr = std::shared_ptr<TableViewCell>;

    explicit TableViewCell(
        TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Times this cell was handed out again by the table's reuse queue.
    int reuseCount() const { return reuseCount_; }
    virtual void prepareForReuse() { }

    const View::Ptr& contentView() const { return contentView_; }
    Label& textLabel() const { return *textLabel_; }
    const std::shared_ptr<Label>& textLabelPtr() const { return textLabel_; }
    // nullptr in the default style, which has no detail text.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    const std::shared_ptr<Label>& detailTextLabelPtr() const { return detailTextLabel_; }
    ImageView& imageView() const { return *imageView_; }
    const std::shared_ptr<ImageView>& imageViewPtr() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view in place of the accessory type (owned).
    const View::Ptr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(View::Ptr view);
    TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(TableViewCellAccessoryType type) { editingAccessoryType_ = type; }
    // The detail disclosure button, when that accessory type is set.
    const std::shared_ptr<Button>& accessoryButton() const { return accessoryButton_; }

    const View::Ptr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(View::Ptr view);
    const View::Ptr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(View::Ptr view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style)
    {
        selectionStyle_ = style;
        highlightLabels();
        setNeedsLayout();
    }
    // What a selected or highlighted cell shows behind its content: the
    // selected background view, or else the fill of its selection style (none
    // for TableViewCellSelectionStyle::None). It lies under the content view,
    // so a cell that draws its own labels shows its selection as well.
    View::Ptr selectionView();

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // The editing control at the left (shown while editing a deletable row) and
    // the confirmation button at the right (after a swipe or a tap on the control).
    const std::shared_ptr<Button>& editingControl() const { return editingControl_; }
    const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level)
    {
        indentationLevel_ = level;
        setNeedsLayout();
    }
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width)
    {
        indentationWidth_ = width;
        setNeedsLayout();
    }

    void layoutSubviews() override;
    std::string describeProperties() const override;

private:
    friend class TableView;
    void showEditingControl(bool show, std::function<void()> onTap);
    void showDeleteConfirmation(const std::string& title, std::function<void()> onTap);
    void hideDeleteConfirmation();
    void updateAccessoryButton(std::function<void()> onTap);
    void highlightLabels();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    int reuseCount_ = 0;
    View::Ptr contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
    View::Ptr accessoryView_;
    std::shared_ptr<Button> accessoryButton_;
    View::Ptr backgroundView_;
    View::Ptr selectedBackgroundView_;
    // The style's own fill, shown when the owner gave no selected background.
    View::Ptr standardSelectionView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    std::shared_ptr<Button> editingControl_;
    std::shared_ptr<Button> deleteButton_;
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
};

} // namespace platform
