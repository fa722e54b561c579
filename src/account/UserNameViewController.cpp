/*
 * Shows one nickname field filled from name_ and a button that ends editing. Text typed here stays
 * in the field: post does not copy it back, so name() still answers what setName was given.
 */
#include "account/UserNameViewController.h"

#include "account/AccountForm.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

UserNameViewController::UserNameViewController()
{
    setTitle(kTitle);
}

void UserNameViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(AccountForm::kBackground);
    field_ = AccountForm::captionedField(
        *view(), Rect(0, 20, view()->bounds().width(), 45), " 昵 称", "请输入昵称", 18);
    // name_ is read once, here, so setName has to come before the view loads; a later call leaves
    // the field unchanged.
    field_->setText(name_);
    auto done = std::make_shared<Button>(Rect(0, 0, 40, 25));
    done->setImage(Image::named("完成button"));
    done->addTarget(this, &UserNameViewController::post, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(done));
}

void UserNameViewController::post()
{
    view()->endEditing(true);
}

} // namespace hs
