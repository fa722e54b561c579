#pragma once
// "编辑号码": the name and number of one family-number slot, read from the
// hand-over keys "fm_position", "fm_name", "fm_tel" when the view loads, saved
// on the service with "确定" (the editor stays open; every save is one
// request). After a save reply the parent's page is asked to reload
// ("flash_famNum" = "1"). Presented as the root of its own navigation stack.
#include "core/RequestSlot.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHud;
class TextField;
} // namespace platform

namespace hs {

class EditNumViewController : public platform::ViewController {
public:
    static constexpr const char* kTitle = "编辑号码";
    static constexpr const char* kSaveTitle = "确定";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailureText = "通讯失败";

    EditNumViewController();
    ~EditNumViewController() override;

    void viewDidLoad() override;

    void backPage();
    // Saves the fields as they stand: nothing is checked on the device. A
    // press while a save runs does nothing.
    void editData();

    const std::string& fm_position() const { return fm_position_; }
    const std::shared_ptr<platform::TextField>& name() const { return name_; }
    const std::shared_ptr<platform::TextField>& tel() const { return tel_; }
    bool isSaving() const { return save_.isBusy(); }

private:
    // The client's save of a number slot under the loading overlay, its
    // answer told in a message.
    void editteacherfamiliaritynumber(const std::string& type, const std::string& position,
        const std::string& name, const std::string& tel);

    std::string fm_position_;
    std::shared_ptr<platform::TextField> name_;
    std::shared_ptr<platform::TextField> tel_;
    std::shared_ptr<platform::ProgressHud> hud_;
    // Each press is one request; a press while one runs is ignored.
    RequestSlot save_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
