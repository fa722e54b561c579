/*
 * Edits one name and number handed over through UserDefaults and sends them to the service. The
 * keys are read once, in viewDidLoad, so they must be written before the view loads. editData then
 * sends the text of the fields with the position remembered from that moment. An answered save
 * leaves a reload mark in the same defaults, and the controller shows the outcome as a message.
 */
#include "addressbook/EditNumViewController.h"

#include "addressbook/FamiliarityViewController.h"
#include "clients/addressbook/FamiliaryNumClient.h"
#include "core/ViewUtil.h"
#include "screenkit/Skin.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"

namespace hs {

using platform::Color;
using platform::Rect;

EditNumViewController::EditNumViewController()
{
    setTitle(kTitle);
}

EditNumViewController::~EditNumViewController() = default;

void EditNumViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color(235 / 255.0, 235 / 255.0, 235 / 255.0, 1));
    // Null when the editor is in no navigation stack; the bar is then left alone.
    if (auto* navigation = navigationController())
        Skin::applyToBar(*navigation->navigationBar());
    navigationItem().setLeftBarButtonItem(ViewUtil::backPageItem(this, &EditNumViewController::backPage));
    navigationItem().setRightBarButtonItem(
        ViewUtil::rightBarButtonItemWithTitle(kSaveTitle, this, &EditNumViewController::editData, Rect(0, 0, 52, 30)));

    const double width = view()->bounds().width();
    // Adds a caption and its input to the view but returns only the input, the part that is read
    // again on saving. The input ends at 80 + width - 95, which leaves 15 points at the right.
    auto field = [&](double y, const char* caption, const std::string& text, platform::KeyboardType keys) {
        auto label = std::make_shared<platform::Label>(Rect(15, y, 60, 40));
        label->setText(caption);
        label->setFont(platform::Font::systemFont(16));
        view()->addSubview(label);
        auto input = std::make_shared<platform::TextField>(Rect(80, y, width - 95, 40));
        input->setBorderStyle(platform::TextBorderStyle::RoundedRect);
        input->setBackgroundColor(Color::white());
        input->setText(text);
        input->setKeyboardType(keys);
        view()->addSubview(input);
        return input;
    };
    auto& defaults = platform::UserDefaults::standard();
    // Kept in a member, so a save still goes to the slot the editor was opened for if the key is
    // rewritten meanwhile.
    fm_position_ = defaults.stringForKey(FamiliarityViewController::kPositionKey);
    // The view reaches under the bars of the stack it is presented in.
    constexpr double top = 64;
    // With top at 64 the name row starts at 94 and the number row at 149, 15 points below the
    // first row's end.
    name_ = field(top + 30, "称呼", defaults.stringForKey(FamiliarityViewController::kNameKey), platform::KeyboardType::Default);
    name_->setPlaceholder("如:爸爸、妈妈");
    tel_ = field(top + 85, "号码", defaults.stringForKey(FamiliarityViewController::kTelKey), platform::KeyboardType::PhonePad);
    tel_->setPlaceholder("手机号码");
}

void EditNumViewController::backPage()
{
    dismissViewController(true);
}

void EditNumViewController::editData()
{
    view()->endEditing(true);
    editteacherfamiliaritynumber(FamiliaryNumClient::kSaveNumber, fm_position_, name_->text(), tel_->text());
}

void EditNumViewController::editteacherfamiliaritynumber(
    const std::string& type, const std::string& position, const std::string& name, const std::string& tel)
{
    // Tested before the overlay is made: a refused press would otherwise replace hud_, and the
    // overlay of the running save could no longer be hidden through it.
    if (save_.isBusy())
        return;
    hud_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kLoadingText);
    save_.start(
        [&](auto done) {
            // The page reads the slots again after any answered save, refused ones too,
            // also when the editor was closed before the answer came.
            FamiliaryNumClient::sharedClient().editteacherfamiliaritynumber(
                type, position, name, tel, [done](ServiceResult<ResultMsg> result) mutable {
                    // This step uses no member of the controller, so it does not depend on the
                    // editor still existing. The result is tested here because the next step moves
                    // it away.
                    if (result)
                        platform::UserDefaults::standard().setString(FamiliarityViewController::kReloadKey, "1");
                    done(std::move(result));
                });
        },
        [this](ServiceResult<ResultMsg> result) {
            hud_->hide(true);
            hud_.reset();
            // An answer in which the service refuses the save also counts as a result and shows
            // its own desc; the fixed text is for a call that brought no answer.
            OverlayHudHelper::showMsg(result ? result.value().desc : kFailureText, *view());
        });
}

} // namespace hs
