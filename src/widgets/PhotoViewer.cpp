/*
 * Builds the picture screen in code and turns taps and gestures into changes of a single image
 * view. The six buttons share one handler, BtnClicked, which tells them apart by tag. Turn and
 * zoom taps animate to a transform computed from roation_ or scale_, pinch and twist compose onto
 * the transform already in place, and a drag moves the centre. Once fadeOut has finished, the
 * image view is gone and the handlers return early.
 */
#include "widgets/PhotoViewer.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/Screen.h"

#include <numbers>

namespace hs {

using namespace platform;

namespace {

// The index is also the button's tag, so this order has to match the cases in BtnClicked: 0 and 1
// turn, 2 and 3 zoom. Each name serves as image file stem and accessibility identifier too.
constexpr const char* kViewerButtonNames[] = {"rotate_left", "rotate_right", "zoom_in", "zoom_out"};

ImagePtr viewerButtonBackground()
{
    // A missing image yields a null background instead of a call through a null pointer.
    auto image = Image::named("imageviewer_toolbar_background.png");
    return image ? image->stretchable(5, 5) : nullptr;
}

} // namespace

PhotoViewer::PhotoViewer() = default;

void PhotoViewer::loadView()
{
    // Laid out for the 480-point screen: fadeIn's centre at 250 puts its top 10 points down.
    auto root = std::make_shared<View>(Rect(0, 0, Screen::kWidth, 480));
    root->setBackgroundColor(Color::black());
    setView(root);
}

void PhotoViewer::viewDidLoad()
{
    auto root = view();
    imageView_ = std::make_shared<ImageView>(Rect(20, 50, 300, 300));
    imageView_->setContentMode(ContentMode::ScaleAspectFill);
    // The three recognizers below are attached to this view, so it has to accept touches.
    imageView_->setUserInteractionEnabled(true);
    root->addSubview(imageView_);

    const auto background = viewerButtonBackground();
    for (int i = 0; i < 4; ++i) {
        // The step of 50 is less than the width of 52, so neighbours overlap by 2 points: the
        // buttons start at 60, 110, 160 and 210, and the last ends at 262.
        auto button = std::make_shared<Button>(Rect(60 + 50 * i, 420, 52, 40));
        button->setImage(Image::named(std::string(kViewerButtonNames[i]) + ".png"));
        button->setBackgroundImage(background);
        button->setTag(i);
        button->setAccessibilityIdentifier(kViewerButtonNames[i]);
        button->addTarget(this, &PhotoViewer::BtnClicked, ControlEvent::TouchUpInside);
        root->addSubview(button);
    }
    struct TitledButton {
        Rect frame;
        const char* image;
        const char* title;
        int tag;
    };
    // Tags 4 and 5 continue after the 0 to 3 of the loop above; BtnClicked relies on all six being
    // distinct.
    for (const auto& entry : {TitledButton{Rect(0, 10, 100, 40), "imageviewer_return.png", "返回", 4},
             TitledButton{Rect(220, 10, 100, 40), "imageviewer_save.png", "保存", 5}}) {
        auto button = std::make_shared<Button>(entry.frame);
        button->setImage(Image::named(entry.image));
        button->setTitle(entry.title);
        button->setImageEdgeInsets(EdgeInsets{0, 2, 0, 0});
        button->setTitleEdgeInsets(EdgeInsets{2, -2, 0, 0});
        button->setBackgroundImage(background);
        button->setTag(entry.tag);
        button->addTarget(this, &PhotoViewer::BtnClicked, ControlEvent::TouchUpInside);
        root->addSubview(button);
    }

    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget(this, &PhotoViewer::handlePan);
    imageView_->addTouchInterceptor(pan);
    auto pinch = std::make_shared<PinchGestureRecognizer>();
    pinch->addTarget(this, &PhotoViewer::handlePinch);
    imageView_->addTouchInterceptor(pinch);
    auto rotation = std::make_shared<RotationGestureRecognizer>();
    rotation->addTarget(this, &PhotoViewer::handleRotation);
    imageView_->addTouchInterceptor(rotation);
}

unsigned PhotoViewer::supportedInterfaceOrientations() const
{
    return OrientationMask::Portrait;
}

void PhotoViewer::fadeIn()
{
    view()->setCenter({Screen::kWidth / 2, 250});
}

void PhotoViewer::fadeOut()
{
    auto root = view();
    // The viewer may be destroyed during the half second of animation. The token lets the
    // completion touch the members only while the viewer lives, whereas root is captured by value
    // and can be removed either way.
    auto life = lifeToken();
    View::animate(
        kButtonDuration,
        [root] {
            // With a height of 480 the top lands at 720 - 240 = 480, just below the screen the
            // view was laid out for.
            root->setCenter({Screen::kWidth / 2, 720});
        },
        [this, life, root](bool) {
            if (life.lock()) {
                imageView_.reset();
                imgUrl_.clear();
            }
            root->removeFromSuperview();
        });
}

void PhotoViewer::BtnClicked(Control& sender)
{
    if (!imageView_)
        return;
    // The animation closures hold this copy, so the image view stays alive for them even if
    // fadeOut's completion resets the member.
    auto imageView = imageView_;
    switch (sender.tag()) {
    case 0:
    case 1: {
        // The angle adds up across taps and the transform is built from the total: from 0, two
        // taps on tag 1 give pi/2 and then pi.
        roation_ += sender.tag() == 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
        const auto turn = AffineTransform::rotation(roation_);
        View::animate(kButtonDuration, [imageView, turn] { imageView->setTransform(turn); });
        break;
    }
    case 2:
    case 3: {
        // The factor accumulates in the same way: two taps on tag 2 take 1.0 to 1.5 and then 2.25,
        // and one on tag 3 brings it back to 1.5.
        scale_ = sender.tag() == 2 ? scale_ * 1.5 : scale_ / 1.5;
        const auto zoom = AffineTransform::scale(scale_, scale_);
        View::animate(kButtonDuration, [imageView, zoom] { imageView->setTransform(zoom); });
        break;
    }
    case 4:
        fadeOut();
        break;
    case 5:
        // The callback captures nothing from the viewer, so it can still report the result after
        // the viewer has gone. An error's text becomes the alert message.
        SavedPhotosAlbum::writeImage(imageView->image(), [](const std::optional<std::string>& error) {
            if (error)
                AlertView::show(kFailedTitle, *error, kSaveButtonTitle);
            else
                AlertView::show(kSavedTitle, kSavedMessage, kSaveButtonTitle);
        });
        break;
    default:
        break;
    }
}

void PhotoViewer::handlePan(GestureRecognizer& recognizer)
{
    if (!imageView_)
        return;
    // The downcast holds because viewDidLoad registers this handler with the pan recognizer alone;
    // the pinch and rotation handlers rely on the same pairing.
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const Point t = pan.translationInView(view().get());
    const Point c = imageView_->center();
    imageView_->setCenter({c.x + t.x, c.y + t.y});
    // Resetting leaves only the new movement for the next call. A drag of 10 and then 4 more moves
    // the centre by 14; without the reset the second call would add 14 to the first 10.
    pan.setTranslation({0, 0}, view().get());
}

void PhotoViewer::handlePinch(GestureRecognizer& recognizer)
{
    if (!imageView_)
        return;
    auto& pinch = static_cast<PinchGestureRecognizer&>(recognizer);
    imageView_->setTransform(
        AffineTransform::scale(pinch.scale(), pinch.scale()).concat(imageView_->transform()));
    // Back to the neutral factor, since each call multiplies into the existing transform: steps of
    // 1.2 and 1.1 give 1.32.
    pinch.setScale(1);
}

void PhotoViewer::handleRotation(GestureRecognizer& recognizer)
{
    if (!imageView_)
        return;
    auto& rotation = static_cast<RotationGestureRecognizer&>(recognizer);
    imageView_->setTransform(AffineTransform::rotation(rotation.rotation()).concat(imageView_->transform()));
    // Zero is the neutral angle here, so the next call turns the picture only by what was added
    // since this one.
    rotation.setRotation(0);
}

} // namespace hs
