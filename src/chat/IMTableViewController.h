#pragma once
// "语音聊天": the signed-in user's one-to-one chats, one row per contact with the
// newest message, its time and the count of unread received messages. A row
// opens the conversation; the compose button opens the member and friend list;
// a swipe or a long press deletes a contact's messages. Read from the message
// store on every appearance and on every "IMReloadMsgList" while shown; carries
// the lucky draw with page "7".
//
// The list is read under the user default "login_name", the key the chat client
// stores every message under, so what arrives is what the list shows.
#include "screenkit/HuoDongBaseVC.h"
#include "clients/chat/ChatDetailInfo.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class GestureRecognizer;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;

class IMTableViewController : public HuoDongBaseVC,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "语音聊天";
    static constexpr const char* kDrawPageCode = "7";
    static constexpr const char* kNoDataText = "暂无数据";
    static constexpr const char* kDeletePrompt = "是否删除该会话?";
    static constexpr const char* kPictureText = "[图片]";
    static constexpr const char* kVoiceText = "[语音]";
    static constexpr const char* kComposeImage = "ic_title_addchat";
    static constexpr const char* kCellIdentifier = "reuseIdentifier";
    static constexpr double kRowHeight = 60;

    IMTableViewController();
    ~IMTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Reads the list again from the message store.
    void getDataList();
    // The compose button: the member and friend list, to start a chat.
    void onWrite();
    // A long press on a row asks whether to delete that conversation.
    void handleLongPressTileGesture(platform::GestureRecognizer& gesture);
    // Shows "暂无数据" in the middle of the table, or removes it.
    void showNoDataLabel(platform::TableView& table, bool hide);
    // An empty clear footer, so no separators are drawn below the last row.
    static void setExtraCellLineHidden(platform::TableView& table);
    // What a row shows of its newest message.
    static std::string previewText(const ChatDetailInfo& info);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    bool commitsEditing(platform::TableView&) override { return true; }
    void commitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    const std::vector<ChatDetailInfo>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The empty-list notice while it is shown, else nullptr.
    const std::shared_ptr<platform::Label>& noDataLabel() const { return noDataLabel_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

private:
    void deleteRow(size_t row);

    std::vector<ChatDetailInfo> arrayList_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Label> noDataLabel_;
    bool reloading_ = false;
    std::shared_ptr<DailyDrawHook> draw_;
    platform::ObserverToken reloadToken_;
};

} // namespace hs
