#pragma once
// "编辑成绩" as the message box opens it for exam scores: the teacher names the
// exam, chooses students in the recipient picker, adds subjects and types one
// score per student and subject; "发送" sends each student's parents one
// composed text ("<name>您的孩子在<exam>中 <subject>:<score>...") in one
// "sendmsgbatch" (message type "4"). A student chosen again keeps one row.
#include "screenkit/HuoDongBaseVC.h"
#include "clients/familyschool/SMSClinet.h"
#include "core/RequestSlot.h"
#include "widgets/QLNTitleView1.h"
#include "widgets/QLNTitleView3.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
struct Notification;
class ScrollView;
class TextField;
} // namespace platform

namespace hs {

class ContactItem;

class QLNSendListViewController2 : public HuoDongBaseVC,
                                   public QLNTitleView1Delegate,
                                   public QLNTitleView3Delegate {
public:
    static constexpr const char* kTitle = "编辑成绩";

    QLNSendListViewController2();
    ~QLNSendListViewController2() override;

    void viewDidLoad() override;
    // Runs once the service has taken the sheet, before the screen goes back (the
    // opening box reloads, so the new scores are in it).
    void setOnSent(std::function<void()> onSent) { onSent_ = std::move(onSent); }

    // Actions.
    void pressButton1(); // choose students
    void pressButton2(); // add a subject
    void pressButton3(); // remove all subjects
    // Checks the sheet, then asks, as the notices do, before anything is sent.
    void sendMsg();
    static constexpr const char* kConfirmTitle = "温馨提示";
    void textNameTouch(QLNTitleView1& view, platform::TextField& field) override;
    void textNameDelete(QLNTitleView1& view) override;
    void textScoreTouch(QLNTitleView3& view, platform::TextField& field) override;
    void viewLayout();
    // A tap anywhere on the view ends editing, so the field reports its text.
    void tapOnce();

    // The composed text of one student (name first).
    std::string messageFor(const ContactItem& student) const;

    const std::vector<std::shared_ptr<ContactItem>>& dataArray1() const { return dataArray1_; }
    const std::vector<std::string>& dataArray2() const { return dataArray2_; }
    const std::shared_ptr<platform::TextField>& placeTextField() const { return placeTextField_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }

private:
    void showUser(const platform::Notification& notification);
    // The grid shrinks above the keyboard and grows back when it goes.
    void registerForKeyboardNotifications();
    void keyboardWasShown(const platform::Notification& notification);
    void keyboardWasHidden();
    void showMsg(const std::string& text);

    std::vector<std::shared_ptr<ContactItem>> dataArray1_;
    std::vector<std::string> dataArray2_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    // The sheet went out: the screen is on its way back and sends nothing more.
    bool sent_ = false;
    std::function<void()> onSent_;
    void confirmedSend(const std::vector<SMSClinet::BatchMessage>& list);
    platform::View::Ptr view1_;
    platform::View::Ptr view2_;
    platform::View::Ptr view3_;
    platform::View::Ptr line3_;
    std::shared_ptr<platform::TextField> placeTextField_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    double scrollViewHeight_ = 0;
    std::shared_ptr<platform::Button> sendButton_;
};

} // namespace hs
