/*
 * Draws a teacher's like counts from three prebuilt cells and lets a range of months be searched.
 * Loading the view sends a request with an empty date; its reply is kept in responseDict_ and
 * written to the labels when the table asks for row 1. A search sends its two months, and its
 * reply goes straight into the label of row 2, which the table counts only from then on. Both
 * requests pass through getDataList, where forTable picks the slot and the overlay. The month
 * sheet is shared and answers by notification, so flag_ remembers which month it was opened for.
 */
#include "addressbook/DianZanViewController.h"

#include "clients/familyschool/SMSClinet.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/TSLocateView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::AttributedString;
using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

// Indexed by row. The heights follow the frames set in buildCells: the second month control ends
// at 54 + 36 = 90 within 100, and the third count at 90 + 32 = 122 within 132.
constexpr double kLikesRowHeights[] = {100, 132, 56};

// A count of a reply as shown: absent or empty reads as "0".
std::string likesCount(const platform::Json& reply, const char* key)
{
    const std::string count = platform::jsonText(reply, key);
    return count.empty() ? "0" : count;
}

// The prefix in the label's colour, the count in `countColor`, then "次".
AttributedString likesCountText(const std::string& prefix, const std::string& count, const Color& countColor)
{
    AttributedString text(prefix + count + "次");
    platform::TextAttributes colour;
    colour.color = countColor;
    // The range counts UTF-16 units, not the bytes of the UTF-8 strings. With the prefix "您被点赞了"
    // and the count "12" it starts at 5 and is 2 long, while the prefix takes 15 bytes.
    text.addAttributes(
        platform::TextRange{AttributedString::utf16Length(prefix), AttributedString::utf16Length(count)}, colour);
    return text;
}

std::shared_ptr<Label> likesLabel(const Rect& frame, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setBackgroundColor(Color::clear());
    return label;
}

std::string likesThisMonth()
{
    return platform::DateFormat::format(platform::WallClock::now(), "yyyyMM");
}

} // namespace

DianZanViewController::DianZanViewController()
    : draw_(std::make_shared<DailyDrawHook>(kDrawMenuCode, kDrawDayKeyCode, DailyDrawHook::DayTest::AtLoad))
{
    setTitle(kTitle);
}

DianZanViewController::~DianZanViewController() = default;

void DianZanViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::pattern("background"));
    // Both ends start at the current month, so a search before any pick asks for that month alone.
    // These members hold the form that is sent; the labels hold the readable one.
    starttime_ = endtime_ = likesThisMonth();

    const Rect screen = platform::Screen::mainScreen().bounds();
    tableView_ = std::make_shared<platform::TableView>(
        Rect(0, 0, screen.width(), screen.height()), platform::TableViewStyle::Plain);
    // The rows add up to at most 100 + 132 + 56 = 288 points, and the table stays fixed.
    tableView_->setScrollEnabled(false);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(Color(235 / 255.0, 235 / 255.0, 235 / 255.0, 1));
    tableView_->setDelegate(sharedAs<DianZanViewController>());
    tableView_->setDataSource(sharedAs<DianZanViewController>());
    // The cells and labels must exist before the table asks for rows and before a reply comes:
    // cellForRowAtIndexPath returns the members as they are, and showCounts writes to the labels
    // without a null check.
    buildCells();
    view()->addSubview(tableView_);
    // The draw's box stays in front of the table.
    draw_->setUp(*this);

    observe(TSLocateView::kMonthChangedNotification, &DianZanViewController::monthChanged);
    // Until this reply arrives responseDict_ is an empty object, so row 1 reads "0" for all three
    // counts.
    getDataList("", true);
}

void DianZanViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

