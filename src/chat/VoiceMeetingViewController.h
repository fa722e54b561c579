#pragma once
// "语音家长会": the class chat groups of the signed-in user, each with its name,
// member count and description. Every load signs in to the chat server again,
// then fetches the groups; a group opens its group conversation. Pull down to
// load again; carries the lucky draw with page "9".
#include "screenkit/HuoDongBaseVC.h"
#include "clients/chat/IMClientGroupItem.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class DailyDrawHook;

class VoiceMeetingViewController : public HuoDongBaseVC,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "语音家长会";
    static constexpr const char* kDrawPageCode = "9";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kCellIdentifier = "reuseIdentifier";
    static constexpr double kRowHeight = 56;

    VoiceMeetingViewController();
    ~VoiceMeetingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Signs in to the chat server, then fetches the groups.
    void getDataList();
    // The pull-to-refresh action.
    void refresh() { getDataList(); }
    // Reloads the list and ends the pull-to-refresh animation.
    void refreshTableView();
    // An empty clear footer, so no separators are drawn below the last group.
    static void setExtraCellLineHidden(platform::TableView& table);
    void headerRereshing() override { refresh(); }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    const std::vector<IMClientGroupItem>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    bool isLoading() const { return load_.isBusy(); }

private:
    void signedIn(const std::string& token);
    void loadEnded();

    std::vector<IMClientGroupItem> arrayList_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<DailyDrawHook> draw_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
