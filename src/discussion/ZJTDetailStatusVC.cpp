/*
 * Shows one post in full and, for a forward, the forwarded post in a framed block below it. The
 * post has to be set before the view loads: gotoShow reads msg_ once to build the views, and a
 * later setPost does not rebuild them. Building and placing are separate steps, as most views are
 * created with a provisional position and setViewsHeight then stacks them by the measured height
 * of the texts. The buttons pass the post's id on to the composer or the comment page, and a tap
 * on either picture opens a gallery built afresh from msg_.
 */
#include "discussion/ZJTDetailStatusVC.h"
#include "platform/ui/WeakBind.h"

#include "clients/discussion/DiscussionFields.h"
#include "discussion/DiscussionText.h"
#include "discussion/TwitterCommentViewController.h"
#include "discussion/TwitterVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/ScrollView.h"
#include "widgets/InlayLabel.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"

namespace hs {

using namespace platform;

namespace {

// Turns a small picture's address into the large one's: "a/small/b.jpg" becomes "a/big/b.jpg". The
// search resumes 5 characters on, the length of "/big/", so just behind the replacement. An
// address without "/small/" comes back unchanged.
std::string detailBigPicture(std::string address)
{
    for (size_t at = address.find("/small/"); at != std::string::npos; at = address.find("/small/", at + 5))
        address.replace(at, 7, "/big/");
    return address;
}

} // namespace

ZJTDetailStatusVC::ZJTDetailStatusVC()
{
    setTitle(kTitle);
}

ZJTDetailStatusVC::~ZJTDetailStatusVC() = default;

void ZJTDetailStatusVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setBackPageItem();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    scroll_ = std::make_shared<ScrollView>(view()->bounds());
    scroll_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(scroll_);
    gotoShow();
}

