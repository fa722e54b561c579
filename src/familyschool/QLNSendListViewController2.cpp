/*
 * Runs a score sheet in which students are rows and subjects are columns, and sends one composed
 * text per student. Subject names live in dataArray2_ and each student's scores in the scoreArray
 * of his ContactItem, index for index with the subjects. Picking students, adding, deleting or
 * clearing subjects changes those arrays and then calls viewLayout, which rebuilds the grid from
 * them; typing goes the other way, from a cell through the delegate methods into the arrays.
 * Sending ends editing, checks the sheet, asks for confirmation and hands the batch to
 * ScoreBatchSender; sent_ then blocks any further send.
 */
#include "familyschool/QLNSendListViewController2.h"

#include "core/PubllicMaskViewHelper.h"
#include "core/ResultMsg.h"
#include "core/ViewUtil.h"
#include "clients/familyschool/ContactItem.h"
#include "clients/familyschool/ContactSelection.h"
#include "familyschool/ContactViewController.h"
#include "clients/familyschool/SMSClinet.h"
#include "familyschool/ScoreBatchSender.h"
#include "widgets/KeyboardMotion.h"
#include "widgets/QLNTitleView2.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<Button> composedScoreButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(Color::rgb255(0x1F, 0xA5, 0x9B));
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(15));
    button->layer().cornerRadius = 4;
    return button;
}

std::shared_ptr<Label> composedScoreLabel(const Rect& frame, const std::string& text, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setBackgroundColor(Color::clear());
    return label;
}

// Both the first layout and keyboardWasShown measure from this height, so the grid's full and
// shortened sizes share one base.
double composedScreenHeight()
{
    return Screen::mainScreen().bounds().height() - 64;
}

} // namespace

QLNSendListViewController2::QLNSendListViewController2() = default;
QLNSendListViewController2::~QLNSendListViewController2() = default;

void QLNSendListViewController2::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::pattern("background"));
    auto send = ViewUtil::rightBarButtonItemWithTitle2(
        "发送", this, &QLNSendListViewController2::sendMsg, Rect(-5, 2, 52, 30), 0);
    // sendButton_ stays null when the bar item has no custom view or no button under this tag,
    // which is why sendMsg tests it before use.
    if (const auto& custom = send->customView())
        if (View* button = custom->viewWithTag(ViewUtil::kTitle2Tag))
            sendButton_ = std::dynamic_pointer_cast<Button>(button->sharedView());
    navigationItem().setRightBarButtonItem(send);

    const double width = Screen::mainScreen().bounds().width();
    const double H = composedScreenHeight();
    view1_ = std::make_shared<View>(Rect(0, 0, width, 90));
    view1_->setBackgroundColor(Color::white());
    view1_->addSubview(composedScoreLabel(Rect(10, 10, 75, 30), "考试名称:", 15));
    placeTextField_ = std::make_shared<TextField>(Rect(85, 10, width - 95, 30));
    placeTextField_->setPlaceholder("如:期中考试");
    placeTextField_->setFont(Font::systemFont(15));
    placeTextField_->setBorderStyle(TextBorderStyle::RoundedRect);
    view1_->addSubview(placeTextField_);
    auto choose = composedScoreButton(Rect(10, 50, width - 20, 32), "选择学生");
    choose->addTarget(this, &QLNSendListViewController2::pressButton1, ControlEvent::TouchUpInside);
    view1_->addSubview(choose);
    view()->addSubview(view1_);

    view2_ = std::make_shared<View>(Rect(0, 0, width, 50));
    view2_->setBackgroundColor(Color::white());
    auto add = composedScoreButton(Rect(10, 9, (width - 30) / 2, 32), "增加科目");
    add->addTarget(this, &QLNSendListViewController2::pressButton2, ControlEvent::TouchUpInside);
    view2_->addSubview(add);
    // The two buttons split the width with three gaps of 10: at width 320 each is 145 wide, one
    // from 10 to 155, the other from 165 to 310.
    auto clear = composedScoreButton(Rect(20 + (width - 30) / 2, 9, (width - 30) / 2, 32), "清空科目");
    clear->addTarget(this, &QLNSendListViewController2::pressButton3, ControlEvent::TouchUpInside);
    view2_->addSubview(clear);

    // The grid gets what the top panel, the bottom bar and a gap of 10 leave. With H = 603 that is
    // 603 - 90 - 50 - 10 = 453, so it runs from y 100 to 553, where view2_ starts. The value is
    // kept so that keyboardWasHidden can restore it.
    scrollViewHeight_ = H - view1_->frame().height() - view2_->frame().height() - 10;
    scrollView_
        = std::make_shared<ScrollView>(Rect(0, view1_->frame().height() + 10, width, scrollViewHeight_));
    scrollView_->setBackgroundColor(Color::white());
    view()->addSubview(scrollView_);
    view2_->setFrame(Rect(0, H - view2_->frame().height(), width, view2_->frame().height()));
    view()->addSubview(view2_);

    // The corner cell: "科目" over the columns, "姓名" down the rows, split by a diagonal.
    view3_ = std::make_shared<View>(Rect(0, 0, 70, 60));
    view3_->setBackgroundColor(Color::white(0.96));
    view3_->setClipsToBounds(true);
    view3_->addSubview(composedScoreLabel(Rect(36, 4, 34, 20), "科目", 12));
    view3_->addSubview(composedScoreLabel(Rect(6, 36, 34, 20), "姓名", 12));
    // The line is as long as the cell's diagonal, about 92.2, and is turned about the cell's
    // centre by 40 degrees, close to the diagonal's own 40.6. Clipping on view3_ cuts whatever
    // reaches past the edges.
    const double diagonal = std::hypot(70.0, 60.0);
    line3_ = std::make_shared<View>(Rect(0, 0, diagonal, 1));
    line3_->setBackgroundColor(Color::white(0.8));
    line3_->setTransform(AffineTransform::rotation(0.6981317007977318));
    line3_->setCenter(Point{35, 30});
    view3_->addSubview(line3_);

    auto tap = std::make_shared<TapGestureRecognizer>();
    // Without this the tap that ends editing would also cancel the touch for the buttons and
    // fields under it.
    tap->setCancelsTouchesInView(false);
    tap->addAction(bindWeakCall(this, [this](GestureRecognizer&) { tapOnce(); }));
    view()->addTouchInterceptor(tap);
    // With both arrays still empty this shows just the corner cell.
    viewLayout();
    registerForKeyboardNotifications();
}

