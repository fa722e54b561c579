#include "addressbook/TableCell.h"

#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

TableCell::TableCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::clear());
    setBackgroundView(std::make_shared<View>(Rect(0, 0, 0, 0)));
    number_ = std::make_shared<Label>(Rect(15, 7, 30, 30));
    number_->setTextAlignment(TextAlignment::Center);
    number_->setFont(Font::boldSystemFont(15));
    number_->setTextColor(Color::white());
    number_->setBackgroundColor(Color::rgb255(0x1E, 0x88, 0xE5));
    number_->layer().cornerRadius = 15;
    number_->setClipsToBounds(true);
    time_ = std::make_shared<Label>(Rect(55, 0, 125, kRowHeight));
    time_->setFont(Font::systemFont(15));
    time_->setTextColor(Color::darkGray());
    subject_ = std::make_shared<Label>(Rect(185, 0, 120, kRowHeight));
    subject_->setFont(Font::boldSystemFont(16));
    topLine_ = std::make_shared<View>(Rect(10, 0, 300, 1));
    topLine_->setBackgroundColor(Color::rgb255(0xDD, 0xDD, 0xDD));
    auto bottomLine = std::make_shared<View>(Rect(10, kRowHeight - 1, 300, 1));
    bottomLine->setBackgroundColor(Color::rgb255(0xDD, 0xDD, 0xDD));
    for (const View::Ptr& part :
        {View::Ptr(number_), View::Ptr(time_), View::Ptr(subject_), topLine_, bottomLine})
        contentView()->addSubview(part);
}

TableCell::~TableCell() = default;

void TableCell::show(int number, const std::string& time, const std::string& subject, bool first)
{
    number_->setText(std::to_string(number));
    time_->setText(time);
    subject_->setText(subject);
    topLine_->setHidden(!first);
}

} // namespace hs
