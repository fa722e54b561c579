/*
 * Plays one film on a black screen that shows a spinner and a label until the film can take their
 * place. The caller sets the address, calls readyPlayer and then presents the screen; from there
 * two player notifications drive it. The load-state one removes the waiting views and starts the
 * film, and the finish one closes the screen. The button asks the player to finish, so a user's
 * exit and the film's end leave the same way.
 */
#include "resources/CustomMoviePlayerViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

CustomMoviePlayerViewController::CustomMoviePlayerViewController() = default;

CustomMoviePlayerViewController::~CustomMoviePlayerViewController() = default;

void CustomMoviePlayerViewController::readyPlayer()
{
    mp_ = std::make_shared<MoviePlayerController>();
    // A refused address is logged and the set-up goes on, so both observers are registered either
    // way.
    if (!mp_->setContentURL(movieURL_))
        Log::line("The film's address cannot be played: " + movieURL_);
    mp_->setControlStyle(MovieControlStyle::Fullscreen);
    mp_->setFullscreen(true);
    mp_->prepareToPlay();
    auto& center = NotificationCenter::defaultCenter();
    const void* player = mp_.get();
    loadStateToken_ = center.addObserver(MoviePlayerController::kLoadStateDidChangeNotification,
        bindWeak(this, &CustomMoviePlayerViewController::moviePlayerLoadStateChanged), player);
    finishToken_ = center.addObserver(MoviePlayerController::kPlaybackDidFinishNotification,
        bindWeak(this, &CustomMoviePlayerViewController::moviePlayBackDidFinish), player);
}

void CustomMoviePlayerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::black());
    const Rect bounds = view()->bounds();
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    // On a view 480 high the spinner is centred at 220 and the label runs from 250 to 274.
    indicator_->setCenter(Point(bounds.width() / 2, bounds.height() / 2 - 20));
    indicator_->startAnimating();
    view()->addSubview(indicator_);
    loadingLabel_ = std::make_shared<Label>(Rect(0, bounds.height() / 2 + 10, bounds.width(), 24));
    loadingLabel_->setText(kLoading);
    loadingLabel_->setTextColor(Color::white());
    loadingLabel_->setFont(Font::systemFont(15));
    loadingLabel_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(loadingLabel_);
    doneButton_ = std::make_shared<Button>(Rect(bounds.width() - 66, 26, 56, 30), ButtonType::Custom);
    doneButton_->setAccessibilityIdentifier("movie-done");
    doneButton_->setTitle(kDoneTitle);
    doneButton_->setTitleColor(Color::white());
    doneButton_->titleLabel()->setFont(Font::boldSystemFont(15));
    doneButton_->setBackgroundColor(Color(0, 0, 0, 0.45));
    doneButton_->layer().cornerRadius = 4;
    doneButton_->addTarget(this, &CustomMoviePlayerViewController::done, ControlEvent::TouchUpInside);
    view()->addSubview(doneButton_);
}

void CustomMoviePlayerViewController::done()
{
    // An active token means the end has not been handled yet, so closing is left to
    // moviePlayBackDidFinish. Without a player, or after that, the screen is dismissed directly.
    if (mp_ && finishToken_.active()) {
        mp_->finishPlayback(MovieFinishReason::UserExited);
        return;
    }
    dismissViewController(false);
}

void CustomMoviePlayerViewController::moviePlayerLoadStateChanged()
{
    if (indicator_)
        indicator_->stopAnimating();
    if (loadingLabel_)
        loadingLabel_->removeFromSuperview();
    // A state still unknown leaves the observer in place, so a later notification can start the
    // film.
    if (!mp_ || mp_->loadState() == MovieLoadState::Unknown)
        return;
    // Ends the observation, so later load changes do not add the film's view and start it again.
    loadStateToken_ = ObserverToken();
    // The stand-in screen does not turn: the film fills the screen, fitted to it.
    mp_->view()->setFrame(view()->bounds());
    mp_->view()->setBackgroundColor(Color::black());
    view()->addSubview(mp_->view());
    if (doneButton_)
        view()->bringSubviewToFront(doneButton_.get());
    mp_->play();
}

void CustomMoviePlayerViewController::moviePlayBackDidFinish()
{
    // Cleared before dismissing, so a further finish notification does not dismiss twice.
    finishToken_ = ObserverToken();
    dismissViewController(false);
}

} // namespace hs
