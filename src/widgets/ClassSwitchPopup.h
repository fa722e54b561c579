#pragma once
// The class switch of the older shell's tab homes: a teacher's classes come
// from the contact-group query (overlay "加载班级中..." on the caller's view), a
// parent's from the children's classes of the session; the list popup "选择班级"
// shows one class-cell row each, and a choice is stored in the user defaults
// ("classid", "classname", and for a parent "id"). A parent's choice stores the
// chosen class's own ids, so it cannot take the ids of another class. The
// caller keeps the switch; once it goes, no answer reaches the caller.
#include "clients/addressbook/ContactGroupList.h"
#include "core/ClazzInfo.h"
#include "core/RequestSlot.h"
#include "widgets/OverlayHudHelper.h"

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

class ClassSwitchPopup : public platform::ListPopupDataSource,
                         public std::enable_shared_from_this<ClassSwitchPopup> {
public:
    static constexpr const char* kLoadingText = "加载班级中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kRefusedTitle = "获取数据失败";
    static constexpr const char* kTitle = "选择班级";
    static constexpr const char* kClose = "关闭";

    using Classes = std::variant<std::vector<ContactGroupList>, std::vector<ClazzInfo>>;

    // Runs after a choice was stored.
    void setChosenHandler(std::function<void()> handler) { chosen_ = std::move(handler); }
    // Runs when the popup closes without a choice.
    void setClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }
    // How far below the caller view's centre a failed class query's message stands.
    void setFailureOffset(double yOffset) { failureOffset_ = yOffset; }

    // By the user default "type": a teacher ("1") asks for the classes first.
    void open(platform::View& view);
    // Stores row `row` of `classes` with the chosen class's own ids (never the
    // stored id arrays by row, whose order need not be the list's); false
    // (nothing stored) for a row outside them.
    static bool storeChoice(const Classes& classes, int row);

    bool isBusy() const { return classes_.isBusy(); }
    const Classes& tablist() const { return tablist_; }
    const std::shared_ptr<platform::ListPopup>& popup() const { return alert_; }
    std::string classNameAt(int row) const;

    int numberOfRowsInListPopup(platform::ListPopup&) override;
    platform::TableViewCell::Ptr listPopupCellForRow(platform::ListPopup&, platform::TableView& table, int row) override;

private:
    void getClass(platform::View& view);
    void showAlert();

    Classes tablist_;
    std::shared_ptr<platform::ListPopup> alert_;
    RequestSlot classes_{RequestSlot::Policy::RefuseWhileBusy};
    std::function<void()> chosen_;
    std::function<void()> closed_;
    double failureOffset_ = OverlayHudHelper::kYOffset;
};

} // namespace hs
