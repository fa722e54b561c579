/*
 * Adds a once-a-day prize draw to a host page: a box to tap, and a result panel shown over the key
 * window. setUp asks the server whether the draw is running, then for the menu codes, and reveals
 * the box if this page's code is among them. A tap marks the day as used, makes the draw, asks how
 * many draws are left and presents the result. The day mark in the user defaults and drawsLeft_
 * together decide whether the box comes back. The hook must already be owned by a shared_ptr when
 * setUp runs, as it hands out weak references to itself.
 */
#include "widgets/DailyDrawHook.h"

#include "clients/account/OAuthClient_yunling.h"
#include "widgets/draw/BaoXiangView.h"
#include "widgets/draw/Introduction_MoJinVC.h"
#include "widgets/draw/MoJinInfoView.h"
#include "core/LoginerUtil.h"
#include "screenkit/RootTabBar.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace hs {

using platform::Json;

namespace {

// Reads the value directly, so callers first make sure that the call did not fail.
long long drawReplyRet(const ServiceResult<Json>& result)
{
    return platform::jsonInt(result.value(), "ret");
}

std::string drawReplyMsg(const ServiceResult<Json>& result)
{
    return platform::jsonText(result.value(), "msg");
}

// Prefers the network error's message and falls back to the description when that is empty.
std::string drawFailureText(const CallError& error)
{
    return error.netError.message.empty() ? error.desc : error.netError.message;
}

// Compares the whole text, so a name with anything added falls through to the last picture.
std::string drawPrizeImage(const std::string& prize)
{
    if (prize == "2元星桥礼券")
        return "2yuan.png";
    if (prize == "5元星桥礼券")
        return "5yuan.png";
    return "10yuan.png";
}

} // namespace

// One code serves both for finding the page in the menu and for naming its day mark; the other
// constructor keeps the two apart.
DailyDrawHook::DailyDrawHook(std::string pageCode, DayTest test)
    : menuCode_(pageCode), dayKeyCode_(std::move(pageCode)), test_(test)
{
}

DailyDrawHook::DailyDrawHook(std::string menuCode, std::string dayKeyCode, DayTest test)
    : menuCode_(std::move(menuCode)), dayKeyCode_(std::move(dayKeyCode)), test_(test)
{
}

DailyDrawHook::~DailyDrawHook()
{
    // The cover lives in the key window, not in the host's view.
    if (fenderView)
        fenderView->removeFromSuperview();
}

// The codes are read when they are needed, so a change made before the menu reply arrives still
// counts for the match in handleLotteryMenu.
void DailyDrawHook::setCodes(std::string menuCode, std::string dayKeyCode)
{
    menuCode_ = std::move(menuCode);
    dayKeyCode_ = std::move(dayKeyCode);
}

std::string DailyDrawHook::dayString()
{
    // A calendar year: the week-based year would name the wrong year around New Year.
    return platform::DateFormat::format(platform::WallClock::now(), kDayPattern);
}

// The mark is kept per nowTEL value and page code. Without such a value, the code "x" gives
// "(null)_key_currentDate_x".
std::string DailyDrawHook::dayKey(const std::string& dayKeyCode)
{
    return LoginerUtil::nowTEL().value_or("(null)") + "_key_currentDate_" + dayKeyCode;
}

// Takes one snapshot of the defaults. The handlers pass it along, so the follow-up request in a
// chain carries the same values as the first.
DailyDrawHook::DrawArguments DailyDrawHook::DrawArguments::read()
{
    auto& defaults = platform::UserDefaults::standard();
    DrawArguments arguments;
    arguments.dn = defaults.stringForKey("KEY_NOW_TEL");
    const Json userId = defaults.objectForKey("user_id");
    arguments.userId = userId.is_null() ? "(null)" : platform::describe(userId);
    // The sense is turned round: a stored 0 is sent as "1", anything else as "0".
    arguments.flag = defaults.integerForKey("KEY_ISINTERNET") == 0 ? "1" : "0";
    arguments.userType = defaults.integerForKey("userType");
    return arguments;
}

