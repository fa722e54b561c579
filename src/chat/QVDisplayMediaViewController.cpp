/*
 * Shows the media of one message full screen and picks the view to show it by the message's kind.
 * setMessage drives everything: it stores the message, then asks one of two lazy accessors for a
 * player or an image view, which adds itself to the screen's view on first use. A video therefore
 * never creates an image view, and a photo never creates a player. Playback is stopped when the
 * screen is about to disappear and again on destruction.
 */
#include "chat/QVDisplayMediaViewController.h"

#include "platform/media/MoviePlayerController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChatKitStrings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

QVDisplayMediaViewController::QVDisplayMediaViewController() = default;

QVDisplayMediaViewController::~QVDisplayMediaViewController()
{
    // The field is tested rather than the accessor called, which would build a player just to stop
    // it. The player is a shared pointer that others can hold, so it is stopped here and not
    // merely released.
    if (moviePlayerController_)
        moviePlayerController_->stop();
}

void QVDisplayMediaViewController::viewDidLoad()
{
    ChatKitBaseViewController::viewDidLoad();
    auto back = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    back->setImage(Image::named("title_btn_back"));
    back->addTarget(this, &QVDisplayMediaViewController::onBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
}

const std::shared_ptr<MoviePlayerController>& QVDisplayMediaViewController::moviePlayerController()
{
    // The frame is copied from the screen's view only at creation; later calls return the same
    // player unchanged.
    if (!moviePlayerController_) {
        moviePlayerController_ = std::make_shared<MoviePlayerController>();
        moviePlayerController_->setRepeatMode(MovieRepeatMode::One);
        moviePlayerController_->setScalingMode(MovieScalingMode::AspectFill);
        moviePlayerController_->view()->setFrame(view()->frame());
        view()->addSubview(moviePlayerController_->view());
    }
    return moviePlayerController_;
}

const std::shared_ptr<ImageView>& QVDisplayMediaViewController::photoImageView()
{
    if (!photoImageView_) {
        photoImageView_ = std::make_shared<ImageView>(view()->frame());
        photoImageView_->setContentMode(ContentMode::ScaleAspectFit);
        view()->addSubview(photoImageView_);
    }
    return photoImageView_;
}

void QVDisplayMediaViewController::setMessage(const ChatKitMessage& message)
{
    message_ = message;
    if (message_.messageMediaType == ChatKitMessage::Video) {
        setTitle(ChatKitStrings::localizedString("Video"));
        auto& player = moviePlayerController();
        const std::string& path = message_.videoPath;
        player->setContentURL(path.rfind("file://", 0) == 0 || path.empty() ? path : "file://" + path);
        player->play();
    } else if (message_.messageMediaType == ChatKitMessage::Photo) {
        setTitle(ChatKitStrings::localizedString("Photo"));
        auto& imageView = photoImageView();
        imageView->setImage(message_.photo);
        if (!message_.thumbnailUrl.empty())
            RemoteImage::setImage(*imageView, message_.thumbnailUrl, Image::named("placeholderImage"));
    }
}

void QVDisplayMediaViewController::viewWillDisappear(bool animated)
{
    ChatKitBaseViewController::viewWillDisappear(animated);
    if (message_.messageMediaType == ChatKitMessage::Video && moviePlayerController_)
        moviePlayerController_->stop();
}

void QVDisplayMediaViewController::onBack()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

} // namespace hs
