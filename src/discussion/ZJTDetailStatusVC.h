#pragma once
// "讨论详情": one first-generation post in full: author, time, text with
// emoticon pictures, picture, for a forward the forwarded author, time, text
// and picture, and the source; "转播" forwards the post in the composer,
// "评论" opens its comments, a tap on a picture opens the large pictures.
#include "clients/discussion/TwiterInfo.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class ScrollView;
} // namespace platform

namespace hs {

class InlayLabel;

class ZJTDetailStatusVC : public HuoDongBaseVC {
public:
    static constexpr const char* kBackViewImage = "timeline_rt_border_t.png";
    static constexpr const char* kTitle = "讨论详情";
    static constexpr double kPictureSize = 100;

    ZJTDetailStatusVC();
    ~ZJTDetailStatusVC() override;

    void setPost(const TwiterInfo& post) { msg_ = post; }
    const TwiterInfo& post() const { return msg_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();

    void forward();
    void comment();
    // The pictures large: the post's first, "/small/" addresses read as "/big/".
    void tapDetected();

    // The addresses the last gallery showed.
    const std::vector<std::string>& networkImages() const { return networkImages_; }
    const std::shared_ptr<InlayLabel>& label() const { return label_; }
    const std::shared_ptr<InlayLabel>& re_label() const { return reLabel_; }
    const std::shared_ptr<platform::View>& retwitterMainV() const { return retwitterMainV_; }
    const std::shared_ptr<platform::ImageView>& contentImageV() const { return contentImageV_; }
    const std::shared_ptr<platform::ImageView>& retwitterImageV() const { return retwitterImageV_; }
    const std::shared_ptr<platform::Label>& retwitterNameLB() const { return retwitterNameLB_; }
    const std::shared_ptr<platform::Button>& commentBN() const { return commentBN_; }
    const std::shared_ptr<platform::Button>& forwardBN() const { return forwardBN_; }
    const std::shared_ptr<platform::Button>& test() const { return test_; }
    const std::shared_ptr<platform::ImageView>& mainViewBackView() const { return mainViewBackView_; }
    const std::shared_ptr<platform::Label>& timeLB() const { return timeLB_; }
    const std::shared_ptr<platform::Label>& fromLB() const { return fromLB_; }

private:
    void gotoShow();
    void pictureTapped(platform::GestureRecognizer&);
    void setViewsHeight();

    TwiterInfo msg_;
    std::vector<std::string> networkImages_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<platform::ImageView> avatarImageV_;
    std::shared_ptr<platform::Label> twitterNameLB_;
    std::shared_ptr<platform::Label> timeLB_;
    std::shared_ptr<InlayLabel> label_;
    std::shared_ptr<platform::ImageView> contentImageV_;
    std::shared_ptr<platform::View> retwitterMainV_;
    std::shared_ptr<platform::Label> retwitterNameLB_;
    std::shared_ptr<platform::Label> retwitterTimeLB_;
    std::shared_ptr<InlayLabel> reLabel_;
    std::shared_ptr<platform::ImageView> retwitterImageV_;
    std::shared_ptr<platform::Button> commentBN_;
    std::shared_ptr<platform::Button> forwardBN_;
    std::shared_ptr<platform::Button> test_;
    std::shared_ptr<platform::ImageView> mainViewBackView_;
    std::shared_ptr<platform::Label> fromLB_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