// Starts the status request and builds the hidden views. With DayTest::AtLoad, a mark from today
// skips the request, so the box stays hidden; the other tests wait until the menu arrives.
void DailyDrawHook::setUp(platform::ViewController& host)
{
    host_ = host.sharedAs<platform::ViewController>();
    setUp_ = true;
    loadDay_ = dayString();
    auto& defaults = platform::UserDefaults::standard();
    const bool openedToday
        = test_ == DayTest::AtLoad && defaults.stringForKey(dayKey(dayKeyCode_)) == loadDay_;
    if (!openedToday) {
        const DrawArguments arguments = DrawArguments::read();
        menu_.start(
            [&](auto done) {
                return OAuthClient_yunling::sharedClient().isMojingEnd(
                    arguments.dn, arguments.userId, arguments.flag, arguments.userType, done);
            },
            [this, arguments](
                ServiceResult<Json> result) { handleLotteryStatus(arguments, std::move(result)); });
    }

    // The box and the overlay exist from the start, hidden, whatever the server says.
    const auto screen = platform::Screen::mainScreen().bounds();
    // The height used here is provisional: placeBox sets the real position below.
    BaoXiang
        = std::make_shared<BaoXiangView>(platform::Rect(kBoxX, screen.height() - 200, kBoxSize, kBoxSize));
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // The tap holds a weak reference, so the box does not keep the hook alive and a late tap does
    // nothing.
    std::weak_ptr<DailyDrawHook> weak = weak_from_this();
    tap->addAction([weak](platform::GestureRecognizer&) {
        if (auto hook = weak.lock())
            hook->showMojinView();
    });
    BaoXiang->addTouchInterceptor(tap);
    platform::View& root = *host.view();
    root.addSubview(BaoXiang);
    root.bringSubviewToFront(BaoXiang.get());
    BaoXiang->setHidden(true);
    placeBox();

    // Centred on the screen but not added to a view yet; present does that when there is a result.
    Mojin = std::make_shared<MoJinInfoView>(platform::Rect((screen.width() - MoJinInfoView::kWidth) / 2,
        (screen.height() - MoJinInfoView::kHeight) / 2, MoJinInfoView::kWidth, MoJinInfoView::kHeight));
    Mojin->setDelegate(weak_from_this());
}

// Brings back the result that explanationBtnClick hid, once the user returns from the explanation
// page.
void DailyDrawHook::viewWillAppear()
{
    if (fenderView)
        fenderView->setHidden(false);
    placeBox();
}

void DailyDrawHook::setBoxOrigin(platform::Point origin)
{
    boxOrigin_ = origin;
    placeBox();
}

void DailyDrawHook::placeBox()
{
    // Above the root tab bar when the page lies under one, so the box never
    // covers a tab; otherwise 100 points above the screen's height.
    auto host = host_.lock();
    if (!BaoXiang || !host || !host->isViewLoaded())
        return;
    // An origin set by the page wins over the computed place, also on later calls.
    if (boxOrigin_) {
        BaoXiang->setFrame(platform::Rect(boxOrigin_->x, boxOrigin_->y, kBoxSize, kBoxSize));
        return;
    }
    // The smaller value is the higher place on screen. With a 667 point screen, a gap of 100, a
    // host view 600 high and a 49 point tab bar, 567 and 541 compete and the box ends at 541.
    double bottom = platform::Screen::mainScreen().bounds().height() - kBoxBottomGap;
    if (auto* tabs = RootTabBar::of(*host); tabs && !host->hidesBottomBarWhenPushed())
        bottom = std::min(bottom, host->view()->bounds().height() - tabs->tabBarHeight() - 10);
    BaoXiang->setFrame(platform::Rect(kBoxX, bottom - kBoxSize, kBoxSize, kBoxSize));
}

// First reply of the chain. The menu is requested only if ret is 1 and isHideForAppstores() is
// false; otherwise the box stays hidden.
void DailyDrawHook::handleLotteryStatus(const DrawArguments& arguments, ServiceResult<Json> result)
{
    if (!result) {
        platform::Log::line(drawFailureText(result.error()));
        return;
    }
    if (drawReplyRet(result) != 1) {
        platform::Log::line("活动结束");
        return;
    }
    if (LoginerUtil::isHideForAppstores())
        return;
    menu_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().getMoJinMenu(
                arguments.dn, arguments.userId, arguments.flag, arguments.userType, done);
        },
        [this](ServiceResult<Json> menu) { handleLotteryMenu(std::move(menu)); });
}

