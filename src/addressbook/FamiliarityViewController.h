#pragma once
// "亲情号码", the parent's five family-number slots, the second tab of the
// family-number window. A slot's name button opens the editor for it (handed
// over through "fm_position", "fm_name", "fm_tel" and "EditFamilNumNotifition",
// which the window answers); a filled slot can be deleted, or dialled through
// the service. The editor asks for a reload by setting "flash_famNum" to "1".
#include "core/RequestSlot.h"
#include "screenkit/BadgeTabScreen.h"

#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
class Label;
class ProgressHud;
} // namespace platform

namespace hs {

class FamiliarityViewController : public platform::ViewController, public BadgeTabScreen {
public:
    static constexpr const char* kTabTitle = "亲情号码";
    static constexpr const char* kEmptySlotText = "暂无数据可点击添加";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kEditNotification = "EditFamilNumNotifition";
    static constexpr const char* kReloadKey = "flash_famNum";
    static constexpr const char* kPositionKey = "fm_position";
    static constexpr const char* kNameKey = "fm_name";
    static constexpr const char* kTelKey = "fm_tel";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kCallTitle = "拨号";
    static constexpr int kSlots = 5;

    // The five elements of one slot; its three buttons carry the slot number as tag.
    struct Slot {
        std::shared_ptr<platform::Button> familiarityNum;
        std::shared_ptr<platform::Label> telName;
        std::shared_ptr<platform::Label> phoneNum;
        std::shared_ptr<platform::Button> deleteNum;
        std::shared_ptr<platform::Button> telNum;
    };

    FamiliarityViewController();
    ~FamiliarityViewController() override;

    std::string tabTitle() const override { return kTabTitle; }
    std::string tabImageName() const override { return ""; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void getListData();
    // Every slot shown empty.
    void initpage();
    void FamiliarityNumClicked(platform::Control& button);
    void DeleteNumClicked(platform::Control& button);
    void CallNumClicked(platform::Control& button);
    // The client's save or delete ("0" / "1") and dial calls with the overlay,
    // the service's word after them; a delete reads the slots again.
    void editteacherfamiliaritynumber(
        const std::string& type, const std::string& position, const std::string& name, const std::string& tel);
    void teacherp2pDial(const std::string& tel, const std::string& userID);

    // Slot n (1 to 5).
    const Slot& slot(int n) const { return slots_.at(static_cast<size_t>(n - 1)); }
    const std::array<std::string, kSlots>& arrayName() const { return arrayName_; }
    const std::array<std::string, kSlots>& arrayTel() const { return arrayTel_; }
    bool isBusy() const { return load_.isBusy() || edit_.isBusy() || dial_.isBusy(); }

private:
    void buildSlots();
    std::shared_ptr<platform::ProgressHud> showBusy();
    // The slot number a button carries, when it is one.
    static int slotOf(const platform::Control& button);

    std::array<Slot, kSlots> slots_;
    std::array<std::string, kSlots> arrayName_;
    std::array<std::string, kSlots> arrayTel_;
    std::shared_ptr<platform::ProgressHud> loadHud_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot edit_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot dial_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
