#pragma once
// "联系人", the teacher's family-number tree, the first tab of the family-number
// window: the teacher's groups (classes) at the top; tapping a group fetches its
// students once and shows them under it; tapping a student asks the service to
// dial the number kept for the student's family.
#include "addressbook/FamilyTreeItem.h"
#include "clients/addressbook/StudentInfoList.h"
#include "core/RequestSlot.h"
#include "screenkit/BadgeTabScreen.h"

#include "platform/ui/TreeTableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ProgressHud;
}

namespace hs {

class FamiliarityNumberViewController : public platform::ViewController,
                                        public BadgeTabScreen,
                                        public platform::TreeTableDataSource,
                                        public platform::TreeTableDelegate {
public:
    static constexpr const char* kTabTitle = "联系人";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kCellIdentifier = "cell";
    static constexpr double kRowHeight = 47;

    FamiliarityNumberViewController();
    ~FamiliarityNumberViewController() override;

    std::string tabTitle() const override { return kTabTitle; }
    std::string tabImageName() const override { return ""; }
    void backPage() { }

    void viewDidLoad() override;

    // "1" with "": the groups; "2" with a group id: the students of that group,
    // which fill the group node that asked.
    void getListData(const std::string& grouptype, const std::string& groupid);
    void teacherp2pDial(const std::string& tel, const std::string& studentId);

    int numberOfChildrenOfItem(platform::TreeTableView&, const platform::TreeItem& item) override;
    platform::TreeItem childOfItem(platform::TreeTableView&, int index, const platform::TreeItem& item) override;
    platform::TableViewCell::Ptr cellForItem(
        platform::TreeTableView&, const platform::TreeItem& item, const platform::TreeNodeInfo& info) override;
    double heightForRowForItem(
        platform::TreeTableView&, const platform::TreeItem&, const platform::TreeNodeInfo&) override
    {
        return kRowHeight;
    }
    int indentationLevelForRowForItem(
        platform::TreeTableView&, const platform::TreeItem&, const platform::TreeNodeInfo& info) override
    {
        return 3 * info.depth;
    }
    void didSelectRowForItem(
        platform::TreeTableView&, const platform::TreeItem& item, const platform::TreeNodeInfo& info) override;

    const std::vector<FamilyTreeItem::Ptr>& data() const { return data_; }
    int positionInSiblings() const { return positionInSiblings_; }
    const std::shared_ptr<platform::TreeTableView>& treeView() const { return treeView_; }
    bool isBusy() const { return groups_.isBusy() || students_.isBusy() || dial_.isBusy(); }

private:
    void showStudents(const FamilyTreeItem::Ptr& group, const StudentInfoList& reply);

    std::vector<FamilyTreeItem::Ptr> data_;
    int positionInSiblings_ = 0;
    std::shared_ptr<platform::TreeTableView> treeView_;
    std::shared_ptr<platform::ProgressHud> groupsHud_;
    std::shared_ptr<platform::ProgressHud> studentsHud_;
    RequestSlot groups_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot students_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot dial_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
