#pragma once
// The child-location map "轨迹": the last reported position of each child of the
// signed-in user as a pin, the map framed around them; "历史轨迹" offers the
// children by name and opens the chosen child's position history.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"
#include "settings/Place.h"

#include <memory>
#include <vector>

namespace hs {

class MapView;

class LocationViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "轨迹";
    static constexpr const char* kHistoryTitle = "历史轨迹";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kLoadingText = "正在加载";
    // Without a signed-in service user there is nobody to ask about.
    static constexpr const char* kNoUserText = "请先登录";

    LocationViewController();
    ~LocationViewController() override;

    void viewDidLoad() override;

    // The right button: the children of the last reply, then "取消".
    void history();

    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    const std::vector<Place>& arrayList() const { return arrayList_; }

private:
    void loadPositions();
    void openHistory(size_t index);

    std::shared_ptr<MapView> mapView_;
    std::vector<Place> arrayList_;
    RequestSlot positions_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
