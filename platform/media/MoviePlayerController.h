#pragma once
// Plays a video from an http or https address or a local file. Nothing is
// decoded: the player keeps its content address, playback and load states and
// its view, and posts the platform's notifications (load state changed,
// playback state changed, playback finished with a reason) as the driver
// reports the network and the end of the film. With the repeat mode One, the
// end of the film starts it again (no finish notification).
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

namespace MovieLoadState {
enum : unsigned { Unknown = 0, Playable = 1, PlaythroughOK = 2, Stalled = 4 };
}
enum class MoviePlaybackState { Stopped, Playing, Paused, Interrupted, SeekingForward, SeekingBackward };
enum class MovieFinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };
enum class MovieControlStyle { None, Embedded, Fullscreen, Default };
enum class MovieScalingMode { None, AspectFit, AspectFill, Fill };
enum class MovieRepeatMode { None, One };

class MoviePlayerController;

// The player's view: it draws the film's picture where the scaling mode puts it.
class MoviePlayerView : public View {
public:
    explicit MoviePlayerView(const Rect& frame) : View(frame) { }
    const MoviePlayerController* player() const { return player_; }

private:
    friend class MoviePlayerController;
    const MoviePlayerController* player_ = nullptr;
};

class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
public:
    // The object of each notification is the player (a MoviePlayerController*).
    static constexpr const char* kLoadStateDidChangeNotification
        = "MoviePlayerLoadStateDidChangeNotification";
    static constexpr const char* kPlaybackStateDidChangeNotification
        = "MoviePlayerPlaybackStateDidChangeNotification";
    static constexpr const char* kPlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";
    // User-info key of the finish notification: the reason as a number.
    static constexpr const char* kFinishReasonKey = "MoviePlayerPlaybackDidFinishReasonUserInfoKey";

    explicit MoviePlayerController(std::string contentURL = {});
    ~MoviePlayerController();

    const std::string& contentURL() const { return url_; }
    // An address that is neither a web address nor a local file is refused.
    bool setContentURL(const std::string& url);
    const std::shared_ptr<MoviePlayerView>& view() const { return view_; }

    void prepareToPlay();
    void play();
    void pause();
    void stop();
    MoviePlaybackState playbackState() const { return playbackState_; }
    unsigned loadState() const { return loadState_; }
    bool shouldAutoplay() const { return shouldAutoplay_; }
    void setShouldAutoplay(bool on) { shouldAutoplay_ = on; }
    MovieControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(MovieControlStyle s) { controlStyle_ = s; }
    MovieScalingMode scalingMode() const { return scalingMode_; }
    void setScalingMode(MovieScalingMode m) { scalingMode_ = m; }
    MovieRepeatMode repeatMode() const { return repeatMode_; }
    void setRepeatMode(MovieRepeatMode m) { repeatMode_ = m; }
    // Times the film started again by itself.
    int repeatCount() const { return repeats_; }
    // The film's picture size (zero until the driver reports it).
    Size naturalSize() const { return naturalSize_; }
    // Where the picture lies in the view's bounds for the scaling mode (the
    // whole view while the size is unknown); it may reach past the view (fill).
    Rect movieRect() const;
    bool isFullscreen() const { return fullscreen_; }
    void setFullscreen(bool on, bool animated = false) { fullscreen_ = on; }
    double duration() const { return duration_; }
    double currentPlaybackTime() const { return currentTime_; }
    void setCurrentPlaybackTime(double t) { currentTime_ = t; }

    // --- the network and the film (the driver)
    void reportLoadState(unsigned state, double duration = 0);
    // The film ends (or fails, or the user leaves): stopped, then the notification.
    void finishPlayback(MovieFinishReason reason);
    void reportNaturalSize(Size size) { naturalSize_ = size; }
    // Films load by themselves on the next turn of the main loop after
    // prepareToPlay() (the program: there is no network behind the stand-in).
    static void setLoadsAutomatically(bool on);

private:
    void setPlaybackState(MoviePlaybackState s);
    std::string url_;
    std::shared_ptr<MoviePlayerView> view_;
    MoviePlaybackState playbackState_ = MoviePlaybackState::Stopped;
    unsigned loadState_ = MovieLoadState::Unknown;
    bool shouldAutoplay_ = true;
    MovieControlStyle controlStyle_ = MovieControlStyle::Default;
    MovieScalingMode scalingMode_ = MovieScalingMode::AspectFit;
    bool fullscreen_ = false;
    MovieRepeatMode repeatMode_ = MovieRepeatMode::None;
    int repeats_ = 0;
    Size naturalSize_;
    bool prepared_ = false;
    double duration_ = 0;
    double currentTime_ = 0;
};

} // namespace platform
