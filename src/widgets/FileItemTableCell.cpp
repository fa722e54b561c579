/*
 * Switches a row in and out of its multi-select look. setEditing() puts in a background, slides
 * the mark and applies the stored choice through setChecked(), while layoutSubviews() indents the
 * content to make room. The mark, once made, stays as a subview and is hidden by its alpha.
 */
#include "widgets/FileItemTableCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

FileItemTableCell::FileItemTableCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

FileItemTableCell::~FileItemTableCell() = default;

void FileItemTableCell::setChecked(bool checked)
{
    // The mark may not exist yet; the choice is stored all the same and shown when editing starts.
    if (m_checkImageView_)
        m_checkImageView_->setImage(Image::named(checked ? "Selected.png" : "Unselected.png"));
    if (backgroundView())
        backgroundView()->setBackgroundColor(checked ? Color::rgb255(223, 230, 250) : Color::white());
    m_checked_ = checked;
}

void FileItemTableCell::setEditing(bool editing, bool animated)
{
    // A repeated call must not slide the mark in again.
    if (editing == isEditing())
        return;
    TableViewCell::setEditing(editing, animated);
    const double midY = bounds().height() / 2;
    if (editing) {
        setSelectionStyle(TableViewCellSelectionStyle::None);
        auto background = std::make_shared<View>(bounds());
        background->setBackgroundColor(Color::white());
        setBackgroundView(background);
        textLabel().setBackgroundColor(Color::clear());
        if (Label* detail = detailTextLabel())
            detail->setBackgroundColor(Color::clear());
        if (!m_checkImageView_) {
            m_checkImageView_ = std::make_shared<ImageView>(Image::named("Unselected.png"));
            addSubview(m_checkImageView_);
        }
        // The new background is white, so a choice made earlier has to be painted again.
        setChecked(m_checked_);
        const double halfWidth = m_checkImageView_->frame().width() / 2;
        // Puts the mark just outside the left edge, unseen, so that the slide starts there: a mark
        // 24 wide is centred at -12.
        setCheckImageViewCenter(Point{-halfWidth, midY}, 0, false);
        setCheckImageViewCenter(Point{kCheckCentreX, midY}, 1, animated);
    } else {
        // setChecked() is not used, so the mark keeps its picture while sliding out.
        m_checked_ = false;
        setSelectionStyle(TableViewCellSelectionStyle::Blue);
        setBackgroundView(nullptr);
        if (m_checkImageView_)
            setCheckImageViewCenter(Point{-m_checkImageView_->frame().width() / 2, midY}, 0, animated);
    }
}

void FileItemTableCell::setCheckImageViewCenter(Point center, double alpha, bool animated)
{
    if (!m_checkImageView_)
        return;
    auto check = m_checkImageView_;
    auto apply = [check, center, alpha] {
        check->setCenter(center);
        check->setAlpha(alpha);
    };
    if (animated)
        View::animate(kSlideDuration, apply);
    else
        apply();
}

void FileItemTableCell::layoutSubviews()
{
    // Indented as a whole, so that the labels are laid out in the narrower
    // content and end inside the row (the table's own editing control, when it
    // shows, takes the mark's place).
    const int level = isEditing() && !editingControl() ? 1 : 0;
    // Has to precede the base layout, which places the labels by it.
    if (indentationLevel() != level || indentationWidth() != kEditingIndent) {
        setIndentationWidth(kEditingIndent);
        setIndentationLevel(level);
    }
    TableViewCell::layoutSubviews();
}

} // namespace hs