void ZJTDetailStatusVC::gotoShow()
{
    avatarImageV_ = std::make_shared<ImageView>(Rect(13, 5, 46, 46));
    avatarImageV_->setImage(Image::named("avatar1_bg.png"));
    // The size name is appended without a separator, so "u/57/" is asked for as "u/57/small".
    RemoteImage::setImage(*avatarImageV_, msg_.userimage + "small", Image::named("avatar1_bg.png"));
    twitterNameLB_ = DiscussionText::label(Rect(67, 8, 240, 20), 15, Color::black());
    twitterNameLB_->setFont(Font::boldSystemFont(15));
    twitterNameLB_->setText(msg_.username);
    timeLB_ = DiscussionText::label(Rect(67, 32, 240, 16), 12, Color::gray());
    timeLB_->setText(discussionTimeTrimmed(msg_.time, 2));
    label_ = DiscussionText::layOut(msg_.message, Point{30, 70}, 240);
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{avatarImageV_, twitterNameLB_, timeLB_, label_})
        scroll_->addSubview(item);

    // Both pictures get the same tap handler, since one gallery shows them both.
    auto tappable = [this](const std::shared_ptr<ImageView>& picture) {
        picture->setUserInteractionEnabled(true);
        picture->setContentMode(ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(this, &ZJTDetailStatusVC::pictureTapped);
        picture->addTouchInterceptor(tap);
    };
    contentImageV_ = std::make_shared<ImageView>(Rect(30, 0, kPictureSize, kPictureSize));
    tappable(contentImageV_);
    // Hidden rather than left out, so that setViewsHeight can place it without a test.
    contentImageV_->setHidden(msg_.imgurl.empty());
    if (!msg_.imgurl.empty())
        RemoteImage::setImage(*contentImageV_, msg_.imgurl, Image::named("loadingImage_50x118.png"));
    scroll_->addSubview(contentImageV_);

    // The block is built for a plain post too and only hidden, because setViewsHeight reads its
    // frame and its name label's. Of its views only reLabel_ stays null then.
    retwitterMainV_ = std::make_shared<View>(Rect(20, 0, 280, 0));
    // The frame behind the forwarded post, its arrow at the author above.
    mainViewBackView_ = std::make_shared<ImageView>(retwitterMainV_->bounds());
    // The frame image starts as flat as the block, at height 0, and grows with it when
    // setViewsHeight gives the block its real height.
    mainViewBackView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (auto frame = Image::named(kBackViewImage))
        mainViewBackView_->setImage(frame->stretchable(130, 5));
    // Added before the labels and the picture, so that it lies behind them.
    retwitterMainV_->addSubview(mainViewBackView_);
    // Near the block's top: the block is as high as its name, text and picture
    // and 10 points more, which must hold them with their 2-point gaps.
    retwitterNameLB_ = DiscussionText::label(Rect(10, 4, 150, 18), 14, Color(0.18, 0.4, 0.7, 1));
    retwitterTimeLB_ = DiscussionText::label(Rect(160, 4, 110, 18), 11, Color::gray());
    retwitterTimeLB_->setTextAlignment(TextAlignment::Right);
    retwitterImageV_ = std::make_shared<ImageView>(Rect(10, 0, kPictureSize, kPictureSize));
    tappable(retwitterImageV_);
    retwitterImageV_->setHidden(true);
    retwitterMainV_->addSubview(retwitterNameLB_);
    retwitterMainV_->addSubview(retwitterTimeLB_);
    retwitterMainV_->addSubview(retwitterImageV_);
    retwitterMainV_->setHidden(!msg_.isForward());
    if (msg_.isForward()) {
        retwitterNameLB_->setText(msg_.o_username);
        retwitterTimeLB_->setText(discussionTimeTrimmed(msg_.o_time, 2));
        // The author has a label of its own: the text alone here.
        reLabel_ = DiscussionText::layOut(msg_.o_message, Point{0, 70}, 220);
        // The origin given above is provisional; setViewsHeight moves the text under the name and
        // keeps its measured width and height.
        retwitterMainV_->addSubview(reLabel_);
        if (!msg_.o_imgurl.empty()) {
            RemoteImage::setImage(*retwitterImageV_, msg_.o_imgurl, Image::named("loadingImage_50x118.png"));
            retwitterImageV_->setHidden(false);
        }
    }
    scroll_->addSubview(retwitterMainV_);

    commentBN_ = DiscussionText::button(Rect(170, 0, 120, 30));
    commentBN_->setTitle("评论（" + msg_.comment_count + ")", ControlState::Normal);
    commentBN_->addTarget(this, &ZJTDetailStatusVC::comment, ControlEvent::TouchUpInside);
    forwardBN_ = DiscussionText::button(Rect(30, 0, 120, 30));
    forwardBN_->setTitle("转播（" + msg_.forward_count + ")", ControlState::Normal);
    forwardBN_->addTarget(this, &ZJTDetailStatusVC::forward, ControlEvent::TouchUpInside);
    // A button of the page's design with the forward's title and no action; it is not shown.
    test_ = DiscussionText::button(Rect(30, 0, 120, 30));
    test_->setTitle(forwardBN_->currentTitle(), ControlState::Normal);
    test_->setHidden(true);
    scroll_->addSubview(test_);
    fromLB_ = DiscussionText::label(Rect(30, 0, 260, 20), 12, Color::gray());
    fromLB_->setText("来自: " + msg_.org);
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{commentBN_, forwardBN_, fromLB_})
        scroll_->addSubview(item);
    // Comes last because it reads or moves nearly all the views created above.
    setViewsHeight();
}

