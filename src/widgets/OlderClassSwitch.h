#pragma once
// The class switch of the older shell's tab homes. A teacher's classes come from
// the service ("getgroupinfo", type "2", group type "1"; "加载班级中..." meanwhile,
// "获取数据失败" with the reply's reason or "通讯失败"), a parent's are the
// children's classes of the sign-in. They are offered in "选择班级" (ClassChangeCell
// rows, "关闭"), and the chosen one is stored with its own record's ids:
// "classid" and "classname", and for a parent "id" (never entries of the
// sign-in's id lists by position). The home turns its arrow when the switch
// opens and closes, and shows the class once it is stored.
#include "clients/addressbook/ContactGroupList.h"
#include "core/ClazzInfo.h"
#include "core/RequestSlot.h"

#include "platform/ui/ListPopup.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class View;
}

namespace hs {

class OlderClassSwitch : public platform::ListPopupDataSource,
                         public std::enable_shared_from_this<OlderClassSwitch> {
public:
    static constexpr const char* kSwitchTitle = "选择班级";
    static constexpr const char* kSwitchClose = "关闭";
    static constexpr const char* kClassLoading = "加载班级中...";
    static constexpr const char* kClassFailureTitle = "获取数据失败";
    static constexpr const char* kFailure = "通讯失败";

    // `host`: the view progress and toasts show on. `turnArrow` runs when the
    // switch opens and when it closes; `chosen` once a class is stored.
    OlderClassSwitch(
        std::weak_ptr<platform::View> host, std::function<void()> turnArrow, std::function<void()> chosen);

    // Turns the arrow and offers the user's classes.
    void open();
    const std::shared_ptr<platform::ListPopup>& popup() const { return popup_; }
    bool isBusy() const { return classes_.isBusy(); }

    int numberOfRowsInListPopup(platform::ListPopup&) override;
    platform::TableViewCell::Ptr listPopupCellForRow(
        platform::ListPopup&, platform::TableView& table, int row) override;

private:
    void getClass();
    void showAlert();
    void chooseClass(int row);
    std::string classNameAt(int row) const;

    std::weak_ptr<platform::View> host_;
    std::function<void()> turnArrow_;
    std::function<void()> chosen_;
    // A teacher's classes (groups) or a parent's children's classes.
    std::variant<std::vector<ContactGroupList>, std::vector<ClazzInfo>> tablist_;
    std::shared_ptr<platform::ListPopup> popup_;
    RequestSlot classes_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
