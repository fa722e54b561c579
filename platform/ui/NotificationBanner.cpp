/*
 * Builds a tappable strip, puts it in the key window and takes it away again. show() removes the
 * former banner, adds the new one, records it in shownBanner() and starts a timer; the timer, a
 * tap and dismissAll() all end in dismiss(). Whether a banner counts as shown depends on its
 * having a superview.
 */
#include "platform/ui/NotificationBanner.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// The slot is weak, so it never keeps a banner alive by itself.
std::weak_ptr<NotificationBanner>& shownBanner()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::weak_ptr<NotificationBanner>& banner = *new std::weak_ptr<NotificationBanner>;
    return banner;
}
} // namespace

NotificationBanner::NotificationBanner(
    std::string title, std::string detail, ImagePtr image, double duration, std::function<void()> tapAction)
    : Control(Rect(0, 0, 320, kHeight)),
      title_(std::move(title)),
      detail_(std::move(detail)),
      image_(std::move(image)),
      duration_(duration),
      tapAction_(std::move(tapAction)),
      imageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()),
      detailLabel_(std::make_shared<Label>())
{
    setBackgroundColor(Color(0.12, 0.12, 0.14));
    imageView_->setImage(image_);
    imageView_->setContentMode(ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->layer().cornerRadius = 6;
    titleLabel_->setText(title_);
    titleLabel_->setFont(Font::boldSystemFont(15));
    titleLabel_->setTextColor(Color::white());
    detailLabel_->setText(detail_);
    detailLabel_->setFont(Font::systemFont(13));
    detailLabel_->setTextColor(Color::white(0.85));
    for (auto& v : std::initializer_list<View::Ptr>{imageView_, titleLabel_, detailLabel_}) {
        // The picture and labels take no touches, so a tap goes to the banner and its action
        // below.
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    addAction(ControlEvent::TouchUpInside, [this](Control&) { tapped(); });
}

NotificationBanner::~NotificationBanner()
{
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<NotificationBanner> NotificationBanner::show(const std::string& title,
    const std::string& detail, ImagePtr image, double duration, std::function<void()> tapAction)
{
    // Done before the window check, so the former banner goes even when no new one can be shown.
    dismissAll();
    auto banner = std::make_shared<NotificationBanner>(
        title, detail, std::move(image), duration, std::move(tapAction));
    auto window = Application::sharedApplication().keyWindow();
    // This banner has no superview, timer or entry in shownBanner(), so current() does not return
    // it.
    if (!window)
        return banner;
    // Below the status bar, which stays in view above everything.
    banner->setFrame(Rect(0, kTop, window->bounds().width(), kHeight));
    window->addSubview(banner);
    shownBanner() = banner;
    // Weak, so a pending timer does not prolong the banner's life.
    std::weak_ptr<NotificationBanner> weak = banner;
    banner->timer_ = RunLoop::main().postAfter(duration, [weak] {
        if (auto b = weak.lock())
            b->dismiss();
    });
    return banner;
}

std::shared_ptr<NotificationBanner> NotificationBanner::current()
{
    auto banner = shownBanner().lock();
    // A banner held elsewhere after its dismissal still locks, hence the isShown() test.
    return banner && banner->isShown() ? banner : nullptr;
}

void NotificationBanner::dismissAll()
{
    if (auto banner = shownBanner().lock())
        banner->dismiss();
    shownBanner().reset();
}

void NotificationBanner::dismiss()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // Leaving the superview may drop the last reference; this one keeps the object alive until the
    // method returns.
    auto keep = sharedView();
    removeFromSuperview();
}

void NotificationBanner::tapped()
{
    if (!isShown())
        return;
    // Taken out first, so the action runs once even if it shows a new banner.
    auto action = std::move(tapAction_);
    // A moved-from function has no specified value; null makes hasTapAction() false.
    tapAction_ = nullptr;
    dismiss();
    if (action)
        action();
}

void NotificationBanner::layoutSubviews()
{
    const double w = bounds().width();
    const bool hasImage = image_ != nullptr;
    // 62 is the 12 margin, the 40 picture and a 10 gap. At width 320 the text is 246 wide with a
    // picture and 296 without.
    const double textLeft = hasImage ? 62 : 12;
    imageView_->setHidden(!hasImage);
    imageView_->setFrame(Rect(12, 12, 40, 40));
    titleLabel_->setFrame(Rect(textLeft, 12, w - textLeft - 12, 20));
    detailLabel_->setFrame(Rect(textLeft, 34, w - textLeft - 12, 18));
}

} // namespace platform
