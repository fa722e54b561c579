#pragma once
// The class switch of the older shell's tab homes: the arrow behind the class
// name turns half a turn at each tap and again when the popup "选择班级" closes
// or a class is chosen. A teacher is offered the classes of the contact-group
// query (with the overlay "加载班级中..."; a refusal shows "获取数据失败" with
// the reply's description and no popup, a transport failure the toast
// "通讯失败"); a parent the stored children's classes, at once. A choice is
// stored in the user defaults ("classid", "classname", for a parent also "id";
// with `alsoClassIdKey` "CLASS_ID" too) and reported to the owner.
#include "clients/addressbook/ContactGroupList.h"
#include "core/ClazzInfo.h"
#include "core/RequestSlot.h"

#include "platform/ui/ListPopup.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class ImageView;
class View;
} // namespace platform

namespace hs {

class OlderClassSwitch : public platform::ListPopupDataSource, public std::enable_shared_from_this<OlderClassSwitch> {
public:
    static constexpr const char* kClassLoadingText = "加载班级中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kClassFailureTitle = "获取数据失败";
    static constexpr const char* kSwitchTitle = "选择班级";
    static constexpr const char* kSwitchClose = "关闭";
    static constexpr const char* kArrowImage = "changeClassIndicator_down";
    static constexpr double kArrowDuration = 0.25;

    // `host` shows the overlay and the toast; `chosen` runs after a class was stored.
    OlderClassSwitch(std::weak_ptr<platform::View> host, std::function<void()> chosen, bool alsoClassIdKey);
    ~OlderClassSwitch() override;

    // The arrow, made here; the owner places it.
    const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
    // Puts the arrow 4 points behind `text` of the label's font, 7 points lower.
    void placeArrow(const platform::Rect& labelFrame, const std::string& text, const platform::Font& font);

    void changeclass();
    void showIndicatorInChangeClass();

    int32_t rotationCount() const { return rotationCount_; }
    const std::shared_ptr<platform::ListPopup>& popup() const { return alert_; }
    bool isBusy() const { return classes_.isBusy(); }

    int numberOfRowsInListPopup(platform::ListPopup&) override;
    platform::TableViewCell::Ptr listPopupCellForRow(platform::ListPopup&, platform::TableView& table, int row) override;

private:
    void getClass();
    void showAlert();
    void chooseClass(int row);
    std::string classNameAt(int row) const;

    std::weak_ptr<platform::View> host_;
    std::function<void()> chosen_;
    bool alsoClassIdKey_;
    int32_t rotationCount_ = 0;
    std::shared_ptr<platform::ImageView> arrow_;
    // A teacher's classes (groups) or a parent's children's classes.
    std::variant<std::vector<ContactGroupList>, std::vector<ClazzInfo>> tablist_;
    std::shared_ptr<platform::ListPopup> alert_;
    RequestSlot classes_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
