/*
 * Shows one event with its ticket state, and runs a countdown for the states that need one.
 * configCell first stops any earlier countdown, then fills the texts, sets the button from the
 * state and picks a deadline; if there is one, a repeating timer redraws the remaining time from
 * lastTimeStr. The static time helpers work the difference out afresh from the wall clock at each
 * call, so a late tick does not add up to an error. A press on the button is passed to the
 * delegate with the cell's tag.
 */
#include "activity/QiangPiaoCell.h"

#include "clients/activity/ActInfo_sq.h"
#include "core/ColorHelper.h"
#include "core/TimeHelper.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/WeakBind.h"

#include <cstdio>

namespace hs {

using platform::Rect;

namespace {

constexpr const char* kCellGrabbing = "抢票中";
constexpr const char* kCellStartingSoon = "即将开始";

std::shared_ptr<platform::Label> qiangPiaoLabel(const Rect& frame, double size, unsigned colour)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(ColorHelper::colorWithHex(colour));
    return label;
}

// Days, hours, minutes and seconds from now to the deadline; all zero once it
// passed (a countdown never shows negative parts) or when it cannot be read.
platform::DateComponents qiangPiaoTimeLeft(const std::string& deadline)
{
    const auto date = platform::DateFormat::parse(deadline, QiangPiaoCell::kDeadlinePattern);
    const double now = platform::WallClock::now();
    if (!date || *date <= now)
        return {};
    using namespace platform::CalendarUnit;
    return platform::Calendar::components(Day | Hour | Minute | Second, now, *date);
}

// Pads to two digits: 7 gives "07" and 12 gives "12". It expects no negative value, which
// qiangPiaoTimeLeft ensures by returning zeros for a passed deadline.
std::string qiangPiaoTwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, value <= 9 ? "0%d" : "%d", value);
    return text;
}

} // namespace

QiangPiaoCell::QiangPiaoCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setFrame(Rect(0, 0, 320, 84));
    iconIV = std::make_shared<platform::ImageView>(Rect(10, 10, 86, 64));
    iconIV->setClipsToBounds(true);
    iconIV->setContentMode(platform::ContentMode::ScaleAspectFill);
    iconIV->setImage(platform::Image::named(kPlaceholderImage));
    titleLabel = qiangPiaoLabel(Rect(104, 8, 150, 20), 15, 0x333333);
    timeLabel = qiangPiaoLabel(Rect(104, 30, 150, 16), 12, 0x888888);
    detailLabel = qiangPiaoLabel(Rect(104, 48, 150, 16), 12, 0x888888);
    statusLabel = qiangPiaoLabel(Rect(104, 64, 80, 16), 12, 0xE85340);
    lastTimeLabel = qiangPiaoLabel(Rect(184, 64, 126, 16), 12, 0xE85340);
    lastTimeLabel->setTextAlignment(platform::TextAlignment::Right);
    // Hidden until configCell finds a deadline to count down to.
    lastTimeLabel->setHidden(true);
    qiangPiaoBtn = std::make_shared<platform::Button>(Rect(258, 14, 52, 40));
    qiangPiaoBtn->setImage(platform::Image::named(kIdleImage));
    // The button takes no tap until configCell has seen the grabbing state.
    qiangPiaoBtn->setEnabled(false);
    qiangPiaoBtn->addTarget(this, &QiangPiaoCell::qiangPiaoBtnDown, platform::ControlEvent::TouchUpInside);
    for (const platform::View::Ptr& view :
        {platform::View::Ptr(iconIV), platform::View::Ptr(titleLabel), platform::View::Ptr(timeLabel),
            platform::View::Ptr(detailLabel), platform::View::Ptr(statusLabel),
            platform::View::Ptr(lastTimeLabel), platform::View::Ptr(qiangPiaoBtn)})
        contentView()->addSubview(view);
}

QiangPiaoCell::~QiangPiaoCell() = default;

// Stops the timer before clearing the deadline, so no later tick writes "00:00:00" into the
// emptied label.
void QiangPiaoCell::stopCountdown()
{
    refreshTimer.invalidate();
    lastTimeStr.clear();
    lastTimeLabel->setText("");
    lastTimeLabel->setHidden(true);
}

void QiangPiaoCell::prepareForReuse()
{
    // The row's next event must not inherit this one's countdown, picture or texts.
    stopCountdown();
    iconIV->setImage(platform::Image::named(kPlaceholderImage));
    // The button is left alone here because configCell sets its image, enabled flag and identifier
    // for every state.
    for (auto* label : {titleLabel.get(), timeLabel.get(), detailLabel.get(), statusLabel.get()})
        label->setText("");
}