// Stacks the page from the bottom of the post's text downwards; each position builds on the one
// before, so the order of the steps matters. For a text ending at 110 with a picture, the picture
// takes 115 to 215 and the forwarded block starts at 215. Without a picture the block starts at
// 115.
void ZJTDetailStatusVC::setViewsHeight()
{
    const double textBottom = label_->frame().maxY();
    contentImageV_->setFrame(Rect(30, textBottom + 5, kPictureSize, kPictureSize));
    const double reHeight = reLabel_ ? reLabel_->frame().height() : 0;
    const double nameBottom = retwitterNameLB_->frame().maxY();
    if (reLabel_)
        reLabel_->setFrame(Rect(retwitterNameLB_->frame().x(), nameBottom + 2, reLabel_->frame().width(), reHeight));
    // Positions inside the block count from its own top. The name ends at 4 + 18 = 22, so a text
    // 30 points high takes 24 to 54 and the picture 56 to 156.
    retwitterImageV_->setFrame(Rect(10, nameBottom + 2 + reHeight + 2, kPictureSize, kPictureSize));
    // The block's frame counts even when it is hidden: the buttons keep their place below it.
    const double blockTop = textBottom + (msg_.imgurl.empty() ? 0 : kPictureSize) + 5;
    const double blockHeight
        = retwitterNameLB_->frame().height() + reHeight + (msg_.o_imgurl.empty() ? 0 : kPictureSize) + 10;
    // With that text and picture the height is 18 + 30 + 100 + 10 = 158, which leaves 2 points
    // under the picture. A block starting at 215 then ends at 373 and the buttons start at 400. A
    // plain post's empty block still takes 18 + 10 = 28 points.
    retwitterMainV_->setFrame(Rect(20, blockTop, 280, blockHeight));
    const double buttonsTop = retwitterMainV_->frame().maxY() + 27;
    forwardBN_->setFrame(Rect(30, buttonsTop, 120, 30));
    commentBN_->setFrame(Rect(170, buttonsTop, 120, 30));
    fromLB_->setFrame(Rect(30, commentBN_->frame().maxY() + 6, 260, 20));
    // The content ends 20 points below the source line, and its width is the view's, so the page
    // scrolls only up and down.
    scroll_->setContentSize(Size{view()->bounds().width(), fromLB_->frame().maxY() + 20});
}

void ZJTDetailStatusVC::forward()
{
    // The id is that of the post shown, even when it is itself a forward. As it is given
    // explicitly, the composer does not look at the stored default.
    presentViewController(std::make_shared<NavigationController>(std::make_shared<TwitterVC>(msg_.twid)), true);
}

void ZJTDetailStatusVC::comment()
{
    presentViewController(
        std::make_shared<NavigationController>(std::make_shared<TwitterCommentViewController>(msg_.twid)), true);
}

// Which picture was tapped is not passed on: the gallery is the same for both.
void ZJTDetailStatusVC::pictureTapped(GestureRecognizer&)
{
    tapDetected();
}

void ZJTDetailStatusVC::tapDetected()
{
    // Emptied first, so that the list holds the addresses of this gallery alone.
    networkImages_.clear();
    std::vector<std::shared_ptr<VistaPhoto>> photos;
    auto add = [&](const std::string& address, const std::shared_ptr<ImageView>& source) {
        // A missing picture adds neither an address nor a photo, so the two lists stay equal in
        // length and order.
        if (address.empty())
            return;
        networkImages_.push_back(detailBigPicture(address));
        auto photo = std::make_shared<VistaPhoto>();
        photo->url = networkImages_.back();
        // Ties the photo to the view that shows it small on the page.
        photo->setSrcImageView(source);
        photos.push_back(std::move(photo));
    };
    add(msg_.imgurl, contentImageV_);
    if (msg_.isForward())
        add(msg_.o_imgurl, retwitterImageV_);
    // Hidden pictures are not there to be tapped, but this method is public and may be called for
    // a post without any; no gallery opens then.
    if (photos.empty())
        return;
    VistaPhotoBrowser::showOverlay(std::move(photos));
}

void ZJTDetailStatusVC::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &ZJTDetailStatusVC::ShowNotifitionPage));
}

void ZJTDetailStatusVC::viewWillDisappear(bool animated)
{
    // The banner is let go before the base class runs, the reverse of the order in viewDidAppear.
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void ZJTDetailStatusVC::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
