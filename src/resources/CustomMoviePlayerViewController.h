#pragma once
// The full-screen film of a video: black, with a spinner and "加载中..." until
// the player knows its load state, then the film fills the screen and plays;
// at the end of the film, or when the user leaves it with "完成" (the full-screen
// controls' button), the screen closes (without animation).
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
class MoviePlayerController;
} // namespace platform

namespace hs {

class CustomMoviePlayerViewController : public platform::ViewController {
public:
    static constexpr const char* kLoading = "加载中...";
    static constexpr const char* kDoneTitle = "完成";

    CustomMoviePlayerViewController();
    ~CustomMoviePlayerViewController() override;

    void setMovieURL(const std::string& url) { movieURL_ = url; }
    const std::string& movieURL() const { return movieURL_; }
    // Makes the player for the address (before presenting).
    void readyPlayer();

    void viewDidLoad() override;
    // The controls' "完成": the user leaves the film.
    void done();

    const std::shared_ptr<platform::MoviePlayerController>& player() const { return mp_; }

private:
    void moviePlayerLoadStateChanged();
    void moviePlayBackDidFinish();

    std::string movieURL_;
    std::shared_ptr<platform::MoviePlayerController> mp_;
    std::shared_ptr<platform::ActivityIndicatorView> indicator_;
    std::shared_ptr<platform::Label> loadingLabel_;
    std::shared_ptr<platform::Button> doneButton_;
    platform::ObserverToken loadStateToken_;
    platform::ObserverToken finishToken_;
};

} // namespace hs
