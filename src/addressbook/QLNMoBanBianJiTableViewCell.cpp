/*
 * Shows one period as a row of buttons and passes taps on without changing the period itself.
 * setPeriod fills the titles and stores the row in index; a tap then hands the whole cell to the
 * delegate. Derived cells reuse the controls by calling placeControls with their own positions and
 * extending setPeriod and identify.
 */
#include "addressbook/QLNMoBanBianJiTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

namespace {

// The 10 by 10 frame is only a start; placeControls sets the real one.
std::shared_ptr<Button> periodCellButton(const Color& text)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 10, 10), ButtonType::Custom);
    button->setTitleColor(text, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(15));
    button->layer().borderWidth = 1;
    button->layer().borderColor = Color::rgb255(0xCC, 0xCC, 0xCC);
    button->layer().cornerRadius = 4;
    return button;
}

} // namespace

QLNMoBanBianJiTableViewCell::QLNMoBanBianJiTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    timeBtn_ = periodCellButton(Color::rgb255(0x1E, 0x88, 0xE5));
    timeBtn_->addTarget(this, &QLNMoBanBianJiTableViewCell::btnClick, ControlEvent::TouchUpInside);
    startBtn_ = periodCellButton(Color::black());
    startBtn_->addTarget(this, &QLNMoBanBianJiTableViewCell::startTimePressed, ControlEvent::TouchUpInside);
    endBtn_ = periodCellButton(Color::black());
    endBtn_->addTarget(this, &QLNMoBanBianJiTableViewCell::endTimePressed, ControlEvent::TouchUpInside);
    deleteBtn_ = std::make_shared<Button>(Rect(0, 0, 10, 10), ButtonType::Custom);
    deleteBtn_->setTitle("删除", ControlState::Normal);
    deleteBtn_->setTitleColor(Color::rgb255(0xE5, 0x39, 0x35), ControlState::Normal);
    deleteBtn_->titleLabel()->setFont(Font::systemFont(14));
    deleteBtn_->addTarget(this, &QLNMoBanBianJiTableViewCell::cancleBtnPressed, ControlEvent::TouchUpInside);
    for (const auto& button : {timeBtn_, startBtn_, endBtn_, deleteBtn_})
        contentView()->addSubview(button);
    beginTime_ = unusedLayoutField();
    endTime_ = unusedLayoutField();
    // Comes last because placeControls uses all four buttons and both hidden fields. The row
    // becomes half 15 to 75, start 95 to 175, end 183 to 263, delete 265 to 309.
    placeControls(15, 95, 80, 265);
}

std::shared_ptr<TextField> QLNMoBanBianJiTableViewCell::unusedLayoutField()
{
    auto field = std::make_shared<TextField>(Rect(0, 7, 60, 31));
    field->setHidden(true);
    contentView()->addSubview(field);
    return field;
}

QLNMoBanBianJiTableViewCell::~QLNMoBanBianJiTableViewCell() = default;

// Only the start and end buttons vary in width. The end button's place follows from the start
// button's, 8 points after it, so callers must choose deleteX beyond startX + 2 * timeWidth + 8.
void QLNMoBanBianJiTableViewCell::placeControls(double halfX, double startX, double timeWidth, double deleteX)
{
    timeBtn_->setFrame(Rect(halfX, 7, 60, 31));
    startBtn_->setFrame(Rect(startX, 7, timeWidth, 31));
    endBtn_->setFrame(Rect(startX + timeWidth + 8, 7, timeWidth, 31));
    deleteBtn_->setFrame(Rect(deleteX, 7, 44, 31));
    // The hidden fields follow the buttons they correspond to.
    beginTime_->setFrame(startBtn_->frame());
    endTime_->setFrame(endBtn_->frame());
}

void QLNMoBanBianJiTableViewCell::setPeriodHalf(const std::string& tag)
{
    // A period without a tag counts as morning.
    if (tag == TableLessonMsg::kAfternoon)
        timeBtn_->setTitle(kAfternoonText, ControlState::Normal);
    else if (tag.empty() || tag == TableLessonMsg::kMorning)
        timeBtn_->setTitle(kMorningText, ControlState::Normal);
}

void QLNMoBanBianJiTableViewCell::setPeriod(const TableLessonMsg& period, int row)
{
    index = row;
    setPeriodHalf(period.tag);
    startBtn_->setTitle(period.start_time.empty() ? kNoTimeText : period.start_time, ControlState::Normal);
    endBtn_->setTitle(period.end_time.empty() ? kNoTimeText : period.end_time, ControlState::Normal);
    // A virtual call: in a derived cell it also names the controls added there, so an override
    // should call this version too.
    identify(row);
}

void QLNMoBanBianJiTableViewCell::identify(int row)
{
    const std::string n = std::to_string(row);
    timeBtn_->setAccessibilityIdentifier("half-" + n);
    startBtn_->setAccessibilityIdentifier("start-" + n);
    endBtn_->setAccessibilityIdentifier("end-" + n);
    deleteBtn_->setAccessibilityIdentifier("delete-" + n);
}

void QLNMoBanBianJiTableViewCell::btnClick()
{
    // The delegate is held weakly, here and in the three handlers below, so a tap after it has
    // gone does nothing. It receives the cell and can read the row from index.
    if (auto delegate = delegate_.lock())
        delegate->timeBtn(*this);
}

void QLNMoBanBianJiTableViewCell::cancleBtnPressed()
{
    if (auto delegate = delegate_.lock())
        delegate->cancleBtn(*this);
}

void QLNMoBanBianJiTableViewCell::startTimePressed()
{
    if (auto delegate = delegate_.lock())
        delegate->startTimeBtn(*this);
}

void QLNMoBanBianJiTableViewCell::endTimePressed()
{
    if (auto delegate = delegate_.lock())
        delegate->endTimeBtn(*this);
}

} // namespace hs