void QLNSendListViewController2::tapOnce()
{
    view()->endEditing(true);
}

void QLNSendListViewController2::registerForKeyboardNotifications()
{
    observe(Keyboard::kWillShowNotification, &QLNSendListViewController2::keyboardWasShown);
    observe(Keyboard::kWillHideNotification, &QLNSendListViewController2::keyboardWasHidden);
}

// Each press makes a new picker and starts observing it before it is pushed, so its choice can't
// arrive unheard. The choice comes back through showUser.
void QLNSendListViewController2::pressButton1()
{
    auto picker = std::make_shared<ContactViewController>();
    // Only the choice made in this picker reaches this screen.
    observe(
        ContactViewController::kShowContactNotification, &QLNSendListViewController2::showUser, picker.get());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
}

void QLNSendListViewController2::showUser(const Notification& notification)
{
    // A notification that carries anything other than a ContactSelection leaves the sheet
    // unchanged.
    const auto* selection = std::any_cast<ContactSelection>(&notification.object);
    if (!selection)
        return;
    // A student already listed keeps his one row (and his scores).
    for (const auto& item : selection->items) {
        // Null items are skipped. Since accepted items join dataArray1_ at once, the search also
        // catches an Id that occurs twice within the same selection.
        if (!item || std::any_of(dataArray1_.begin(), dataArray1_.end(), [&](const auto& s) {
                return s->Id == item->Id;
            }))
            continue;
        dataArray1_.push_back(item);
    }
    // Brings each scoreArray to the number of subjects: a student added when three subjects exist
    // gets three entries, while scores already typed for the others stay in place.
    for (auto& student : dataArray1_)
        student->scoreArray.resize(dataArray2_.size());
    viewLayout();
}

void QLNSendListViewController2::pressButton2()
{
    // Subjects can be added only once there is a student, so a new column has at least one score
    // row.
    if (dataArray1_.empty()) {
        AlertView::show("请添加联系人", "", "确定");
        return;
    }
    // The new subject starts with an empty name, and each student gets a matching empty score,
    // before the grid is drawn again.
    dataArray2_.emplace_back();
    for (auto& student : dataArray1_)
        student->scoreArray.resize(dataArray2_.size());
    viewLayout();
}

// Removes the subjects with their scores but keeps the chosen students as rows.
void QLNSendListViewController2::pressButton3()
{
    dataArray2_.clear();
    for (auto& student : dataArray1_)
        student->scoreArray.clear();
    viewLayout();
}

