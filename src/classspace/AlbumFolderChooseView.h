#pragma once
// The album chooser: a 280 × 380 panel in an alert with one button "取消",
// listing the signed-in user's personal albums (name, creator, photo count).
// It loads the list itself when it opens; a tapped album goes to the caller's
// callback once, and the alert closes. "取消" closes it without a call.
#include "clients/classspace/CommunityAlbumRecord.h"
#include "core/RequestSlot.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class CustomAlertView;
}

namespace hs {

class AlbumFolderChooseView : public platform::View,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    using ChooseBlock = std::function<void(const CommunityAlbumRecord& album)>;
    // Posted when a panel's list has arrived (no object); every panel there is
    // then shows its list (with separators).
    static constexpr const char* kDataListArrived = "kDataListArrived";
    static constexpr double kRowHeight = 67;
    static constexpr int kPhotoCountTag = 1;

    explicit AlbumFolderChooseView(const platform::Rect& frame);
    ~AlbumFolderChooseView() override;

    // Opens a chooser in its alert and loads the albums; returns the panel.
    static std::shared_ptr<AlbumFolderChooseView> animateShowFolder(ChooseBlock chooseBlock);

    // Loads page 1 of the personal albums, with the overlay on `overlayHost`.
    void getFolder(platform::View& overlayHost);

    const std::vector<CommunityAlbumRecord>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<platform::CustomAlertView> alertView() const { return alertView_.lock(); }

    int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    // The answer to "kDataListArrived".
    void reloadTheTableView();

private:

    std::weak_ptr<platform::CustomAlertView> alertView_;
    ChooseBlock chooseBlock_;
    std::vector<CommunityAlbumRecord> arrayList_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<int> tableAnchor_ = std::make_shared<int>(0);
    platform::ObserverToken listArrived_;
    RequestSlot albums_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
