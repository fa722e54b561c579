#pragma once
// The older chat screen of one conversation (the user defaults "chat_id",
// "chat_name"): received messages ("IMRevMsg") as bubbles built from plain
// views, a text field with the emotion keyboard, a picture sent through the
// chat upload, a picture row opened in the photo gallery, and deleting the
// conversation. Typed texts and uploaded pictures are handed to
// `sendMassage`, which sends nothing: the list holds received messages only.
// "ShowNotifition" switches the screen to the conversation then stored.
#include "clients/chat/ChatDetailInfo.h"
#include "core/RequestSlot.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <map>
#include "widgets/FaceViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
struct Notification;
} // namespace platform

namespace hs {

class FaceBoard;

class ChatViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::TextFieldDelegate,
                           public platform::ImagePickerControllerDelegate,
                           public platform::PhotoGalleryDelegate,
                           public FacePhraseReceiver {
public:
    static constexpr int kTableTag = 300;
    static constexpr int kToolbarTag = 200;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kLineHeight = 18;
    static constexpr double kWrapWidth = 150;
    static constexpr double kFontSize = 13;
    static constexpr const char* kRevMsgNotification = "IMRevMsg";
    static constexpr const char* kShowNotification = "ShowNotifition";
    static constexpr const char* kPictureText = "#分享图片# 点击查看";

    // One row: the record, who spoke ("other") and its bubble.
    struct Row {
        ChatDetailInfo text;
        std::string speaker;
        platform::View::Ptr view;
    };

    std::string titleString;
    // The phrase picker; nothing here opens one (it is the opener's to make).
    std::shared_ptr<FaceViewController> phraseViewController;
    std::vector<Row> chatArray;
    std::shared_ptr<FaceBoard> faceBoard;
    std::shared_ptr<platform::TableView> chatTableView;
    std::shared_ptr<platform::TextField> messageTextField;
    bool isFromNewSMS = false;
    double lastTime = 0;
    std::vector<std::string> networkImages;
    std::map<std::string, std::string> faceMap;
    std::shared_ptr<platform::PhotoGalleryViewController> networkGallery;
    std::shared_ptr<const platform::Image> image;

    ~ChatViewController() override;

    // --- what the phrase picker needs: the phrase chosen, and the message
    // being composed, which the input field shows again when the screen is back.
    void setPhraseString(const std::string& phrase) override { phraseString_ = phrase; }
    std::string phraseString() const override { return phraseString_; }
    std::string& messageString() override { return messageString_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override;

    const std::shared_ptr<platform::View>& toolbar() const { return toolbar_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<platform::Button>& emotionButton() const { return emotionButton_; }
    const std::shared_ptr<platform::Button>& pictureButton() const { return pictureButton_; }

    // --- actions
    void sendMessage_Click();
    void showPhraseInfo();
    void uploadPic();
    void deleteChat();
    void backPage();
    void dismissSelf();
    void ShowNotifitionPage();
    void showMsg(const std::string& text);
    void sendMsg();
    // Sends nothing (the older screen's send was never built).
    void sendMassage(const std::string& text, const std::string& type);

    // --- received messages and their bubbles
    void imRevMsg(const platform::Notification& notification);
    platform::View::Ptr bubbleView(const std::string& text, bool fromSelf);
    platform::View::Ptr assembleMessageAtIndex(const std::string& text, bool fromSelf);
    // The text cut into plain pieces and emotion codes "(#...)", in order.
    static void getImageRange(const std::string& text, std::vector<std::string>& pieces);

    // --- table
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

    // --- text field, picker, gallery
    bool textFieldShouldReturn(platform::TextField&) override;
    void didFinishPickingMedia(
        platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    int numberOfPhotosForPhotoGallery(platform::PhotoGalleryViewController&) override;
    platform::PhotoSourceType sourceTypeForPhotoAtIndex(
        platform::PhotoGalleryViewController&, int index) override;
    std::string urlForPhotoSize(
        platform::PhotoGalleryViewController&, platform::PhotoSize, int index) override;

private:
    void buildInterface();
    void setUp();
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    void moveBars(double keyboardHeight);
    void startUpload();
    void copyRow(size_t row);
    void closeKeyboard();

    std::shared_ptr<platform::View> toolbar_;
    std::shared_ptr<platform::Button> sendButton_;
    std::shared_ptr<platform::Button> emotionButton_;
    std::shared_ptr<platform::Button> pictureButton_;
    platform::ObserverToken keyboardShowToken_;
    platform::ObserverToken keyboardChangeToken_;
    platform::ObserverToken keyboardHideToken_;
    platform::ObserverToken revMsgToken_;
    platform::ObserverToken showToken_;
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
    std::string messageString_;
    std::string phraseString_;
};

} // namespace hs
