#pragma once
// "互动详情": one room's messages as chat bubbles under time rows, a text post
// to the room, and voice clips recorded with the hold-to-talk button. A clip
// stays on the device (8 kHz mono 16-bit WAV in Documents, "rec_<local time>.wav", numbered "_2", "_3"...
// within one second) and shows as a local bubble until the room reloads; a tap plays it. Only clips this page
// recorded are played: a received message's text names no file.
#include "clients/activity/HuoDongUsual_sq.h"
#include "clients/activity/InteractionsInfo.h"
#include "clients/activity/InteractivesInfo_sq.h"
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ui/TableView.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/ChartCell.h"
#include "widgets/ChartCellFrame.h"
#include "widgets/KeyBordVIew.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class AudioRecorder;
struct Notification;
} // namespace platform

namespace hs {

class HuDongDetailVC : public HuoDongBaseVC,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public KeyBordVIewDelegate,
                       public ChartCellDelegate,
                       public platform::AudioPlayerDelegate {
public:
    static constexpr const char* kTitle = "互动详情";
    static constexpr const char* kOtherIcon = "avatar_0.png";
    static constexpr double kBarHeight = 44;
    // What a bubble row not yet on screen stands for: one line's bubble.
    static constexpr double kEstimatedBubbleHeight = 56;
    static constexpr const char* kPostFailed = "发送失败，请检查网络后重试";

    explicit HuDongDetailVC(InteractivesInfo_sq rInfo);
    ~HuDongDetailVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadNetWork();
    void initwithData();
    void tableViewScrollCurrentIndexPath();
    // The audio session for playing a clip: playback, out of the loudspeaker.
    void initPlayer();

    void KeyBordViewTextFiledReturn(KeyBordVIew& bar, platform::TextField& field) override;
    void KeyBordViewTextFiledBegin(KeyBordVIew& bar, platform::TextField& field) override;
    void beginRecord() override;
    void finishRecord() override;
    void chartCell(ChartCell& cell, const std::string& content) override;
    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double estimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;

    // "rec_yyyyMMddHHmmss.wav" of a moment, in local time.
    static std::string clipName(double time);
    // clipName, or "rec_yyyyMMddHHmmss_<n>.wav" (n from 2) when a clip of that
    // second is already in Documents or among the `shown` clips.
    static std::string freshClipName(double time, const std::set<std::string>& shown);
    static bool isClipName(const std::string& name);

    const InteractivesInfo_sq& rInfo() const { return rInfo_; }
    const std::vector<InteractionsInfo>& chatListArray() const { return chatListArray_; }
    const std::vector<ChartCellFrame>& cellFrames() const { return cellFrames_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<KeyBordVIew>& keyBordView() const { return keyBordView_; }
    // While the room's messages are on their way.
    bool isLoading() const { return messages_.isBusy(); }
    bool recording() const { return recording_; }
    const std::string& fileName() const { return fileName_; }
    const std::shared_ptr<platform::AudioPlayer>& player() const { return player_; }

private:
    void posted(const ServiceResult<HuoDongUsual_sq>& result, const std::string& sent);
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    // The input bar just above a keyboard of that height (0: at the bottom), the table down to it.
    void liftInputBar(double keyboardHeight, double duration);

    InteractivesInfo_sq rInfo_;
    std::vector<InteractionsInfo> chatListArray_;
    std::vector<ChartCellFrame> cellFrames_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::View> keyBordBGView_;
    std::shared_ptr<KeyBordVIew> keyBordView_;
    bool recording_ = false;
    std::string fileName_;
    std::set<std::string> localClips_;
    std::unique_ptr<platform::AudioRecorder> recorder_;
    std::shared_ptr<platform::AudioPlayer> player_;
    bool isFirstEnter_ = true;
    RequestSlot messages_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot post_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
