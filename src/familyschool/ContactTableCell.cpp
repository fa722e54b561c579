/*
 * Builds one fixed 320 by 40 contact row and paints an item onto it. The constructor creates the
 * views once; freshViewLayout() then sets the name, check mark and background from the stored
 * item, and can run again whenever the cell is reused. The avatar stays at a built-in picture
 * here, and the picker loads the contact's own one through picImageView().
 */
#include "familyschool/ContactTableCell.h"

#include "clients/familyschool/ContactItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

constexpr const char* kContactSelected = "contact_selected";
constexpr const char* kContactUnselected = "contact_unselected";

} // namespace

ContactTableCell::ContactTableCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // The frame is set before viewLayout(), which reads the content width for the separator and
    // frame() for the selected background.
    setFrame(Rect(0, 0, 320, kHeight));
    contentView()->setFrame(bounds());
    viewLayout();
}

ContactTableCell::~ContactTableCell() = default;

std::string ContactTableCell::reuseIdentifierFor(const ContactItem& item)
{
    return "ContactTableCell" + item.Id;
}

void ContactTableCell::viewLayout()
{
    picImageView_ = std::make_shared<ImageView>(Rect(15, 5, 29, 29));
    picImageView_->setImage(Image::named("avatar_4.png"));
    nameLabel_ = std::make_shared<Label>(Rect(52, 0, 216, 40));
    nameLabel_->setBackgroundColor(Color::clear());
    nameLabel_->setFont(Font::systemFont(16));
    nameLabel_->setTextColor(Color(68 / 255.0, 68 / 255.0, 68 / 255.0));
    nameLabel_->setNumberOfLines(0);
    rightImageView_ = std::make_shared<ImageView>(Rect(284, 12, 16, 16));
    rightImageView_->setImage(Image::named(kContactUnselected));
    // Half a point high at y 39, the line lies within the last point of the 40-point row.
    lineview_ = std::make_shared<ImageView>(Rect(0, 39, contentView()->frame().width(), 0.5));
    lineview_->setBackgroundColor(Color(238 / 255.0, 238 / 255.0, 238 / 255.0));
    lineview_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    for (const View::Ptr& view :
        {View::Ptr(picImageView_), View::Ptr(nameLabel_), View::Ptr(rightImageView_), View::Ptr(lineview_)})
        contentView()->addSubview(view);
    // A touched row shows no highlight.
    setSelectedBackgroundView(std::make_shared<View>(frame()));
}

void ContactTableCell::freshViewLayout()
{
    // Without an item the cell keeps what it showed.
    if (!item_)
        return;
    nameLabel_->setText(item_->title);
    rightImageView_->setImage(Image::named(item_->isChecked ? kContactSelected : kContactUnselected));
    // Just the text "0" gives a white row; an empty status turns it grey too.
    contentView()->setBackgroundColor(item_->order_status == "0" ? Color::white() : Color::white(0.93));
}

} // namespace hs