void QiangPiaoCell::configCell(const ActInfo_sq& info)
{
    // Needed although prepareForReuse does the same, since a cell may be configured again without
    // being reused, and the early return below would then leave the old timer running.
    stopCountdown();
    if (info.m_strEventImg.kind() == HuoDongValue::Kind::Text && !info.m_strEventImg.text().empty())
        platform::RemoteImage::setImage(
            *iconIV, info.m_strEventImg.text(), platform::Image::named(kPlaceholderImage));
    if (!info.m_strEventTitle.isNull())
        titleLabel->setText(info.m_strEventTitle.text());
    if (!info.m_strEventSubstart.isNull()) {
        // Both fields hold the same key: the day the grabbing starts.
        const platform::Json start = info.m_strEventRobstart.hasText()
            ? platform::Json(info.m_strEventRobstart.text())
            : platform::Json();
        // A start date that is absent or cannot be converted leaves the label empty.
        timeLabel->setText(TimeHelper::convertDateStrToDate(start).value_or(""));
    }
    if (!info.m_strEventAddr.isNull())
        detailLabel->setText(info.m_strEventAddr.text());

    const std::string state = info.m_strEventState.value_or("");
    statusLabel->setText(state);
    // Image, enabled flag and identifier all follow from this one flag, so they cannot disagree.
    const bool grabbing = state == kCellGrabbing;
    qiangPiaoBtn->setImage(platform::Image::named(grabbing ? kGrabImage : kIdleImage));
    qiangPiaoBtn->setEnabled(grabbing);
    qiangPiaoBtn->setAccessibilityIdentifier(grabbing ? kOpenButtonId : kRestingButtonId);

    // An event starting soon counts down to its start, however many days away. One being grabbed
    // counts down to its end only when less than a whole day is left: with 30 hours to go the day
    // part is 1 and nothing is shown, with 5 hours it is 0 and the label reads "05:00:00". The
    // choice is made here once, not again at each tick.
    std::string deadline;
    if (state == kCellStartingSoon && info.m_strEventRobstart.hasText())
        deadline = info.m_strEventRobstart.text();
    else if (grabbing && info.m_strEventRobend.hasText()
        && getDaysFromDateStr(info.m_strEventRobend.text()) == 0)
        deadline = info.m_strEventRobend.text();
    if (deadline.empty())
        return;
    lastTimeLabel->setHidden(false);
    // Must be set before the refresh, which reads the deadline from this field.
    lastTimeStr = deadline;
    // Draws the first value at once; the timer's first tick comes a second later.
    refreshLastTimeLabel();
    refreshTimer = platform::Timer::scheduled(
        1.0, true, platform::bindWeak(this, &QiangPiaoCell::refreshLastTimeLabel));
}

// Has to be called after configCell, which would otherwise set the state text and button again
// from the event. It ends the countdown too, since the deadline no longer matters to this user.
void QiangPiaoCell::showGrabbed()
{
    stopCountdown();
    statusLabel->setText(kGrabbedText);
    qiangPiaoBtn->setImage(platform::Image::named(kIdleImage));
    qiangPiaoBtn->setEnabled(false);
    qiangPiaoBtn->setAccessibilityIdentifier(kRestingButtonId);
}

long long QiangPiaoCell::getDaysFromDateStr(const std::string& deadline)
{
    return qiangPiaoTimeLeft(deadline).day;
}

// With 1 day, 2 hours, 3 minutes and 4 seconds left the result is "1天02:03:04"; without a whole
// day it is "02:03:04".
std::string QiangPiaoCell::getDistanceFromDataStr(const std::string& deadline)
{
    const auto left = qiangPiaoTimeLeft(deadline);
    const std::string clock = qiangPiaoTwoDigits(left.hour) + ":" + qiangPiaoTwoDigits(left.minute) + ":"
        + qiangPiaoTwoDigits(left.second);
    return left.day > 0 ? std::to_string(left.day) + "天" + clock : clock;
}

void QiangPiaoCell::refreshLastTimeLabel()
{
    lastTimeLabel->setText(getDistanceFromDataStr(lastTimeStr));
}

void QiangPiaoCell::qiangPiaoBtnDown()
{
    // The delegate is held weakly, so a press after its owner is gone does nothing.
    if (auto target = delegate.lock())
        target->qpDownWithTag(tag());
}

} // namespace hs
