/*
 * Builds a table row's parts and arranges them: a content view holding the picture and texts, and
 * beside or behind it the accessory, the editing control, the delete button, the background and
 * the selection fill. Most setters only record state and ask for a layout; layoutSubviews() then
 * takes room from the left and right edges for what is present and gives the content view the
 * rest. Selection and highlight share one fill and one label state, both worked out from the same
 * flags. Taps on the cell's own buttons go to callbacks the caller passes in, so the cell changes
 * no data itself.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// The room for an accessory without a view or button of its own; layoutSubviews() adds 10 points,
// so it costs the content 30.
constexpr double kAccessoryWidth = 20;
constexpr double kEditingControlWidth = 38;
constexpr double kDeleteButtonWidth = 64;
// The built-in picture and texts from the content's left edge.
constexpr double kContentMargin = 10;
// The selection fills: light enough that dark text of any content stays
// legible, and see-through, so the accessory the cell draws under its parts
// (a chevron, a tick) still shows.
Color selectionFill(TableViewCellSelectionStyle style)
{
    // Every style but Gray gets the blue; selectionView() has already returned for None.
    return style == TableViewCellSelectionStyle::Gray ? Color(0, 0, 0, 0.15) : Color(0, 0.42, 0.93, 0.22);
}
} // namespace

// The frame is only a starting size, since layoutSubviews() works from the current bounds. With
// the Default style detailTextLabel_ stays null, so code that touches it must look at the style or
// the pointer first.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::white());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setBackgroundColor(Color::clear());
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setFont(Font::boldSystemFont(style == TableViewCellStyle::Subtitle ? 18 : 17));
    contentView_->addSubview(textLabel_);
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setBackgroundColor(Color::clear());
        switch (style) {
        case TableViewCellStyle::Subtitle:
            detailTextLabel_->setFont(Font::systemFont(14));
            detailTextLabel_->setTextColor(Color::gray());
            break;
        case TableViewCellStyle::Value1:
            detailTextLabel_->setFont(Font::systemFont(17));
            detailTextLabel_->setTextColor(Color(0.22, 0.33, 0.53));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        // The main text becomes a small right-aligned caption here, replacing the 17 point font
        // set above for all styles but Subtitle.
        default: // Value2
            textLabel_->setFont(Font::boldSystemFont(12));
            textLabel_->setTextColor(Color(0.32, 0.4, 0.57));
            textLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_->setFont(Font::boldSystemFont(15));
            break;
        }
        contentView_->addSubview(detailTextLabel_);
    }
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(View::Ptr view)
{
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

// Can be called again at any time: the button is made once, kept while it is wanted and dropped
// when the type changes or a custom accessory view takes its place. setAccessoryType() does not
// call this, so the button follows a new type only after the next call here.
void TableViewCell::updateAccessoryButton(std::function<void()> onTap)
{
    bool wanted = !accessoryView_ && accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton;
    if (!wanted) {
        if (accessoryButton_)
            accessoryButton_->removeFromSuperview();
        accessoryButton_.reset();
        return;
    }
    if (!accessoryButton_) {
        accessoryButton_ = std::make_shared<Button>(ButtonType::DetailDisclosure);
        accessoryButton_->setAccessibilityIdentifier("detailDisclosure");
        addSubview(accessoryButton_);
    }
    // The button outlives the call, so its earlier action goes first; otherwise one tap would also
    // run the callback of a previous call.
    accessoryButton_->removeTarget(nullptr);
    accessoryButton_->addAction(ControlEvent::TouchUpInside, [onTap](Control&) {
        // An empty std::function throws when called, hence the test.
        if (onTap)
            onTap();
    });
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(View::Ptr view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts it behind everything, including a selection fill already shown.
        insertSubview(backgroundView_, 0);
    }
}

// The view is not added here: layoutSubviews() inserts it only while the cell is selected or
// highlighted. The labels are gone over again because having such a view turns their highlight on
// even with selection style None.
void TableViewCell::setSelectedBackgroundView(View::Ptr view)
{
    if (selectedBackgroundView_)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    highlightLabels();
    setNeedsLayout();
}

// The caller's own view wins over the style, even over None; a null result means no fill is drawn.
View::Ptr TableViewCell::selectionView()
{
    if (selectedBackgroundView_)
        return selectedBackgroundView_;
    if (selectionStyle_ == TableViewCellSelectionStyle::None)
        return nullptr;
    if (!standardSelectionView_) {
        standardSelectionView_ = std::make_shared<View>(bounds());
        standardSelectionView_->setUserInteractionEnabled(false);
    }
    // Set on each call, as the style may have changed since the view was made.
    standardSelectionView_->setBackgroundColor(selectionFill(selectionStyle_));
    return standardSelectionView_;
}

// Every label of the content follows the state, not only the built-in ones:
// cells that place their own labels give them a highlighted colour too. A cell
// that shows no selection keeps its colours: a highlighted colour is meant for
// the selection's fill behind it (white text on the white of a plain cell
// would vanish).
void TableViewCell::highlightLabels()
{
    const bool on = (selected_ || highlighted_)
        && (selectedBackgroundView_ || selectionStyle_ != TableViewCellSelectionStyle::None);
    // Walks the content view's tree with a stack of raw pointers, so the tree must not change
    // meanwhile. A label added later gets the state only at the next call.
    std::vector<View*> pending{contentView_.get()};
    while (!pending.empty()) {
        View* v = pending.back();
        pending.pop_back();
        if (auto* label = dynamic_cast<Label*>(v))
            label->setHighlighted(on);
        for (const auto& child : v->subviews())
            pending.push_back(child.get());
    }
}

void TableViewCell::setSelected(bool selected, bool)
{
    selected_ = selected;
    highlightLabels();
    setNeedsLayout();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    highlighted_ = highlighted;
    highlightLabels();
    setNeedsLayout();
}

void TableViewCell::setEditing(bool editing, bool)
{
    editing_ = editing;
    // Leaving editing removes both controls; entering it adds neither, which is left to
    // showEditingControl() and showDeleteConfirmation().
    if (!editing) {
        showEditingControl(false, {});
        hideDeleteConfirmation();
    }
    setNeedsLayout();
}

void TableViewCell::showEditingControl(bool show, std::function<void()> onTap)
{
    if (!show) {
        if (editingControl_)
            editingControl_->removeFromSuperview();
        editingControl_.reset();
        setNeedsLayout();
        return;
    }
    if (!editingControl_) {
        editingControl_ = std::make_shared<Button>(ButtonType::Custom);
        editingControl_->setAccessibilityIdentifier("editingControl");
        editingControl_->setImage(Image::named("table_delete_control"));
        addSubview(editingControl_);
    }
    editingControl_->removeTarget(nullptr);
    editingControl_->addAction(ControlEvent::TouchUpInside, [onTap](Control&) {
        if (onTap)
            onTap();
    });
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onTap)
{
    if (!deleteButton_) {
        deleteButton_ = std::make_shared<Button>(ButtonType::Custom);
        deleteButton_->setAccessibilityIdentifier("deleteConfirmation");
        deleteButton_->setBackgroundColor(Color::redColor());
        deleteButton_->setTitleColor(Color::white());
        addSubview(deleteButton_);
    }
    deleteButton_->setTitle(title);
    deleteButton_->removeTarget(nullptr);
    deleteButton_->addAction(ControlEvent::TouchUpInside, [onTap](Control&) {
        if (onTap)
            onTap();
    });
    setNeedsLayout();
    // Laid out at once, so the button has its frame when the call returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation()
{
    if (deleteButton_)
        deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    if (backgroundView_)
        backgroundView_->setFrame(b);
    const View::Ptr selection = selected_ || highlighted_ ? selectionView() : nullptr;
    // Takes out a fill no longer in use, for instance after a switch from the standard one to the
    // caller's. The superview test spares a view that has since been placed elsewhere.
    for (const View::Ptr& candidate : {selectedBackgroundView_, standardSelectionView_})
        if (candidate && candidate != selection && candidate->superview() == this)
            candidate->removeFromSuperview();
    if (selection) {
        // Above the background view if there is one, and beneath the content either way.
        if (selection->superview() != this)
            insertSubview(selection, backgroundView_ ? 1 : 0);
        selection->setFrame(b);
    }
    // Two levels of 10 points with the editing control give 20 + 38 = 58; the control itself stays
    // at the left edge.
    double left = indentationLevel_ * indentationWidth_;
    if (editingControl_) {
        editingControl_->setFrame(Rect(0, 0, kEditingControlWidth, b.height()));
        left += kEditingControlWidth;
    }
    double right = b.width();
    // The delete button takes the accessory's place in the sum: in a 320 point cell the content
    // then ends at 256.
    if (deleteButton_) {
        right -= kDeleteButtonWidth;
        deleteButton_->setFrame(Rect(right, 0, kDeleteButtonWidth, b.height()));
    } else {
        TableViewCellAccessoryType type = editing_ ? editingAccessoryType_ : accessoryType_;
        if (accessoryView_ && !editing_) {
            Size s = accessoryView_->bounds().size;
            right -= s.width + 10;
            accessoryView_->setFrame(Rect(right, (b.height() - s.height) / 2, s.width, s.height));
        } else if (accessoryButton_ && !editing_) {
            // 29 points of button and 4 to the edge: in a 320 point cell it spans 287 to 316.
            right -= 33;
            accessoryButton_->setFrame(Rect(right, (b.height() - 29) / 2, 29, 29));
        } else if (type != TableViewCellAccessoryType::None) {
            right -= kAccessoryWidth + 10;
        }
    }
    contentView_->setFrame(Rect(left, 0, std::max(0.0, right - left), b.height()));

    Rect c = contentView_->bounds();
    // The picture keeps the text's margin from the edge, and as much again to the text.
    double x = kContentMargin;
    if (imageView_->image()) {
        Size s = imageView_->image()->size();
        // Shrinks a tall picture in proportion but never enlarges one: 60 by 88 in a 44 point row
        // becomes 30 by 44, and the text starts at 50. The height test avoids dividing by zero.
        double h = std::min(s.height, c.height());
        double w = s.height > 0 ? s.width * h / s.height : s.width;
        imageView_->setFrame(Rect(kContentMargin, (c.height() - h) / 2, w, h));
        x = kContentMargin + w + kContentMargin;
    } else {
        imageView_->setFrame(Rect());
    }
    double w = std::max(0.0, c.width() - x - 10);
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame(Rect(x, 0, w, c.height()));
        break;
    case TableViewCellStyle::Subtitle: {
        double h1 = textLabel_->font().lineHeight(), h2 = detailTextLabel_->font().lineHeight();
        // Centres the two lines as one block; if they are taller than the row, top is negative and
        // they overhang equally above and below.
        double top = (c.height() - h1 - h2) / 2;
        textLabel_->setFrame(Rect(x, top, w, h1));
        detailTextLabel_->setFrame(Rect(x, top + h1, w, h2));
        break;
    }
    case TableViewCellStyle::Value1: {
        // Without a detail text the label has the whole row (the accessory view aside).
        const double share = detailTextLabel_->text().empty() ? 1.0 : 0.6;
        textLabel_->setFrame(Rect(x, 0, w * share, c.height()));
        detailTextLabel_->setFrame(Rect(x + w * share, 0, w * (1 - share), c.height()));
        break;
    }
    case TableViewCellStyle::Value2:
        textLabel_->setFrame(Rect(x, 0, 67, c.height()));
        // 67 points of caption and a gap of 6 put the detail at 73; the clamp keeps its width from
        // going negative in a narrow cell.
        detailTextLabel_->setFrame(Rect(x + 73, 0, std::max(0.0, w - 73), c.height()));
        break;
    }
}

std::string TableViewCell::describeProperties() const
{
    std::string out = "id=" + reuseIdentifier_;
    if (selected_)
        out += " selected";
    if (editing_)
        out += " editing";
    // The accessory appears as its enum number, so reordering the enum changes this text.
    if (accessoryType_ != TableViewCellAccessoryType::None)
        out += " accessory=" + std::to_string(static_cast<int>(accessoryType_));
    return out;
}

} // namespace platform
