/*
 * Lets the user type scores into a grid of students by subjects and sends each student one text
 * made from that student's row. The contact picker's choice fills nameArr_, without which no
 * column can be added and no score is taken. Each added column has a number that serves as its tag
 * and as the key in both maps: kindDic_ holds the subject names, and the kindDic inside a sendArr_
 * entry holds one student's scores. The columns report their fields to textscoreTouch, messages()
 * joins the stored values, and sendMsg hands the result to ScoreBatchSender.
 */
#include "familyschool/QLNSendListViewController.h"

#include "clients/familyschool/ContactItem.h"
#include "clients/familyschool/SMSClinet.h"
#include "core/PubllicMaskViewHelper.h"
#include "core/ResultMsg.h"
#include "core/ViewUtil.h"
#include "familyschool/ContactViewController.h"
#include "familyschool/SMSDetailViewController.h"
#include "familyschool/ScoreBatchSender.h"
#include "screenkit/Skin.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

constexpr double kGridHeight = 300;

// A button used only as a coloured caption, so its interaction is off.
std::shared_ptr<Button> scoreHeaderButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(Color::rgb255(0x9C, 0xC9, 0xF0));
    button->setTitle(title);
    button->setTitleColor(Color::black());
    button->titleLabel()->setFont(Font::systemFont(13));
    button->setUserInteractionEnabled(false);
    return button;
}

// Strips blanks, tabs and line ends from both ends: in "  a b " the first kept index is 2 and the
// last is 4, which gives 3 characters, "a b". Text of blanks alone returns early as "".
std::string scoreTrimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

QLNSendListViewController::QLNSendListViewController() = default;
QLNSendListViewController::~QLNSendListViewController() = default;

void QLNSendListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setEdgesForExtendedLayout(RectEdge::None);
    setTitle(kTitle);
    view()->setBackgroundColor(Color::pattern("background"));
    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar());

    navigationItem().setLeftBarButtonItem(
        ViewUtil::backButtonItemWithTarget(this, &QLNSendListViewController::backPage));
    auto send = ViewUtil::rightBarButtonItemWithTitle(
        "发送", this, &QLNSendListViewController::sendMsg, Rect(0, 0, 52, 30));
    // The bar item's custom view may be the button itself or a holder with the button as its first
    // subview. If neither fits, sendButton_ stays null and is passed on like that by sendMsg.
    if (const auto& custom = send->customView()) {
        sendButton_ = std::dynamic_pointer_cast<Button>(custom);
        if (!sendButton_ && !custom->subviews().empty())
            sendButton_ = std::dynamic_pointer_cast<Button>(custom->subviews().front());
    }
    navigationItem().setRightBarButtonItem(send);

    auto caption = std::make_shared<Label>(Rect(10, 10, 60, 30));
    caption->setText("收件人:");
    caption->setFont(Font("Helvetica", 15));
    view()->addSubview(caption);
    userTextField_ = std::make_shared<TextField>(Rect(70, 10, 150, 30));
    userTextField_->setFont(Font("Helvetica", 15));
    userTextField_->setEnabled(false);
    view()->addSubview(userTextField_);
    view()->addSubview(userButton());
    textnum_ = std::make_shared<Label>(Rect(270, 36, 45, 30));
    textnum_->setText("140字");
    textnum_->setFont(Font("Helvetica", 12));
    view()->addSubview(textnum_);

    auto frame = std::make_shared<TextField>(Rect(10, 63, 300, 345));
    frame->setBorderStyle(TextBorderStyle::Line);
    frame->setEnabled(false);
    view()->addSubview(frame);
    scrollView_ = std::make_shared<ScrollView>(Rect(10, 63, 300, 345));
    scrollView_->setBackgroundColor(Color::white());
    // As wide as the frame and lower than its 345 points, so the grid has nothing to scroll until
    // btnClick widens it.
    scrollView_->setContentSize(Size{300, kGridHeight});
    scrollView_->addSubview(scoreHeaderButton(Rect(10, 20, 50, 20), "科目"));
    scrollView_->addSubview(scoreHeaderButton(Rect(10, 42, 50, 20), "姓名"));
    view()->addSubview(scrollView_);

    // Below the grid, or where the screen's foot puts them when it is taller.
    const double buttonsY = std::max(view()->bounds().height() - 150, 63.0 + 345 + 10);
    const std::pair<const char*, int> buttons[] = {{"增加", kAddTag}, {"清空", kClearTag}};
    double x = 10;
    // Both buttons call btnClick and are told apart by tag. They take x 10 to 150 and 170 to 310.
    for (const auto& [title, tag] : buttons) {
        auto button = std::make_shared<Button>(Rect(x, buttonsY, 140, 40));
        button->setBackgroundColor(Color::rgb255(255, 252, 235));
        button->setTitle(title);
        button->setTitleColor(Color::black());
        button->setTag(tag);
        button->addTarget(this, &QLNSendListViewController::btnClick, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        x += 160;
    }

    auto tap = std::make_shared<TapGestureRecognizer>();
    // Buttons and fields still receive the touch that also ends editing.
    tap->setCancelsTouchesInView(false);
    tap->addAction(bindWeakCall(this, [this](GestureRecognizer&) { tapOnce(); }));
    view()->addTouchInterceptor(tap);
    registerForKeyboardNotifications();

    observe(SMSDetailViewController::kReplyNotification, &QLNSendListViewController::gotoReply);
    observe(SMSDetailViewController::kForwardNotification, &QLNSendListViewController::gotoForward);
}

