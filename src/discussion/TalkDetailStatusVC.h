#pragma once
// "讨论详情": one second-generation post in full: avatar, author, time, the
// text as HTML with the post's picture under it and, for a forward, the grey box
// of the forwarded post with its picture (a tap on a picture shows it large);
// below the buttons, "来自:" with where it was written from. "转发"
// opens the composer on the post (a forward of a forward starts with
// "||name:text" and forwards the first post of the chain); "评论" opens the
// comments; "举报" reports the post. A sent forward of a first post and a sent comment
// raise the counts shown.
#include "clients/discussion/TalkInfo.h"
#include "core/RequestSlot.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class ScrollView;
class WebView;
} // namespace platform

namespace hs {

class TalkAddViewController;
class TalkCommentViewController;

class TalkDetailStatusVC : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "讨论详情";
    static constexpr const char* kBackViewImage = "timeline_rt_border_t.png";

    // Kept from the page's design, which calls neither: the emoticon codes of
    // a text as picture tags (the emoji table of DiscussionText), and the links
    // of a text (ClassChangeCell's).
    static std::string transformString(const std::string& text);
    static std::vector<std::string> addHttpArr(const std::string& text);
    static constexpr const char* kFromPrefix = "来自:";

    TalkDetailStatusVC();
    ~TalkDetailStatusVC() override;

    // The list's post, HTML texts and heights filled (TalkText::fillDisplay).
    void setMsg(const TalkInfo& post) { msg_ = post; }
    const TalkInfo& msg() const { return msg_; }

    // Runs after a forward of this post was sent.
    std::function<void()> onForwarded;
    // Runs after a comment raised the post's count, with the post as it now is
    // (the opener's copy of the post shows the same count).
    std::function<void(const TalkInfo&)> onCommented;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();

    void forward();
    void comment();
    void reportBtnClicked();

    // The title the counts give the buttons.
    static std::string raisedCount(const std::optional<std::string>& count);

    const std::shared_ptr<platform::Button>& forwardBN() const { return forwardBN_; }
    const std::shared_ptr<platform::Button>& commentBN() const { return commentBN_; }
    // "来自:" and the post's source, below the buttons.
    const std::shared_ptr<platform::Label>& fromLB() const { return fromLB_; }
    const std::shared_ptr<platform::WebView>& label() const { return label_; }
    const std::shared_ptr<platform::View>& reView() const { return reView_; }
    const std::shared_ptr<platform::ImageView>& mainViewBackView() const { return mainViewBackView_; }
    // Nothing when the post (or the forwarded post) has no picture.
    const std::shared_ptr<platform::ImageView>& contentImageV() const { return contentImageV_; }
    const std::shared_ptr<platform::ImageView>& retwitterImageV() const { return retwitterImageV_; }
    static constexpr double kPictureSize = 100;
    const std::shared_ptr<TalkAddViewController>& forwardVC() const { return forwardVC_; }
    const std::shared_ptr<TalkCommentViewController>& commentVC() const { return commentVC_; }

private:
    void gotoShow();
    void setViewsHeight();
    void showCounts();
    void forwardSent();
    void open(const platform::ViewController::Ptr& screen);
    std::shared_ptr<platform::ImageView> picture(const std::string& url);
    void pictureTapped(platform::GestureRecognizer&);

    TalkInfo msg_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<platform::ImageView> avatarImageV_;
    std::shared_ptr<platform::Label> twitterNameLB_;
    std::shared_ptr<platform::Label> timeLB_;
    std::shared_ptr<platform::WebView> label_;
    std::shared_ptr<platform::View> reView_;
    std::shared_ptr<platform::ImageView> mainViewBackView_;
    std::shared_ptr<platform::ImageView> contentImageV_;
    std::shared_ptr<platform::ImageView> retwitterImageV_;
    std::shared_ptr<platform::Button> forwardBN_;
    std::shared_ptr<platform::Button> commentBN_;
    std::shared_ptr<platform::Label> fromLB_;
    std::shared_ptr<TalkAddViewController> forwardVC_;
    std::shared_ptr<TalkCommentViewController> commentVC_;
    RequestSlot report_{RequestSlot::Policy::RefuseWhileBusy};
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
