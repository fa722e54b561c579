#pragma once
// "语音作业": the voice homework the service returns for the signed-in user, one
// page of up to 100, loaded on every appearance and on pull-down. A row plays
// its voice in place (one voice at a time: a new tap stops the one playing and
// plays afresh), opens its photo, and opens its comments, which lowers the voice
// homework unread counter once per homework. Teachers ("type" "1") get the write
// button and delete a homework by a long press and a confirmation. Carries the
// lucky draw with page "8".
#include "clients/voicehomework/HomeworkEntity.h"
#include "core/RequestSlot.h"
#include "voicehomework/HomeworkVoicePlayer.h"
#include "screenkit/RecordListVC.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Control;
class View;
} // namespace platform

namespace hs {

class DailyDrawHook;

class VoicehomeworkViewController : public RecordListVC<HomeworkEntity>,
                                    public VoiceHomeworkTableViewCellDelegate {
public:
    static constexpr const char* kTitle = "语音作业";
    static constexpr const char* kDrawPageCode = "8";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kLoadFailed = "获取数据失败";
    static constexpr const char* kCellIdentifier = "reuseIdentifier";
    static constexpr const char* kDeleteQuestion = "确定删除该语音作业？";
    static constexpr const char* kPageSize = "100";
    static constexpr int kConfirmTag = 1;
    static constexpr int kCancelTag = 2;

    VoicehomeworkViewController();
    ~VoicehomeworkViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Shows the loading overlay and asks for the list again.
    void getDataList();

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

    // --- rows
    void longPress(VoiceHomeworkTableViewCell& cell) override;
    void playVoice(VoiceHomeworkTableViewCell& cell) override;
    void openComments(VoiceHomeworkTableViewCell& cell) override;

    // --- what tests look at
    bool isTeacher() const { return teacher_; }
    const std::shared_ptr<platform::View>& deletePanel() const { return selfView_; }
    const std::shared_ptr<HomeworkVoicePlayer>& voicePlayer() const { return voice_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const HomeworkEntity& record, int row) override;
    void didSelectRecord(const HomeworkEntity&, int) override { }
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    // One page holds the whole list.
    int pageSize() const override { return 1 << 30; }
    bool loadsFirstPageOnLoad() const override { return false; }
    void pageFailed(int page, const CallError& error) override;

private:
    void onWrite();
    void clickBtn(platform::Control& button);
    void closePanel();
    void deleteHomework(const std::string& msgId);

    bool teacher_ = false;
    std::shared_ptr<DailyDrawHook> draw_;
    // The mask over the table and the confirmation panel while a deletion waits.
    std::shared_ptr<platform::View> mengban_;
    std::shared_ptr<platform::View> selfView_;
    std::string pendingDelete_;
    std::shared_ptr<HomeworkVoicePlayer> voice_;
    RequestSlot delete_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