void DailyDrawHook::handleLotteryMenu(ServiceResult<Json> result)
{
    if (!result) {
        platform::Log::line("－－－－" + drawFailureText(result.error()));
        return;
    }
    if (drawReplyRet(result) != 1) {
        platform::Log::line("错误");
        return;
    }
    const Json* msg = platform::jsonFind(result.value(), "msg");
    if (!msg || msg->is_null())
        return;
    const std::string menu = platform::jsonText(*msg);
    platform::Log::line(menu);
    // Splits at commas and keeps empty parts: "1,,3" gives "1", "" and "3". Fewer than three parts
    // end the chain, and parts after the third are ignored.
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t comma = menu.find(',', start);
        parts.push_back(menu.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() < 3)
        return;
    a = parts[0];
    b = parts[1];
    c = parts[2];
    // An empty menu code would match an empty part of the menu, so it is refused before the
    // comparison.
    if (menuCode_.empty() || dayKeyCode_.empty())
        return;
    if (test_ != DayTest::AtLoad) {
        // The two tests differ around midnight: for a page loaded at 23:59 with a reply at 00:01,
        // AtMenuWithLoadDay compares the mark with the old day, and the remaining test with the
        // new one.
        const std::string today = test_ == DayTest::AtMenuWithLoadDay ? loadDay_ : dayString();
        if (platform::UserDefaults::standard().stringForKey(dayKey(dayKeyCode_)) == today)
            return;
    }
    if (a == menuCode_ || b == menuCode_ || c == menuCode_)
        showBaoXiangView();
}

void DailyDrawHook::showBaoXiangView()
{
    if (BaoXiang)
        BaoXiang->setHidden(false);
}

// Runs on a tap on the box. The box is hidden at once, so it cannot be tapped again while the draw
// is under way.
void DailyDrawHook::showMojinView()
{
    // Cleared first, so that a draw whose count never arrives does not bring the box back in
    // confirmBtnClick.
    drawsLeft_ = 0;
    // The day is used up by the tap, before the server answers.
    platform::UserDefaults::standard().setString(dayKey(dayKeyCode_), dayString());
    if (BaoXiang)
        BaoXiang->setHidden(true);
    const DrawArguments arguments = DrawArguments::read();
    draw_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().moJinChouJiang(
                arguments.dn, arguments.userId, arguments.flag, arguments.userType, done);
        },
        [this, arguments](
            ServiceResult<Json> result) { handleLotteryDrawResult(arguments, std::move(result)); });
}

// A ret of 1 is a prize and 0 is none; any other value shows an alert and ends here. The panel's
// pictures are set before the count is requested, and drawText travels with that request because
// the count's reply carries its own msg.
void DailyDrawHook::handleLotteryDrawResult(const DrawArguments& arguments, ServiceResult<Json> result)
{
    if (!result) {
        platform::Log::line(drawFailureText(result.error()));
        return;
    }
    const long long ret = drawReplyRet(result);
    const std::string drawText = drawReplyMsg(result);
    if (ret != 1 && ret != 0) {
        platform::AlertView::show("", kNoDrawsLeft, "确认");
        return;
    }
    const bool prize = ret == 1;
    if (prize) {
        Mojin->BGImageView->setImage(platform::Image::named(kPrizeBackground));
        Mojin->headImageView->setImage(platform::Image::named(kLaughing));
    } else {
        Mojin->BGImageView->setImage(platform::Image::named(kNoPrizeBackground));
        Mojin->headImageView->setHidden(true);
        Mojin->detailImageView->setImage(platform::Image::named(kCry));
        // For this kind of message the count of draws is left off the panel.
        if (drawText.find(kOutsideOperator) != std::string::npos) {
            Mojin->leftTimesIV->setHidden(true);
            Mojin->todayTimesLabel->setHidden(true);
        } else {
            Mojin->detailImageView->setHidden(false);
            Mojin->todayTimesLabel->setHidden(false);
        }
    }
    draw_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().getMOjinLeftTimes(
                arguments.dn, arguments.userId, arguments.flag, arguments.userType, done);
        },
        [this, drawText, prize](ServiceResult<Json> left) {
            if (prize)
                showLotteryPrize(drawText, std::move(left));
            else
                showLotteryTimes(drawText, std::move(left));
        });
}