// Stores the heading's text under its subject. The cell's point.y is its grid column, where 0 is
// the names column, so column j belongs to index j - 1. The grid is not rebuilt, as the field
// already shows the text.
void QLNSendListViewController2::textNameTouch(QLNTitleView1& view, TextField& field)
{
    const int j = static_cast<int>(view.point.y);
    if (j >= 1 && j <= static_cast<int>(dataArray2_.size()))
        dataArray2_[static_cast<std::size_t>(j - 1)] = field.text();
}

void QLNSendListViewController2::textNameDelete(QLNTitleView1& view)
{
    const int j = static_cast<int>(view.point.y);
    if (j < 1 || j > static_cast<int>(dataArray2_.size()))
        return;
    // The name and each student's score at the same index must go together, or later scores would
    // slide under the wrong subject. Deleting column 2 of 3 erases index 1, and the third subject
    // and its scores move to index 1. The rebuild then gives the remaining cells their new points.
    dataArray2_.erase(dataArray2_.begin() + (j - 1));
    for (auto& student : dataArray1_)
        if (static_cast<int>(student->scoreArray.size()) >= j)
            student->scoreArray.erase(student->scoreArray.begin() + (j - 1));
    viewLayout();
}

// Here point.x is the grid row and point.y the column, both counted from 1 for scores: row 2,
// column 3 is written to dataArray1_[1]->scoreArray[2]. A point outside the current sheet is
// ignored.
void QLNSendListViewController2::textScoreTouch(QLNTitleView3& view, TextField& field)
{
    const int i = static_cast<int>(view.point.x);
    const int j = static_cast<int>(view.point.y);
    if (i < 1 || i > static_cast<int>(dataArray1_.size()))
        return;
    auto& scores = dataArray1_[static_cast<std::size_t>(i - 1)]->scoreArray;
    if (j >= 1 && j <= static_cast<int>(scores.size()))
        scores[static_cast<std::size_t>(j - 1)] = field.text();
}

// Discards the old cells and builds the grid again from the arrays, so text that has not been
// recorded there does not survive. Call it after each change to the number of students or
// subjects, because the cells' points are set only here.
void QLNSendListViewController2::viewLayout()
{
    // Walks a copy of the list, since removing a view changes the scroll view's own list.
    for (const auto& view : std::vector<View::Ptr>(scrollView_->subviews()))
        view->removeFromSuperview();
    const std::size_t rows = dataArray1_.size();
    const std::size_t columns = dataArray2_.size();
    auto self = sharedAs<QLNSendListViewController2>();
    for (std::size_t i = 0; i <= rows; ++i) {
        for (std::size_t j = 0; j <= columns; ++j) {
            // The first column is 70 wide and the others 50; the first row is 60 high and the
            // others 40. Row 2, column 3 therefore starts at x = 70 + 50 * 2 = 170 and y = 60 + 40
            // * 1 = 100.
            const double x = j == 0 ? 0 : 70 + 50.0 * static_cast<double>(j - 1);
            const double y = i == 0 ? 0 : 60 + 40.0 * static_cast<double>(i - 1);
            const Point point{static_cast<double>(i), static_cast<double>(j)};
            if (i == 0 && j == 0) {
                // The corner cell is made once in viewDidLoad and put back on each rebuild, so
                // viewDidLoad must create it before the first layout.
                view3_->setFrame(Rect(0, 0, 70, 60));
                scrollView_->addSubview(view3_);
            } else if (i == 0) {
                auto cell = std::make_shared<QLNTitleView1>(Rect(x, y, 50, 60));
                cell->setDelegate(self);
                cell->point = point;
                cell->kemuTextField()->setText(dataArray2_[j - 1]);
                scrollView_->addSubview(cell);
            } else if (j == 0) {
                auto cell = std::make_shared<QLNTitleView2>(Rect(x, y, 70, 40));
                cell->point = point;
                cell->nameLabel()->setText(dataArray1_[i - 1]->title);
                scrollView_->addSubview(cell);
            } else {
                auto cell = std::make_shared<QLNTitleView3>(Rect(x, y, 50, 40));
                cell->setDelegate(self);
                cell->point = point;
                const auto& scores = dataArray1_[i - 1]->scoreArray;
                cell->countTextField()->setText(j - 1 < scores.size() ? scores[j - 1] : std::string());
                scrollView_->addSubview(cell);
            }
        }
    }
    // Covers the whole grid so that it can scroll to its last cell: three subjects and two
    // students give 220 by 140.
    scrollView_->setContentSize(
        Size{70 + 50.0 * static_cast<double>(columns), 60 + 40.0 * static_cast<double>(rows)});
}

