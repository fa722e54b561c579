#pragma once
// The bubble of a chat row: a stretched bubble picture filling it and the
// message text inset by side; a long press and a tap are told to the delegate
// (the row) with the text.
#include "widgets/ChartMessage.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class GestureRecognizer;
class ImageView;
class LongPressGestureRecognizer;
class Label;
} // namespace platform

namespace hs {

class ChartContentView;

class ChartContentViewDelegate {
public:
    virtual ~ChartContentViewDelegate() = default;
    virtual void chartContentViewLongPress(ChartContentView&, const std::string& /*content*/) { }
    virtual void chartContentViewTapPress(ChartContentView&, const std::string& /*content*/) { }
};

class ChartContentView : public platform::View {
public:
    static constexpr const char* kContentFont = "HelveticaNeue";
    static constexpr double kContentFontSize = 13;

    ChartContentView();
    explicit ChartContentView(const platform::Rect& frame);

    const std::shared_ptr<platform::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const ChartMessage& chartMessage() const { return chartMessage_; }
    // Set before the frame: the text's inset depends on the side.
    void setChartMessage(const ChartMessage& message);
    void setDelegate(ChartContentViewDelegate* delegate) { delegate_ = delegate; }
    ChartContentViewDelegate* delegate() const { return delegate_; }

    // The picture fills the bubble; the text takes (inset, -3, width - 30, height).
    void layoutSubviews() override;

private:
    void setUp();
    void longTap(platform::GestureRecognizer& recognizer);
    void tapPress(platform::GestureRecognizer& recognizer);

    std::shared_ptr<platform::ImageView> backImageView_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    ChartMessage chartMessage_;
    // Not owned: the row that holds this bubble.
    ChartContentViewDelegate* delegate_ = nullptr;
};

} // namespace hs