void DianZanViewController::buildCells()
{
    const double width = platform::Screen::mainScreen().bounds().width();
    // One clock reading serves both labels, so they agree even if the month turns while the cells
    // are built.
    const double now = platform::WallClock::now();
    // The cells are held as members and handed out again on each reload, not made per row, so they
    // need no reuse identifier.
    auto makeCell = [width](double height) {
        auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "");
        cell->setFrame(Rect(0, 0, width, height));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Color::white());
        return cell;
    };

    // Row 0: the start and end months (each a control opening the sheet) and the search.
    tablecell1_ = makeCell(kLikesRowHeights[0]);
    // The label comes in by reference and is created here, which lets monthChanged rewrite its
    // text later. The button needs no member, since its action is bound here.
    auto monthControl = [&](double y, std::shared_ptr<Label>& label, const std::string& text,
                            void (DianZanViewController::*action)()) {
        auto control = std::make_shared<platform::Button>(Rect(15, y, width - 120, 36));
        label = likesLabel(Rect(0, 0, width - 120, 36), 16);
        label->setText(text);
        control->addSubview(label);
        control->addTarget(this, action, platform::ControlEvent::TouchUpInside);
        tablecell1_->contentView()->addSubview(control);
    };
    monthControl(10, startLabel_, platform::DateFormat::format(now, kStartPattern), &DianZanViewController::onbeginTime);
    monthControl(54, endLabel_, platform::DateFormat::format(now, kEndPattern), &DianZanViewController::onendTime);
    // At a width of 320 the month controls span 15 to 215 and this button 225 to 305, so their
    // touch areas do not overlap.
    auto search = std::make_shared<platform::Button>(Rect(width - 95, 30, 80, 40), platform::ButtonType::Custom);
    search->setTitle(kSearchTitle);
    search->setBackgroundColor(Color(0.2, 0.6, 0.9, 1));
    search->setTitleColor(Color::white());
    search->addTarget(this, &DianZanViewController::onSearch, platform::ControlEvent::TouchUpInside);
    tablecell1_->contentView()->addSubview(search);

    // Row 1: today, this month, this year.
    tablecell2_ = makeCell(kLikesRowHeights[1]);
    const char* names[] = {"今日", "本月", "本年"};
    // Pointers to the members, so the loop creates the very labels showCounts fills. The lines
    // start at y 10, 50 and 90.
    std::shared_ptr<Label>* counts[] = {&label21_, &label22_, &label23_};
    for (int i = 0; i < 3; ++i) {
        auto name = likesLabel(Rect(15, 10 + 40 * i, 50, 32), 16);
        name->setText(names[i]);
        name->setTextColor(Color::darkGray());
        tablecell2_->contentView()->addSubview(name);
        *counts[i] = likesLabel(Rect(70, 10 + 40 * i, width - 85, 32), 16);
        tablecell2_->contentView()->addSubview(*counts[i]);
    }

    // Row 2: the count over the range, once a range has answered.
    tablecell3_ = makeCell(kLikesRowHeights[2]);
    // Created now although the row is not shown yet, because the range reply writes to it before
    // the row appears.
    label3_ = likesLabel(Rect(15, 12, width - 30, 32), 16);
    tablecell3_->contentView()->addSubview(label3_);
}

void DianZanViewController::onbeginTime()
{
    // 0 stands for the start month and 1 for the end month. It must be set before the sheet opens,
    // since monthChanged has no other way to tell them apart.
    flag_ = 0;
    openPicker("onbeginTime");
}

void DianZanViewController::onendTime()
{
    flag_ = 1;
    openPicker("onendTime");
}

void DianZanViewController::openPicker(const char* showId)
{
    const auto& sheet = TSLocateView::getInstance();
    // The sheet is configured before it is shown, and starts from the current month rather than
    // the one chosen earlier. It gets a weak pointer, which does not keep this controller alive.
    sheet->configDataWithTitle(kPickerTitle, likesThisMonth(), weak_from_this(), showId);
    sheet->showInView(*view(), 0);
}

