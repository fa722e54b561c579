/*
 * Collects the old password, the new one and its repetition in a three-row table and hands them to
 * PasswordChange. The fields are made with the controller, the table when the view loads, and each
 * cell borrows its field by row number. post validates the texts and starts the change under a
 * busy overlay; changed then turns the outcome into an alert that closes the screen or a message
 * that leaves it open. The chat banner is answered only between the page's appearing and
 * disappearing.
 */
#include "account/PasswordSetViewController.h"

#include "account/AccountForm.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

PasswordSetViewController::PasswordSetViewController()
{
    setTitle(kTitle);
    static const char* const kPlaceholders[] = {"请输入旧密码", "请输入新密码", "请再次输入新密码"};
    // The index is the shared key: 0 is the old password, 1 the new one, 2 its repetition. The
    // placeholders here, the captions of the rows and the reads in post must keep this order.
    // Since the controller owns the fields, typed text outlives the cells, which are built anew on
    // each request.
    for (int i = 0; i < 3; ++i) {
        auto field = std::make_shared<TextField>(Rect(0, 0, 180, 30));
        field->setSecureTextEntry(true);
        field->setTextColor(Color::blueColor());
        field->setFont(Font::systemFont(18));
        field->setPlaceholder(kPlaceholders[i]);
        field->setReturnKeyType(i < 2 ? ReturnKeyType::Next : ReturnKeyType::Done);
        field->setAccessibilityIdentifier(std::string("password-") + std::to_string(i));
        fields_[i] = field;
    }
}

PasswordSetViewController::~PasswordSetViewController() = default;

void PasswordSetViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(AccountForm::kBackground);
    table_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setBackgroundColor(AccountForm::kBackground);
    table_->setBounces(false);
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(table_);
    doneButton_ = std::make_shared<Button>(Rect(0, 0, 40, 25));
    doneButton_->setImage(Image::named("完成button"));
    doneButton_->setAccessibilityIdentifier("password-done");
    doneButton_->addTarget(this, &PasswordSetViewController::post, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(doneButton_));
}

TableViewCell::Ptr PasswordSetViewController::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    static const char* const kCaptions[] = {"旧密码", "新密码", "确认新密码"};
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "passwordRow");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // The captions and fields_ have three entries, so a row outside 0 to 2 gets a blank cell
    // instead of an out-of-range read.
    if (path.row < 0 || path.row > 2)
        return cell;
    cell->textLabel().setText(kCaptions[path.row]);
    cell->textLabel().setFont(Font::systemFont(18));
    cell->textLabel().setTextColor(Color::white(0.267));
    cell->setAccessoryView(fields_[path.row]);
    return cell;
}

void PasswordSetViewController::post()
{
    view()->endEditing(true);
    if (change_.isBusy())
        return;
    const std::string oldPassword = fields_[0]->text();
    const std::string newPassword = fields_[1]->text();
    const std::string confirmation = fields_[2]->text();
    if (oldPassword.empty())
        return OverlayHudHelper::showMsg(kOldEmpty, *view());
    // One message covers both new fields, and it comes before the comparison: an empty new
    // password with "x1" repeated reports an empty password, while "x1" and "x2" report a
    // mismatch.
    if (newPassword.empty() || confirmation.empty())
        return OverlayHudHelper::showMsg(kNewEmpty, *view());
    if (newPassword != confirmation)
        return OverlayHudHelper::showMsg(kMismatch, *view());
    hideOverlay();
    overlay_ = ProgressHud::showHUDAddedTo(*view(), true);
    overlay_->setLabelText(kChanging);
    change_.start(
        [&](auto done) {
            // PasswordChange runs the requests itself, so the slot is given nullptr in place of a
            // request, and the end of the change is reported through done.
            PasswordChange::start(oldPassword, newPassword, isQlnJump_, std::move(done));
            return nullptr;
        },
        [this](PasswordChange::Result result) { changed(result); });
}

// Changed, PartlyChanged and NoBinding close the page once their alert is answered, the last with
// the failure text. Refused and NoNetwork leave it open with the fields as they are, so the person
// can correct them or try again.
void PasswordSetViewController::changed(const PasswordChange::Result& result)
{
    hideOverlay();
    switch (result.outcome) {
    case PasswordChange::Outcome::Changed:
        // Which of the person's accounts took the new password is said with it.
        return closingAlert("", withAccount(kChanged, result.account));
    case PasswordChange::Outcome::PartlyChanged:
        // The reason is appended only when there is one: a message "M" and an account "A" give the
        // fixed text, "：M", then "A" on the next line. Without a message the colon is left out
        // too.
        return closingAlert(kPartlyTitle,
            withAccount(result.message.empty() ? std::string(kPartlyMessage)
                                               : std::string(kPartlyMessage) + "：" + result.message,
                result.account));
    case PasswordChange::Outcome::NoBinding:
        return closingAlert("", kFailed);
    case PasswordChange::Outcome::Refused:
        AlertView::show(kFailed, result.message, "确定");
        return;
    case PasswordChange::Outcome::NoNetwork:
        return OverlayHudHelper::showMsg(kNoNetwork, *view());
    }
}

std::string PasswordSetViewController::withAccount(const std::string& text, const std::string& account)
{
    // An empty account adds no line break, so the alert does not end in a blank line.
    return account.empty() ? text : text + "\n" + account;
}

void PasswordSetViewController::closingAlert(const std::string& title, const std::string& message)
{
    // onBack is left to the alert's callback, so the page stays behind the alert until it is
    // answered.
    AlertView::show(title, message, "确定", {}, bindWeakCall(this, [this](AlertView&, int) { onBack(); }));
}

void PasswordSetViewController::hideOverlay()
{
    if (overlay_) {
        overlay_->setRemoveFromSuperViewOnHide(true);
        overlay_->hide(true);
        overlay_.reset();
    }
}

void PasswordSetViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &PasswordSetViewController::ShowNotifitionPage));
}

void PasswordSetViewController::viewWillDisappear(bool animated)
{
    // Mirrors viewDidAppear: the banner handler is set after the base class has appeared and
    // dropped before the base class disappears.
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void PasswordSetViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
