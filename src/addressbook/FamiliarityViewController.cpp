/*
 * Builds five rows once, fills them from the service and answers taps from what the last good load
 * left behind. A load writes each number it accepts twice: into the labels for show, and into
 * arrayName_ and arrayTel_, which the button handlers read. A handler finds its entry through the
 * button's tag, which runs from 1 to 5 while the arrays run from 0 to 4. A delete never changes
 * the rows itself; it asks the service and then loads again.
 */
#include "addressbook/FamiliarityViewController.h"

#include "clients/addressbook/FamiliaryNumClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using platform::Color;
using platform::Rect;

namespace {

constexpr double kFamilySlotHeight = 66;
constexpr double kFamilySlotGap = 8;

std::shared_ptr<platform::Button> familySlotButton(const Rect& frame, const char* title, const Color& colour, int tag)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(colour);
    button->setTag(tag);
    return button;
}

} // namespace

FamiliarityViewController::FamiliarityViewController()
{
    setTitle(kTabTitle);
}

FamiliarityViewController::~FamiliarityViewController() = default;

void FamiliarityViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color(235 / 255.0, 235 / 255.0, 235 / 255.0, 1));
    // The order matters: initpage and the load's reply both write to controls that buildSlots
    // creates.
    buildSlots();
    initpage();
    getListData();
}

void FamiliarityViewController::buildSlots()
{
    const double width = view()->bounds().width();
    for (int n = 1; n <= kSlots; ++n) {
        Slot& slot = slots_[static_cast<size_t>(n - 1)];
        // Rows repeat every 74 points (66 high, 8 between): slot 1 sits at y 60, slot 2 at 134,
        // slot 5 at 60 + 4 * 74 = 356.
        const double y = 60 + (n - 1) * (kFamilySlotHeight + kFamilySlotGap);
        auto row = std::make_shared<platform::View>(Rect(10, y, width - 20, kFamilySlotHeight));
        row->setBackgroundColor(Color::white());
        view()->addSubview(row);

        // The three buttons share the row without overlapping. In a view 320 wide the row is 300:
        // name 0 to 190, delete 194 to 242, call 248 to 296.
        slot.familiarityNum = std::make_shared<platform::Button>(Rect(0, 0, width - 130, kFamilySlotHeight));
        slot.familiarityNum->setTag(n);
        slot.familiarityNum->addTarget(
            this, &FamiliarityViewController::FamiliarityNumClicked, platform::ControlEvent::TouchUpInside);
        slot.telName = std::make_shared<platform::Label>(Rect(12, 8, width - 150, 26));
        slot.telName->setFont(platform::Font::systemFont(16));
        slot.phoneNum = std::make_shared<platform::Label>(Rect(12, 34, width - 150, 24));
        slot.phoneNum->setFont(platform::Font::systemFont(14));
        slot.phoneNum->setTextColor(Color::gray());
        slot.familiarityNum->addSubview(slot.telName);
        slot.familiarityNum->addSubview(slot.phoneNum);
        row->addSubview(slot.familiarityNum);

        slot.deleteNum = familySlotButton(Rect(width - 126, 17, 48, 32), kDeleteTitle, Color(0.85, 0.3, 0.3, 1), n);
        slot.deleteNum->addTarget(
            this, &FamiliarityViewController::DeleteNumClicked, platform::ControlEvent::TouchUpInside);
        row->addSubview(slot.deleteNum);
        slot.telNum = familySlotButton(Rect(width - 72, 17, 48, 32), kCallTitle, Color(0.2, 0.65, 0.35, 1), n);
        slot.telNum->addTarget(this, &FamiliarityViewController::CallNumClicked, platform::ControlEvent::TouchUpInside);
        row->addSubview(slot.telNum);
    }
}

void FamiliarityViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // The flag returns to "0" only after a successful load, so a reload that failed is tried again
    // at the next appearance.
    if (platform::UserDefaults::standard().stringForKey(kReloadKey) == "1")
        getListData();
}

void FamiliarityViewController::initpage()
{
    // Clears the views only; getListData empties arrayName_ and arrayTel_ beside it, so that the
    // handlers keep no number the rows no longer show.
    for (Slot& slot : slots_) {
        slot.phoneNum->setText("");
        slot.telName->setText(kEmptySlotText);
        slot.deleteNum->setHidden(true);
        slot.telNum->setHidden(true);
    }
}

std::shared_ptr<platform::ProgressHud> FamiliarityViewController::showBusy()
{
    auto hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    return hud;
}