// For a student titled A, exam 期中考试 and one subject 语文 with score 90, the text is "A您的孩子在期中考试中
// 语文:90". A missing score would read as empty, but sendMsg refuses such a sheet first.
std::string QLNSendListViewController2::messageFor(const ContactItem& student) const
{
    std::string text = student.title + "您的孩子在" + placeTextField_->text() + "中 ";
    for (std::size_t k = 0; k < dataArray2_.size(); ++k)
        text
            += dataArray2_[k] + ":" + (k < student.scoreArray.size() ? student.scoreArray[k] : std::string());
    return text;
}

void QLNSendListViewController2::sendMsg()
{
    // Must come before the checks, so that the field still being edited reports its text and the
    // sheet is judged and composed with it.
    view()->endEditing(true);
    // A sheet on its way or sent holds the button down until the screen has gone.
    if (sent_ || send_.isBusy() || (sendButton_ && !sendButton_->isEnabled()))
        return;
    if (dataArray1_.empty()) {
        showMsg("发送人不能为空，请选择！");
        return;
    }
    if (dataArray2_.empty() || std::none_of(dataArray2_.begin(), dataArray2_.end(), [](const auto& name) {
            return !name.empty();
        })) {
        showMsg("内容不能为空，请填写！");
        return;
    }
    // One blank score for one student stops the whole batch, so nobody is sent a partly filled
    // text.
    for (const auto& student : dataArray1_)
        for (std::size_t k = 0; k < dataArray2_.size(); ++k)
            if (k >= student->scoreArray.size() || student->scoreArray[k].empty()) {
                showMsg("未填充完整！");
                return;
            }
    // The texts are composed before the question is asked, and the dialog's callback holds its own
    // copy, so what goes out is the sheet as it stood when the teacher was asked.
    std::vector<SMSClinet::BatchMessage> list;
    for (const auto& student : dataArray1_)
        list.push_back({student->Id, messageFor(*student), student->title});
    // A weak reference keeps the open dialog from holding the screen alive; if the screen has gone
    // by the time of the answer, nothing is sent.
    std::weak_ptr<QLNSendListViewController2> weak = sharedAs<QLNSendListViewController2>();
    AlertView::show(kConfirmTitle,
        "你确定要发送" + placeTextField_->text() + "的成绩给" + std::to_string(list.size()) + "位学生的家长吗？",
        "取消", {"确定"}, [weak, list](AlertView&, int index) {
            // Index 0 is the cancel button.
            if (index == 0)
                return;
            if (auto screen = weak.lock())
                screen->confirmedSend(list);
        });
}

void QLNSendListViewController2::confirmedSend(const std::vector<SMSClinet::BatchMessage>& list)
{
    // Checked again because a sheet may have gone out between the question and its answer.
    if (sent_)
        return;
    ScoreBatchSender::send(*this, send_, sendButton_, list, [this] {
        // Set before onSent_ and onBack run, so a send started from either of them is already
        // refused.
        sent_ = true;
        if (onSent_)
            onSent_();
        onBack();
    });
}

// Shortens the grid to end at the keyboard's top edge: with a usable height of 603, a keyboard of
// 216 and the grid at y 100, 287 remains. The height is computed afresh rather than subtracted
// from the current one, so repeated notifications don't shrink it further, and it never drops
// below 0.
void QLNSendListViewController2::keyboardWasShown(const Notification& notification)
{
    const Rect keyboard = Keyboard::frameFromUserInfo(notification.userInfo, "KeyboardFrameBeginUserInfoKey");
    Rect frame = scrollView_->frame();
    frame.size.height = std::max(0.0, composedScreenHeight() - keyboard.height() - frame.y());
    scrollView_->setFrame(frame);
}

void QLNSendListViewController2::keyboardWasHidden()
{
    Rect frame = scrollView_->frame();
    frame.size.height = scrollViewHeight_;
    scrollView_->setFrame(frame);
    // Scrolled while short, the grid would keep its header row cut.
    KeyboardMotion::settleWithin(*scrollView_);
}

void QLNSendListViewController2::showMsg(const std::string& text)
{
    PubllicMaskViewHelper::showTipViewWith(text, *view(), 1);
}

} // namespace hs
