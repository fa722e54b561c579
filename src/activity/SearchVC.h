/*
 * Declares a search form placed over the list of works inherited from ZuoPingListVC. The typed
 * texts are not copied into members: the fields themselves are the state, and doSearch reads them
 * when it runs. The chosen place is the exception, kept as an id beside its label. viewDidLoad has
 * to run before the other methods, since it creates the widgets they use.
 */
#pragma once
// "搜索": finds works by place, school, class, author and title (texts as
// typed, empty ones sent empty; the place "全部" sends "0"); the first 25
// matches show as tiles, and a tap opens the work with its vote button.
// Pulling the results down searches again with the form as it is now.
#include "activity/FormKeyboardLift.h"
#include "activity/ZuoPingListVC.h"
#include "clients/activity/ActCitiesInfo_sq.h"
#include "core/RequestSlot.h"
#include "platform/ui/TextField.h"

#include <optional>
#include <vector>

namespace platform {
class Button;
class Label;
struct Notification;
class ScrollView;
} // namespace platform

namespace hs {

class TSPickerView;

// Has to be owned by a std::shared_ptr, because it hands weak pointers to itself to its text
// fields and to the place sheet.
class SearchVC : public ZuoPingListVC, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "搜索";
    static constexpr const char* kNoData = "暂无数据";
    // Serves twice: as the page size asked for and as the limit to which a longer reply is cut.
    static constexpr long long kPageSize = 25;

    SearchVC();
    ~SearchVC() override;

    void viewDidLoad() override;
    void loadNetWork();
    void selectPlace();
    // Handles the sheet's answer; a notification without a usable row is ignored.
    void placeChanged(const platform::Notification& notification);
    void doSearch();
    void headerRereshing() override;
    void closeTextField();

    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);

    // The id the next search sends; it changes together with the text of dishiLabel.
    const std::string& cityId() const { return cityId_; }
    const std::optional<std::vector<ActCitiesInfo_sq>>& placeArray() const { return placeArray_; }
    // This and the other widget getters return null until viewDidLoad has run.
    const std::shared_ptr<platform::Label>& dishiLabel() const { return dishiLabel_; }
    const std::shared_ptr<platform::Button>& placeButton() const { return placeButton_; }
    const std::shared_ptr<platform::Button>& searchButton() const { return searchButton_; }
    const std::shared_ptr<platform::TextField>& xuexiaoTF() const { return xuexiaoTF_; }
    const std::shared_ptr<platform::TextField>& banjiTF() const { return banjiTF_; }
    const std::shared_ptr<platform::TextField>& zuozheTF() const { return zuozheTF_; }
    const std::shared_ptr<platform::TextField>& zuopingTF() const { return zuopingTF_; }
    const FormKeyboardLift& keyboardLift() const { return lift_; }

protected:
    void openWork(const WorkInfo_sq& work) override;

private:
    // Unset until the places have arrived. Once set it holds at least the "all" entry, so row 0
    // exists.
    std::optional<std::vector<ActCitiesInfo_sq>> placeArray_;
    std::string cityId_ = "0";
    FormKeyboardLift lift_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::Label> dishiLabel_;
    std::shared_ptr<platform::Button> placeButton_;
    std::shared_ptr<platform::Button> searchButton_;
    std::shared_ptr<platform::TextField> xuexiaoTF_;
    std::shared_ptr<platform::TextField> banjiTF_;
    std::shared_ptr<platform::TextField> zuozheTF_;
    std::shared_ptr<platform::TextField> zuopingTF_;
    // The sheet opened last; opening another replaces it.
    std::shared_ptr<TSPickerView> picker_;
    // Places and searches have a slot each, so a search begun while the places still load does not
    // displace that request.
    RequestSlot cities_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot search_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