void FamiliarityViewController::getListData()
{
    // A newer load replaces a running one: its overlay goes with it.
    if (loadHud_)
        loadHud_->hide(false);
    // A member, not captured as for an edit or a dial, because a later load may start while this
    // one runs and has to hide its overlay.
    loadHud_ = showBusy();
    load_.start([](auto done) { FamiliaryNumClient::sharedClient().queryTeacherFamiliarityNumber("", done); },
        [this](ServiceResult<FamiliarityNumberList> result) {
            loadHud_->hide(true);
            loadHud_.reset();
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *view());
            const FamiliarityNumberList& numbers = result.value();
            if (!numbers.succeeded())
                return OverlayHudHelper::showMsg(numbers.desc, *view());
            // Reached only with a good reply, so after a failure labels and arrays stay as they
            // were and still agree. Blanking comes first because a slot absent from the reply must
            // end up empty.
            initpage();
            platform::UserDefaults::standard().setString(kReloadKey, "0");
            arrayName_.fill("");
            arrayTel_.fill("");
            // Slots 1 to 5 only; of two numbers in one slot the later wins.
            for (const FamiliarityNumber& number : numbers.list) {
                // Position 3 goes to index 2; a position of 0 let through would wrap to a huge
                // size_t and run off the arrays.
                if (number.position < 1 || number.position > kSlots)
                    continue;
                const auto index = static_cast<size_t>(number.position - 1);
                Slot& slot = slots_[index];
                slot.deleteNum->setHidden(false);
                slot.telNum->setHidden(false);
                slot.phoneNum->setText(number.tel);
                slot.telName->setText(number.name);
                arrayName_[index] = number.name;
                arrayTel_[index] = number.tel;
            }
        });
}

int FamiliarityViewController::slotOf(const platform::Control& button)
{
    const int n = button.tag();
    // Tags start at 1, which leaves 0 free to mean "no slot"; the handlers test for it before
    // subtracting 1.
    return n >= 1 && n <= kSlots ? n : 0;
}

void FamiliarityViewController::FamiliarityNumClicked(platform::Control& button)
{
    const int n = slotOf(button);
    if (n == 0)
        return;
    // Stored before the post, so that the values are in place when the notification is answered.
    // An empty slot is handed over too: slot 2 without a number gives "2", "" and "".
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kPositionKey, std::to_string(n));
    defaults.setString(kNameKey, arrayName_[static_cast<size_t>(n - 1)]);
    defaults.setString(kTelKey, arrayTel_[static_cast<size_t>(n - 1)]);
    platform::NotificationCenter::defaultCenter().post(kEditNotification, std::string());
}

void FamiliarityViewController::DeleteNumClicked(platform::Control& button)
{
    const int n = slotOf(button);
    if (n == 0)
        return;
    const auto index = static_cast<size_t>(n - 1);
    editteacherfamiliaritynumber(FamiliaryNumClient::kDeleteNumber, std::to_string(n), arrayName_[index], arrayTel_[index]);
}

void FamiliarityViewController::CallNumClicked(platform::Control& button)
{
    const int n = slotOf(button);
    if (n == 0)
        return;
    teacherp2pDial(arrayTel_[static_cast<size_t>(n - 1)], "");
}

void FamiliarityViewController::editteacherfamiliaritynumber(
    const std::string& type, const std::string& position, const std::string& name, const std::string& tel)
{
    // Checked before showBusy, since an overlay shown for a refused call would have no reply
    // handler to hide it.
    if (edit_.isBusy())
        return;
    auto hud = showBusy();
    // The first lambda only refers to the arguments, one of them a temporary made in
    // DeleteNumClicked, so it must not outlive this call. The reply handler holds the overlay by
    // value for that reason.
    edit_.start(
        [&](auto done) {
            FamiliaryNumClient::sharedClient().editteacherfamiliaritynumber(type, position, name, tel, done);
        },
        [this, hud](ServiceResult<ResultMsg> result) {
            hud->hide(true);
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *view());
            // Refused or not, the slots are read again from the service.
            OverlayHudHelper::showMsg(result.value().desc, *view());
            getListData();
        });
}

void FamiliarityViewController::teacherp2pDial(const std::string& tel, const std::string& userID)
{
    if (dial_.isBusy())
        return;
    auto hud = showBusy();
    dial_.start(
        [&](auto done) {
            FamiliaryNumClient::sharedClient().teacherp2pDial(FamiliaryNumClient::kParentDial, tel, userID, done);
        },
        [this, hud](ServiceResult<ResultMsg> result) {
            hud->hide(true);
            // Dialling changes no slot, so nothing is loaded again here.
            OverlayHudHelper::showMsg(result ? result.value().desc : kFailureText, *view());
        });
}

} // namespace hs