// Built on the first call and returned unchanged afterwards, so callers can use it without a null
// check.
const std::shared_ptr<Button>& QLNSendListViewController::userButton()
{
    if (!userBtn_) {
        userBtn_ = std::make_shared<Button>(Rect(270, 10, 45, 30));
        userBtn_->setImage(Image::named("contact_add.png"));
        userBtn_->titleLabel()->setFont(Font::systemFont(12));
        userBtn_->setAccessibilityIdentifier("contacts");
        userBtn_->addTarget(this, &QLNSendListViewController::getUserList, ControlEvent::TouchUpInside);
    }
    return userBtn_;
}

void QLNSendListViewController::registerForKeyboardNotifications()
{
    observe(Keyboard::kWillShowNotification, &QLNSendListViewController::keyboardWasShown);
    observe(Keyboard::kWillHideNotification, &QLNSendListViewController::keyboardWasHidden);
}

void QLNSendListViewController::tapOnce()
{
    view()->endEditing(true);
}

void QLNSendListViewController::gotoReply(const Notification& notification)
{
    // The pointer form of any_cast gives null for an object of another type instead of throwing.
    // The second test covers a null message inside a matching object.
    const auto* message = std::any_cast<std::shared_ptr<SMSMsg>>(&notification.object);
    if (!message || !*message)
        return;
    userTextField_->setText((*message)->sendername);
    recivID_ = (*message)->senderid;
    // The recipient of a reply is fixed, so the picker can no longer be opened from here.
    userButton()->setHidden(true);
}

void QLNSendListViewController::gotoForward(const Notification& notification)
{
    const auto* message = std::any_cast<std::shared_ptr<SMSMsg>>(&notification.object);
    if (message && *message)
        setContantTitle((*message)->content);
}

void QLNSendListViewController::getUserList()
{
    // Created before observe, because its address is the filter for the notification.
    auto picker = std::make_shared<ContactViewController>();
    // Only the choice made in this picker reaches this screen.
    observe(
        ContactViewController::kShowContactNotification, &QLNSendListViewController::showUser, picker.get());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
}

void QLNSendListViewController::showUser(const Notification& notification)
{
    const auto* selection = std::any_cast<ContactSelection>(&notification.object);
    if (!selection)
        return;
    // A new choice discards the columns and scores entered so far, since rows are numbered by the
    // students of the selection. nameArr_ has to be set before layOutNames reads it.
    numText_ = 0;
    nameArr_ = *selection;
    userTextField_->setText(selection->classIds);
    recivID_ = selection->memberIds;
    removeColumns();
    layOutNames();
}

// Clears the grid and the values typed into it. The name column is a QLNTextScore too and goes
// with the rest, so callers lay it out again; they also reset numText_, which this method leaves
// alone.
void QLNSendListViewController::removeColumns()
{
    // Walks a copy, because removeFromSuperview changes the list of subviews during the loop.
    for (const auto& view : std::vector<View::Ptr>(scrollView_->subviews()))
        if (std::dynamic_pointer_cast<QLNTextScore>(view))
            view->removeFromSuperview();
    sendArr_.clear();
    kindDic_.clear();
    scrollView_->setContentSize(Size{scrollView_->frame().width(), kGridHeight});
}

// Needs nameArr_ to hold a selection, as it is read without a check: showUser has just set it and
// btnClick has tested it.
void QLNSendListViewController::layOutNames()
{
    auto names = std::make_shared<QLNTextScore>(Rect(10, 70, 50, kGridHeight));
    names->numOfNameWithArr(*nameArr_);
    scrollView_->addSubview(names);
}

