/*
 * Shows a resource's name and type in two labels, which are created once and refilled by setValue,
 * so a reused cell carries nothing over. Frames depend on the row's size and are set in
 * layoutSubviews.
 */
#include "resources/StudyResourceCell.h"

#include "clients/resources/LearnResourceItem.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

StudyResourceCell::StudyResourceCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(Color::clear());
    title_ = std::make_shared<Label>(Rect());
    title_->setFont(Font::systemFont(15));
    // Zero means no limit on the number of lines.
    title_->setNumberOfLines(0);
    title_->setLineBreakMode(LineBreakMode::WordWrap);
    type_ = std::make_shared<Label>(Rect());
    type_->setFont(Font::systemFont(12));
    type_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    type_->setTextAlignment(TextAlignment::Right);
    contentView()->addSubview(title_);
    contentView()->addSubview(type_);
}

StudyResourceCell::~StudyResourceCell() = default;

void StudyResourceCell::setValue(const LearnResourceItem& item)
{
    title_->setText(item.res_name);
    type_->setText(item.res_type);
}

void StudyResourceCell::layoutSubviews()
{
    // The base class lays out first, since the frames below are taken from the content view's
    // bounds. At a width of 320 the type column runs from 246 to 310.
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    const double typeWidth = 64;
    title_->setFrame(Rect(12, 2, bounds.width() - typeWidth - 20, bounds.height() - 4));
    type_->setFrame(Rect(bounds.width() - typeWidth - 10, 0, typeWidth, bounds.height()));
}

} // namespace hs