// Combines two replies: the text comes from the draw, the picture and the count from the
// draws-left reply. If that second reply fails, showDrawOnly takes over.
void DailyDrawHook::showLotteryPrize(const std::string& drawText, ServiceResult<Json> result)
{
    if (!result || drawReplyRet(result) != 1) {
        platform::Log::line("未获得剩余次数");
        showDrawOnly(drawText, true);
        return;
    }
    keepDrawsLeft(result);
    Mojin->label->setText(drawText);
    // The picture follows the draws-left reply's own prize name.
    Mojin->detailImageView->setImage(platform::Image::named(drawPrizeImage(drawReplyMsg(result))));
    Mojin->todayTimesLabel->setText(std::to_string(platform::jsonInt(result.value(), "todayTimes")));
    present();
}

// Sets no picture, as handleLotteryDrawResult has already chosen those for a draw without a prize.
void DailyDrawHook::showLotteryTimes(const std::string& drawText, ServiceResult<Json> result)
{
    if (!result || drawReplyRet(result) != 1) {
        platform::Log::line("未获得剩余次数");
        showDrawOnly(drawText, false);
        return;
    }
    keepDrawsLeft(result);
    Mojin->label->setText(drawText);
    Mojin->todayTimesLabel->setText(std::to_string(platform::jsonInt(result.value(), "todayTimes")));
    present();
}

// Takes back the day mark while draws remain. With todayTimes at 2 the mark is removed and
// confirming shows the box again; with 0 the mark stays and the box remains hidden. The caller
// must have checked the reply.
void DailyDrawHook::keepDrawsLeft(const ServiceResult<Json>& left)
{
    drawsLeft_ = platform::jsonInt(left.value(), "todayTimes");
    if (drawsLeft_ > 0)
        platform::UserDefaults::standard().removeObjectForKey(dayKey(dayKeyCode_));
}

void DailyDrawHook::showDrawOnly(const std::string& drawText, bool prize)
{
    // The draw was made: its result is shown even without the count of draws left.
    Mojin->label->setText(drawText);
    // Without the second reply, the draw's own text has to name the prize.
    if (prize)
        Mojin->detailImageView->setImage(platform::Image::named(drawPrizeImage(drawText)));
    Mojin->leftTimesIV->setHidden(true);
    present();
}

// Puts the panel on a new cover over the whole key window, after removing the cover of an earlier
// draw. Without a key window nothing is shown.
void DailyDrawHook::present()
{
    auto window = platform::Application::sharedApplication().keyWindow();
    if (!window)
        return;
    if (fenderView)
        fenderView->removeFromSuperview();
    fenderView = std::make_shared<platform::View>(platform::Screen::mainScreen().bounds());
    // The page dims behind the result, as behind any sheet.
    fenderView->setBackgroundColor(platform::Color(0, 0, 0, 0.5));
    window->addSubview(fenderView);
    fenderView->addSubview(Mojin);
}

// Closes the result. The box returns only if keepDrawsLeft found draws left, and the next tap
// writes the day mark again.
void DailyDrawHook::confirmBtnClick()
{
    if (fenderView)
        fenderView->removeFromSuperview();
    if (drawsLeft_ > 0)
        showBaoXiangView();
}

// The cover sits in the key window, above the navigation controller's pages, so it is hidden to
// let the pushed page be seen. It is kept, not removed, for viewWillAppear to show again.
void DailyDrawHook::explanationBtnClick()
{
    if (fenderView)
        fenderView->setHidden(true);
    auto host = host_.lock();
    if (!host || !host->navigationController())
        return;
    host->navigationController()->pushViewController(std::make_shared<Introduction_MoJinVC>(), false);
}

} // namespace hs
