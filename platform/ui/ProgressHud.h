#pragma once
// The progress overlay: a rounded box over a view with a spinner, a custom view
// or text only, a label and a detail text. It covers the whole view (and takes
// its touches); the box sits at the centre moved by the offsets. Hiding fades it
// out on the run loop's clock; it can hide itself after a delay and remove
// itself from the view once hidden.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ActivityIndicatorView;
class Label;
class ProgressHud;

enum class HudMode { Indeterminate, Determinate, AnnularDeterminate, CustomView, Text };

class ProgressHudDelegate {
public:
    virtual ~ProgressHudDelegate() = default;
    virtual void hudWasHidden(ProgressHud&) { }
};

class ProgressHud : public View {
public:
    static constexpr double kFadeDuration = 0.3;

    // Sized to the view's bounds; not added to it.
    explicit ProgressHud(const View& view);
    explicit ProgressHud(const Rect& frame);

    // Adds a new overlay to the view and shows it.
    static std::shared_ptr<ProgressHud> showHUDAddedTo(View& view, bool animated);
    // Hides (and removes once hidden) the newest overlay of the view; false when none.
    static bool hideHUDForView(View& view, bool animated);
    static int hideAllHUDsForView(View& view, bool animated);
    static std::shared_ptr<ProgressHud> HUDForView(const View& view);
    static std::vector<std::shared_ptr<ProgressHud>> allHUDsForView(const View& view);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // Shown and not fading out.
    bool isShowing() const { return showing_; }

    HudMode mode() const { return mode_; }
    void setMode(HudMode mode);
    const std::string& labelText() const;
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<Label>& detailsLabel() const { return detailsLabel_; }
    const View::Ptr& customView() const { return customView_; }
    void setCustomView(View::Ptr view);
    double margin() const { return margin_; }
    void setMargin(double margin)
    {
        margin_ = margin;
        setNeedsLayout();
    }
    double xOffset() const { return xOffset_; }
    void setXOffset(double x)
    {
        xOffset_ = x;
        setNeedsLayout();
    }
    double yOffset() const { return yOffset_; }
    void setYOffset(double y)
    {
        yOffset_ = y;
        setNeedsLayout();
    }
    double progress() const { return progress_; }
    void setProgress(double p) { progress_ = p; }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool on) { dimBackground_ = on; }
    Size minSize() const { return minSize_; }
    void setMinSize(Size s)
    {
        minSize_ = s;
        setNeedsLayout();
    }
    bool isSquare() const { return square_; }
    void setSquare(bool on)
    {
        square_ = on;
        setNeedsLayout();
    }
    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    bool taskInProgress() const { return taskInProgress_; }
    void setTaskInProgress(bool on) { taskInProgress_ = on; }
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }
    void setDelegate(std::weak_ptr<ProgressHudDelegate> delegate) { delegate_ = std::move(delegate); }

    // The box in the overlay's coordinates.
    Rect boxFrame() const { return box_; }

    void layoutSubviews() override;
    std::string describeProperties() const override;

private:
    void setUp();
    void done();

    HudMode mode_ = HudMode::Indeterminate;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    View::Ptr customView_;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    double progress_ = 0;
    bool removeOnHide_ = false;
    bool dimBackground_ = false;
    Size minSize_;
    bool square_ = false;
    double opacity_ = 0.8;
    double cornerRadius_ = 10;
    bool taskInProgress_ = false;
    bool showing_ = false;
    unsigned hideGeneration_ = 0;
    Rect box_;
    // The box moves above the keys as they rise and back as they go.
    ObserverToken keyboardMoves_;
    std::function<void()> completion_;
    std::weak_ptr<ProgressHudDelegate> delegate_;
};

} // namespace platform
