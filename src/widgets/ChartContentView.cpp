/*
 * Shows a message as a label over a bubble picture and turns touches on the picture into delegate
 * calls. Both constructors run setUp(), which builds the subviews and their recognizers.
 * setChartMessage() only stores the message and asks for layout; the row sets the label's text and
 * the picture itself. The stored message decides the inset and is what the delegate is given.
 */
#include "widgets/ChartContentView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace hs {

ChartContentView::ChartContentView()
{
    setUp();
}

ChartContentView::ChartContentView(const platform::Rect& frame) : View(frame)
{
    setUp();
}

void ChartContentView::setUp()
{
    backImageView_ = std::make_shared<platform::ImageView>();
    // Both recognizers sit on this picture, so it has to take touches.
    backImageView_->setUserInteractionEnabled(true);
    longPress_ = std::make_shared<platform::LongPressGestureRecognizer>();
    longPress_->addTarget(this, &ChartContentView::longTap);
    backImageView_->addTouchInterceptor(longPress_);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(this, &ChartContentView::tapPress);
    backImageView_->addTouchInterceptor(tap);
    addSubview(backImageView_);

    // Added after the picture, so the text is drawn above it.
    contentLabel_ = std::make_shared<platform::Label>();
    contentLabel_->setTextColor(platform::Color::lightGray());
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
    contentLabel_->setTextAlignment(platform::TextAlignment::Left);
    contentLabel_->setFont(platform::Font(kContentFont, kContentFontSize));
    addSubview(contentLabel_);
}

void ChartContentView::setChartMessage(const ChartMessage& message)
{
    chartMessage_ = message;
    setNeedsLayout();
}

void ChartContentView::layoutSubviews()
{
    const platform::Rect b = bounds();
    backImageView_->setFrame(platform::Rect(0, 0, b.width(), b.height()));
    double inset = 0;
    if (chartMessage_.messageType == ChartMessage::Other)
        inset = 20;
    else if (chartMessage_.messageType == ChartMessage::Own)
        inset = 12.5;
    // ChartCellFrame makes the bubble 35 wider than the text, so the label gets 5 spare points:
    // text of 100 gives a bubble of 135 and a label of 105.
    contentLabel_->setFrame(platform::Rect(inset, -3, b.width() - 30, b.height()));
}

void ChartContentView::longTap(platform::GestureRecognizer& recognizer)
{
    // Told once, as the press is recognized; its later moves and its end are ignored.
    if (recognizer.state() != platform::GestureRecognizerState::Began || !delegate_)
        return;
    // The message whole, not the part the bubble shows.
    delegate_->chartContentViewLongPress(*this, chartMessage_.content);
}

void ChartContentView::tapPress(platform::GestureRecognizer& recognizer)
{
    if (recognizer.state() != platform::GestureRecognizerState::Ended || !delegate_)
        return;
    // A press held long enough for the menu is not also a tap.
    const auto held = longPress_->state();
    if (held == platform::GestureRecognizerState::Began || held == platform::GestureRecognizerState::Changed
        || held == platform::GestureRecognizerState::Ended)
        return;
    delegate_->chartContentViewTapPress(*this, chartMessage_.content);
}

} // namespace hs
