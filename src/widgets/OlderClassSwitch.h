#pragma once
// The class switch of the older shell's homes. Every tap turns the arrow beside
// the class name half a turn, and the list closing turns it back. A teacher
// ("type" "1") chooses among the classes of the class query ("加载班级中..."), a
// parent among the children's classes of the sign-in; a choice stores the chosen
// record's own ids ("classid", "classname", and for a parent the "id" its class
// belongs to), never entries of other lists, and tells the owner.
#include "clients/addressbook/ContactGroupList.h"
#include "core/ClazzInfo.h"
#include "core/RequestSlot.h"

#include "platform/ui/ListPopup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class ImageView;
class Label;
class View;
} // namespace platform

namespace hs {

class OlderClassSwitch : public platform::ListPopupDataSource,
                         public std::enable_shared_from_this<OlderClassSwitch> {
public:
    static constexpr const char* kClassLoadingText = "加载班级中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kClassFailureTitle = "获取数据失败";
    static constexpr const char* kSwitchTitle = "选择班级";
    static constexpr const char* kSwitchClose = "关闭";
    static constexpr double kArrowDuration = 0.25;

    // `host` shows the overlays and toasts; `chosen` runs after a choice was stored.
    static std::shared_ptr<OlderClassSwitch> create(
        const std::shared_ptr<platform::View>& host, std::function<void()> chosen);
    ~OlderClassSwitch() override;

    // A tap on the switch: the arrow turns, then the classes are offered.
    void changeclass();
    // Half a turn of the arrow (animated).
    void showIndicatorInChangeClass();
    // The arrow 4 points right of the class name's text and 7 below its top.
    void placeArrow(const platform::Label& className);

    const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
    int32_t rotationCount() const { return rotationCount_; }
    // The user type read at the last tap.
    const std::string& type() const { return type_; }
    const std::shared_ptr<platform::ListPopup>& popup() const { return popup_; }
    bool isBusy() const { return classes_.isBusy(); }

    int numberOfRowsInListPopup(platform::ListPopup&) override;
    platform::TableViewCell::Ptr listPopupCellForRow(
        platform::ListPopup&, platform::TableView& table, int row) override;

private:
    OlderClassSwitch(const std::shared_ptr<platform::View>& host, std::function<void()> chosen);
    void getClass();
    void showAlert();
    void chooseClass(int row);
    std::string classNameAt(int row) const;

    std::weak_ptr<platform::View> host_;
    std::function<void()> chosen_;
    std::shared_ptr<platform::ImageView> arrow_;
    int32_t rotationCount_ = 0;
    std::string type_;
    // A teacher's classes (groups) or a parent's children's classes.
    std::variant<std::vector<ContactGroupList>, std::vector<ClazzInfo>> tablist_;
    std::shared_ptr<platform::ListPopup> popup_;
    RequestSlot classes_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