void QLNSendListViewController::btnClick(Control& sender)
{
    if (!nameArr_)
        return;
    if (sender.tag() == kClearTag) {
        // The next column starts again at key 0; removeColumns has to empty both maps, or old
        // values would turn up under the reused key.
        numText_ = 0;
        removeColumns();
        layOutNames();
        return;
    }
    if (sender.tag() != kAddTag)
        return;
    // Columns are 50 wide and 60 apart. Number 0 stands at x 70 and number 3 ends at 300, which
    // still fits; number 4 starts at 310, so the content grows to 360.
    const double x = 70 + 60.0 * numText_;
    auto column = std::make_shared<QLNTextScore>(Rect(x, 20, 50, kGridHeight));
    // textscoreTouch reads this tag back as the key for the column's subject and scores.
    column->setTag(numText_);
    column->setDelegate(self_.as<QLNTextScoreDelegate>(this));
    column->numOfText(*nameArr_);
    scrollView_->addSubview(column);
    if (x + 50 > scrollView_->frame().width())
        scrollView_->setContentSize(Size{x + 50, kGridHeight});
    ++numText_;
}

// Stores one field. Row 0 is the subject name and row n is student n - 1: row 3 of column 2 sets
// kindDic[2] for students[2]. A later edit overwrites the value, and a cleared field stores an
// empty text that messages() skips.
void QLNSendListViewController::textscoreTouch(QLNTextScore& column, TextField& field)
{
    if (!nameArr_)
        return;
    const int key = column.tag();
    const int row = field.tag();
    if (row == 0) {
        kindDic_[key] = field.text();
        return;
    }
    const auto students = QLNTextScore::studentsOf(*nameArr_);
    // Equality with the size is allowed because student rows count from 1.
    if (row < 0 || row > static_cast<int>(students.size()))
        return;
    const auto& student = students[static_cast<std::size_t>(row - 1)];
    // Looked up by id, so sendArr_ keeps one entry per student, in the order in which students
    // first got a value.
    auto it = std::find_if(
        sendArr_.begin(), sendArr_.end(), [&](const QLNScoreModel& m) { return m.receveId == student->Id; });
    if (it == sendArr_.end()) {
        QLNScoreModel model;
        model.receveId = student->Id;
        model.username = student->title;
        sendArr_.push_back(std::move(model));
        // push_back may move the vector's storage, so the iterator is taken afresh.
        it = std::prev(sendArr_.end());
    }
    it->kindDic[key] = field.text();
}

// Builds pairs of student id and text. With the subject "数学" in column 0 and a score of "90"
// there, the text is "数学 90"; without the subject it is "90".
std::vector<std::pair<std::string, std::string>> QLNSendListViewController::messages() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const QLNScoreModel& model : sendArr_) {
        std::string text;
        // Columns in the order they were added; empty scores say nothing, and a
        // column without a subject name gives the score alone.
        for (const auto& [key, score] : model.kindDic) {
            if (scoreTrimmed(score).empty())
                continue;
            const auto name = kindDic_.find(key);
            // The || binds before the ?:, so a missing name and a blank one both choose the bare
            // score. The end() test comes first because name may not be dereferenced there.
            text += name == kindDic_.end() || scoreTrimmed(name->second).empty() ? score
                                                                                 : name->second + " " + score;
        }
        // A student whose scores are all blank gets no message.
        if (!text.empty())
            out.emplace_back(model.receveId, text);
    }
    return out;
}

void QLNSendListViewController::sendMsg()
{
    // Editing ends before messages() reads sendArr_, so text that a column reports at that moment
    // is still included.
    view()->endEditing(true);
    if (scoreTrimmed(userTextField_->text()).empty()) {
        showMsg("发送人不能为空，请选择！");
        return;
    }
    std::vector<SMSClinet::BatchMessage> list;
    for (const auto& [id, text] : messages()) {
        std::string name;
        // Finds the name for the id again, as messages() returns only id and text. Ids are unique
        // in sendArr_, so one entry matches.
        for (const auto& model : sendArr_)
            if (model.receveId == id)
                name = model.username;
        list.push_back({id, text, name});
    }
    if (list.empty()) {
        showMsg("请先录入成绩！");
        return;
    }
    // The list is addressed by the students who have a score, not by recivID_, so a chosen student
    // without one is left out.
    ScoreBatchSender::send(*this, send_, sendButton_, list, [this] { backPage(); });
}

void QLNSendListViewController::backPage()
{
    NavigationController* nav = navigationController();
    // Popping needs a screen underneath. With a single controller on the stack, or no navigation
    // controller, the screen is dismissed instead.
    if (nav && nav->viewControllers().size() >= 2)
        nav->popViewController(true);
    else
        dismissViewController(true);
}

void QLNSendListViewController::showMsg(const std::string& text)
{
    PubllicMaskViewHelper::showTipViewWith(text, *view(), 1);
}

} // namespace hs
