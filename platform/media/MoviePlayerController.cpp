/*
 * Moves a film through its states without decoding it. Commands such as play() and the driver's
 * reports meet in setPlaybackState(), which posts a notification only for a real change. An
 * address has to be set first, since play() and prepareToPlay() start nothing without one. A
 * reported Playable state then starts a stopped film, if autoplay is on and the address has been
 * prepared. The view points back to the player without owning it, so the player clears that
 * pointer when it goes.
 */
#include "platform/media/MoviePlayerController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
// One switch for all players of the process; while it is off, load states come only from calls to
// reportLoadState().
std::atomic<bool> loadsAutomatically{false};

bool acceptable(const std::string& url)
{
    std::string head = url.substr(0, 8);
    std::transform(
        head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0 || head.rfind("file://", 0) == 0
        || (!url.empty() && url[0] == '/');
}
} // namespace

MoviePlayerController::MoviePlayerController(std::string contentURL)
{
    view_ = std::make_shared<MoviePlayerView>(Rect(0, 0, 320, 240));
    view_->player_ = this;
    view_->setBackgroundColor(Color::black());
    view_->setAccessibilityIdentifier("moviePlayer");
    // The result is dropped: a refused address leaves the player with none, and play() then does
    // nothing.
    setContentURL(contentURL);
}

MoviePlayerController::~MoviePlayerController()
{
    // The view may outlive the player inside a screen's tree.
    view_->player_ = nullptr;
}

Rect MoviePlayerController::movieRect() const
{
    Rect b = view_->bounds();
    double w = naturalSize_.width, h = naturalSize_.height;
    if (w <= 0 || h <= 0 || scalingMode_ == MovieScalingMode::Fill)
        return Rect(0, 0, b.width(), b.height());
    // Scale 1 stays for the mode None. For a 640x360 film in a 320x240 view, AspectFit takes
    // min(0.5, 0.667) and gives 320x180 at y 30; AspectFill takes 0.667 and gives about 427x240 at
    // x -53.
    double scale = 1;
    if (scalingMode_ == MovieScalingMode::AspectFit)
        scale = std::min(b.width() / w, b.height() / h);
    else if (scalingMode_ == MovieScalingMode::AspectFill)
        scale = std::max(b.width() / w, b.height() / h);
    return Rect((b.width() - w * scale) / 2, (b.height() - h * scale) / 2, w * scale, h * scale);
}

bool MoviePlayerController::setContentURL(const std::string& url)
{
    // An empty address is let through and clears the content; a refused one leaves the former film
    // and its states as they were.
    if (!url.empty() && !acceptable(url))
        return false;
    url_ = url;
    prepared_ = false;
    loadState_ = MovieLoadState::Unknown;
    currentTime_ = 0;
    return true;
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState s)
{
    if (s == playbackState_)
        return;
    playbackState_ = s;
    NotificationCenter::defaultCenter().post(kPlaybackStateDidChangeNotification, this, nullptr, this);
}

void MoviePlayerController::prepareToPlay()
{
    prepared_ = !url_.empty();
    if (!prepared_ || !loadsAutomatically)
        return;
    // The weak pointer lets the player go before the loop turns. It also means that a player not
    // held by a shared_ptr gets no report from here.
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->reportLoadState(MovieLoadState::Playable | MovieLoadState::PlaythroughOK);
    });
}

void MoviePlayerController::setLoadsAutomatically(bool on)
{
    loadsAutomatically = on;
}

void MoviePlayerController::play()
{
    if (url_.empty())
        return;
    prepared_ = true;
    setPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause()
{
    // A stopped film stays stopped, so a later Playable report can still autoplay it.
    if (playbackState_ == MoviePlaybackState::Playing)
        setPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayerController::stop()
{
    currentTime_ = 0;
    setPlaybackState(MoviePlaybackState::Stopped);
}

void MoviePlayerController::reportLoadState(unsigned state, double duration)
{
    // An observer may drop the last reference to the player; this one keeps it alive until the
    // method ends.
    auto keep = weak_from_this().lock();
    // Taken before the comparison below, so a repeated state can still bring the length. Zero
    // means no news and keeps the old one.
    if (duration > 0)
        duration_ = duration;
    if (state == loadState_)
        return;
    loadState_ = state;
    NotificationCenter::defaultCenter().post(kLoadStateDidChangeNotification, this, nullptr, this);
    // Tests one bit: 3 (Playable and PlaythroughOK) has it, 4 (Stalled) does not. A paused film is
    // not restarted by a new load state.
    if ((state & MovieLoadState::Playable) && shouldAutoplay_ && prepared_
        && playbackState_ == MoviePlaybackState::Stopped)
        setPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::finishPlayback(MovieFinishReason reason)
{
    auto keep = weak_from_this().lock();
    // Only a film that is playing goes round; an error, an exit or an end reported while paused
    // finishes it.
    if (reason == MovieFinishReason::PlaybackEnded && repeatMode_ == MovieRepeatMode::One
        && playbackState_ == MoviePlaybackState::Playing) {
        // Round again from the start; to the observers it simply keeps playing.
        currentTime_ = 0;
        ++repeats_;
        return;
    }
    // After an error or an exit the time stays where the film broke off.
    if (reason == MovieFinishReason::PlaybackEnded)
        currentTime_ = duration_;
    setPlaybackState(MoviePlaybackState::Stopped);
    NotificationCenter::defaultCenter().post(
        kPlaybackDidFinishNotification, this, Json{{kFinishReasonKey, static_cast<int>(reason)}}, this);
}

} // namespace platform