void DianZanViewController::monthChanged(const platform::Notification& notification)
{
    // "" is a cancelled sheet; a text that is no month (the sheet's "全部", when
    // another screen offers it) has no label text and changes nothing either.
    const std::string month = notification.objectText();
    // The label text doubles as the test of the month: an empty one returns before anything is
    // stored, so the month sent and the month shown change together.
    const std::string label = getDateTimeString(month, flag_ != 1);
    if (label.empty())
        return;
    if (flag_ == 1) {
        endtime_ = month;
        endLabel_->setText(label);
    } else {
        starttime_ = month;
        startLabel_->setText(label);
    }
}

std::string DianZanViewController::getDateTimeString(const std::string& month, bool start)
{
    // A text that is no month (empty, the sheet's "全部") has no label text.
    if (month.size() != 6 || month.find_first_not_of("0123456789") != std::string::npos)
        return "";
    // Six digits can still name no month, for instance with 13 at the end; whatever parse cannot
    // read gives an empty text too.
    const auto when = platform::DateFormat::parse(month, "yyyyMM");
    if (!when)
        return "";
    return platform::DateFormat::format(*when, start ? kStartPattern : kEndPattern);
}

// Sends "yyyyMM-yyyyMM". The reply goes to row 2 and leaves the counts of row 1 as they were.
void DianZanViewController::onSearch()
{
    // The months go as chosen: a start after the end is the service's to judge.
    getDataList(starttime_ + "-" + endtime_, false);
}

void DianZanViewController::getDataList(const std::string& date, bool forTable)
{
    auto& hud = forTable ? countsHud_ : rangeHud_;
    // A replaced request's overlay goes with it.
    if (hud)
        hud->hide(false);
    // Stored before the slot starts, because the reply handler takes the overlay from this member
    // and uses it without a null check.
    hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    RequestSlot& slot = forTable ? counts_ : range_;
    slot.start([&](auto done) { SMSClinet::sharedClient().getmypraisenum(date, true, done); },
        [this, forTable](ServiceResult<platform::Json> result) {
            auto& ended = forTable ? countsHud_ : rangeHud_;
            ended->hide(true);
            ended.reset();
            // A failure changes neither the counts nor the range text, so the last answered values
            // stay on screen under the message.
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *view());
            const platform::Json& reply = result.value();
            if (forTable) {
                // A reply that is no object is kept as an empty one, so the counts fall back to
                // "0".
                responseDict_ = reply.is_object() ? reply : platform::Json::object();
            } else {
                // The text is set before isSearched_ and the reload, so row 2 never appears blank.
                label3_->setAttributedText(
                    likesCountText(kRangePrefix, likesCount(reply, "querynum"), Color::redColor()));
                isSearched_ = true;
            }
            tableView_->reloadData();
        });
}

void DianZanViewController::showCounts()
{
    label21_->setAttributedText(likesCountText(kCountPrefix, likesCount(responseDict_, "todaynum"), Color::blueColor()));
    label22_->setAttributedText(likesCountText(kCountPrefix, likesCount(responseDict_, "monthnum"), Color::blueColor()));
    label23_->setAttributedText(likesCountText(kCountPrefix, likesCount(responseDict_, "yearnum"), Color::blueColor()));
}

int DianZanViewController::numberOfRowsInSection(platform::TableView&, int)
{
    // Nothing sets isSearched_ back, so row 2 stays once a range has answered, even when a later
    // search fails.
    return isSearched_ ? 3 : 2;
}

double DianZanViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    return indexPath.row >= 0 && indexPath.row < 3 ? kLikesRowHeights[indexPath.row] : 0;
}

platform::TableViewCell::Ptr DianZanViewController::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& indexPath)
{
    // Row 1 is refilled from responseDict_ each time it is asked for, so a reload is enough to
    // show a new reply. The default case serves row 2, which is asked for only while three rows
    // are reported.
    switch (indexPath.row) {
    case 0:
        return tablecell1_;
    case 1:
        showCounts();
        return tablecell2_;
    default:
        return tablecell3_;
    }
}

} // namespace hs
