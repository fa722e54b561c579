#include "support/UiDriver.h"

#include "support/CaseTidying.h"

#include "clients/account/SessionSignOut.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/ProximitySensor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/StandInDrawers.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/SystemSound.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;

namespace {

bool isButtonTitle(const View& v)
{
    return ViewFinder::isButtonTitle(v);
}

// Whatever a test leaves up (alerts, sheets, popups, the keyboard, pending
// animations, the key window, recorded hooks, pending tasks and timers, a manual
// clock it switched on) and the sessions it signed in to must not reach into the
// next test. Screen fixtures rely on this instead of repeating it. It runs as
// the shared main's tidying after each case (support/CaseTidying.h), before
// the process is compared with how the first case found it.
class UiTestCleanup : public ::testing::EmptyTestEventListener {
public:
    void tidyAfterTheCase() const
    {
        // A custom alert still up is closed as its buttons would close it, which
        // ends its observations (the keyboard's): the presenters' dismissal
        // below leaves them observing for as long as their owner keeps them.
        for (const auto& alert : CustomAlertView::visibleAlerts())
            alert->close();
        // Alerts, sheets, popups, banners, the keyboard's input, animations and
        // the key window with its screens, and with them their timers.
        Application::sharedApplication().closeScreens();
        SystemSound::reset();
        AudioSession::sharedInstance().reset();
        ProximitySensor::shared().reset();
        InterfaceRotation::reset();
        // As a sign-out would, less the credential store: the next case has a
        // home of its own, and this one's is already gone.
        hs::SessionSignOut::endSessionsInMemory();
        // The store reopens in the next case's home: left open here, in a home
        // already gone, it could store nothing more (chat messages lost).
        hs::DatabaseQueue::shared().drain();
        hs::SDBManager::defaultDBManager().close();
        // Picture loads the case started end with it: their replies are about to
        // be dropped below, which would leave each load out for good (a later
        // load of its address joining it, every screenshot waiting for it).
        RemoteImageLoader::sharedLoader().cancelAll();
        RemoteImageLoader::secondLoader().cancelAll();
        // Replies, delayed calls and timers still pending belong to this test.
        RunLoop::main().discardPending();
        StoreProductViewController::reset();
        DocumentInteractionController::reset();
        if (!manualAtStart_ && RunLoop::main().usesManualClock())
            RunLoop::main().useManualClock(false);
    }

private:
    bool manualAtStart_ = false;
    void OnTestStart(const ::testing::TestInfo&) override
    {
        manualAtStart_ = RunLoop::main().usesManualClock();
    }
};

const bool cleanupRegistered = [] {
    auto* cleanup = new UiTestCleanup;
    ::testing::UnitTest::GetInstance()->listeners().Append(cleanup);
    testsupport::tidyAfterEachCase([cleanup] { cleanup->tidyAfterTheCase(); });
    StandInDrawers::install();
    return true;
}();

} // namespace

UiDriver::UiDriver(std::shared_ptr<Window> window) : window_(std::move(window))
{
    // Timers a screen starts from now on wait for advance().
    RunLoop::main().useManualClock(true);
}

std::shared_ptr<Window> UiDriver::showInWindow(const ViewController::Ptr& root)
{
    RunLoop::main().useManualClock(true);
    auto w = std::make_shared<Window>();
    w->setRootViewController(root);
    w->makeKeyAndVisible();
    w->layoutIfNeeded();
    return w;
}

Window& UiDriver::window() const
{
    if (window_)
        return *window_;
    auto key = Application::sharedApplication().keyWindow();
    if (!key)
        throw std::runtime_error("UiDriver: no key window");
    return *key;
}

void UiDriver::layout() const
{
    window().layoutIfNeeded();
}

Rect UiDriver::visibleRect(const View& view) const
{
    return ViewFinder::visibleRect(window(), view);
}

bool UiDriver::isOnScreen(const View& view) const
{
    return !visibleRect(view).isEmpty();
}

std::vector<View::Ptr> UiDriver::visibleViews() const
{
    return ViewFinder::visibleViews(window());
}

View::Ptr UiDriver::firstMatching(const std::function<bool(const View&)>& match) const
{
    return ViewFinder::frontMost(window(), match);
}

View::Ptr UiDriver::find(const std::string& text) const
{
    return ViewFinder::findText(window(), text);
}

View::Ptr UiDriver::findContaining(const std::string& part) const
{
    return ViewFinder::findContaining(window(), part);
}

std::vector<View::Ptr> UiDriver::findAll(const std::string& text) const
{
    return ViewFinder::findAllText(window(), text);
}

View::Ptr UiDriver::findById(const std::string& id) const
{
    return ViewFinder::findIdentifier(window(), id);
}

View::Ptr UiDriver::findByTag(int tag) const
{
    return ViewFinder::findTag(window(), tag);
}

bool UiDriver::tap(const View& view)
{
    layout();
    if (!AlertView::visibleAlerts().empty() || !ActionSheet::visibleSheets().empty()) {
        ADD_FAILURE() << "tap: " << view.className() << " \"" << view.displayText()
                      << "\" is covered by an alert or action sheet\n"
                      << dump();
        return false;
    }
    Rect r = visibleRect(view);
    if (r.isEmpty()) {
        ADD_FAILURE() << "tap: " << view.className() << " \"" << view.displayText() << "\" is not on screen\n"
                      << dump();
        return false;
    }
    Point p = r.center();
    View* hit = window().hitTest(p);
    if (!hit || !hit->isDescendantOf(&view)) {
        // A view that does not take touches itself passes them to an ancestor.
        bool passesUp = hit && view.isDescendantOf(hit) && !view.isUserInteractionEnabled();
        if (!passesUp) {
            ADD_FAILURE() << "tap: " << view.className() << " \"" << view.displayText()
                          << "\" does not get the touch; "
                          << (hit ? hit->className() + " \"" + hit->displayText() + "\""
                                  : std::string("nothing"))
                          << " does\n"
                          << dump();
            return false;
        }
    }
    tapAt(p);
    return true;
}

bool UiDriver::tap(const std::string& text)
{
    auto v = find(text);
    if (!v) {
        ADD_FAILURE() << "tap: nothing on screen shows \"" << text << "\"\n" << dump();
        return false;
    }
    return tap(*v);
}

bool UiDriver::tapId(const std::string& id)
{
    auto v = findById(id);
    if (!v) {
        ADD_FAILURE() << "tap: nothing on screen has the identifier \"" << id << "\"\n" << dump();
        return false;
    }
    return tap(*v);
}

void UiDriver::tapAt(Point point, int tapCount)
{
    Window& w = window();
    w.sendTouch(TouchPhase::Began, point, tapCount);
    w.sendTouch(TouchPhase::Ended, point, tapCount);
}

void UiDriver::touch(TouchPhase phase, Point point)
{
    layout();
    window().sendTouch(phase, point);
}

std::vector<std::string> UiDriver::texts() const
{
    std::vector<std::string> out;
    for (auto& v : visibleViews()) {
        if (isButtonTitle(*v))
            continue;
        std::string t = v->displayText();
        if (!t.empty())
            out.push_back(t);
    }
    return out;
}

bool UiDriver::shows(const std::string& text) const
{
    return find(text) != nullptr;
}

bool UiDriver::showsContaining(const std::string& part) const
{
    return findContaining(part) != nullptr;
}

::testing::AssertionResult UiDriver::showing(const std::string& text) const
{
    if (shows(text))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing on screen shows \"" << text << "\"\n" << dump();
}

::testing::AssertionResult UiDriver::notShowing(const std::string& text) const
{
    if (!shows(text))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen shows \"" << text << "\"\n" << dump();
}

std::string UiDriver::navigationTitle() const
{
    auto stack = navigationStack();
    if (stack.empty())
        return {};
    auto* nav = stack.back()->navigationController();
    if (!nav || nav->isNavigationBarHidden())
        return {};
    return nav->navigationBar()->titleText();
}

ViewController::Ptr UiDriver::topScreen() const
{
    return ViewFinder::frontScreen(window().topPresentedViewController());
}

std::vector<ViewController::Ptr> UiDriver::navigationStack() const
{
    auto top = topScreen();
    if (!top)
        return {};
    auto* nav = top->navigationController();
    return nav ? nav->viewControllers() : std::vector<ViewController::Ptr>{};
}

std::vector<ViewController::Ptr> UiDriver::modalStack() const
{
    std::vector<ViewController::Ptr> out;
    for (auto p = window().rootViewController(); p; p = p->presentedViewController())
        out.push_back(p);
    return out;
}

void UiDriver::advance(double seconds)
{
    RunLoop::main().advance(seconds); // switches to the manual clock

    layout();
}

void UiDriver::finishAnimations()
{
    Animator::finishAll();
    layout();
}

void UiDriver::runPending()
{
    RunLoop::main().runUntilIdle();
    layout();
}

std::vector<std::shared_ptr<AlertView>> UiDriver::alerts() const
{
    return AlertView::visibleAlerts();
}

std::shared_ptr<AlertView> UiDriver::topAlert() const
{
    auto list = alerts();
    return list.empty() ? nullptr : list.back();
}

bool UiDriver::answerAlert(int index)
{
    auto alert = topAlert();
    if (!alert) {
        ADD_FAILURE() << "answerAlert: no alert is up\n" << dump();
        return false;
    }
    if (index < 0 || index >= alert->numberOfButtons()) {
        ADD_FAILURE() << "answerAlert: the alert \"" << alert->title() << "\" has no button " << index << "\n"
                      << dump();
        return false;
    }
    alert->tapButton(index);
    layout();
    return true;
}

bool UiDriver::answerAlert(const std::string& title)
{
    auto alert = topAlert();
    if (alert) {
        auto& titles = alert->buttonTitles();
        auto it = std::find(titles.begin(), titles.end(), title);
        if (it != titles.end())
            return answerAlert(static_cast<int>(it - titles.begin()));
    }
    ADD_FAILURE() << "answerAlert: no alert with the button \"" << title << "\"\n" << dump();
    return false;
}

std::vector<std::shared_ptr<ActionSheet>> UiDriver::actionSheets() const
{
    return ActionSheet::visibleSheets();
}

bool UiDriver::answerActionSheet(int index)
{
    auto sheets = actionSheets();
    if (sheets.empty() || index < 0 || index >= sheets.back()->numberOfButtons()) {
        ADD_FAILURE() << "answerActionSheet: no action sheet with a button " << index << "\n" << dump();
        return false;
    }
    sheets.back()->tapButton(index);
    layout();
    return true;
}

bool UiDriver::answerActionSheet(const std::string& title)
{
    auto sheets = actionSheets();
    if (!sheets.empty()) {
        auto& titles = sheets.back()->buttonTitles();
        auto it = std::find(titles.begin(), titles.end(), title);
        if (it != titles.end())
            return answerActionSheet(static_cast<int>(it - titles.begin()));
    }
    ADD_FAILURE() << "answerActionSheet: no action sheet with the button \"" << title << "\"\n" << dump();
    return false;
}

std::vector<std::shared_ptr<ProgressHud>> UiDriver::overlays() const
{
    std::vector<std::shared_ptr<ProgressHud>> out;
    for (auto& v : visibleViews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHud>(v))
            if (hud->isShowing())
                out.push_back(hud);
    return out;
}

std::vector<std::shared_ptr<Toast>> UiDriver::toasts() const
{
    std::vector<std::shared_ptr<Toast>> out;
    for (auto& v : visibleViews())
        if (auto toast = std::dynamic_pointer_cast<Toast>(v))
            if (toast->isShowing())
                out.push_back(toast);
    return out;
}

std::vector<std::string> UiDriver::overlayTexts() const
{
    std::vector<std::string> out;
    for (auto& hud : overlays()) {
        if (!hud->labelText().empty())
            out.push_back(hud->labelText());
        if (!hud->detailsLabelText().empty())
            out.push_back(hud->detailsLabelText());
    }
    for (auto& toast : toasts())
        out.push_back(toast->text());
    return out;
}

bool UiDriver::showsOverlayText(const std::string& text) const
{
    layout();
    // Shown means seen: a message whose box lies under the keys is not.
    const Keyboard& keyboard = Keyboard::sharedKeyboard();
    const auto seen = [&](const View& view, const Rect& box) {
        if (!keyboard.isVisible())
            return true;
        const double keysTop = window().convertRectFromView(keyboard.frame(), nullptr).y();
        return view.convertRectToView(box, nullptr).maxY() <= keysTop + 0.5;
    };
    for (auto& hud : overlays())
        if ((hud->labelText() == text || hud->detailsLabelText() == text) && seen(*hud, hud->boxFrame()))
            return true;
    for (auto& toast : toasts())
        if (toast->text() == text && seen(*toast, toast->bounds()))
            return true;
    return false;
}

std::string UiDriver::dump() const
{
    layout();
    std::string out = window().treeDescription();
    for (auto& a : AlertView::visibleAlerts()) {
        out += "Alert \"" + a->title() + "\" \"" + a->message() + "\" buttons:";
        for (auto& b : a->buttonTitles())
            out += " [" + b + "]";
        out += "\n";
    }
    for (auto& s : ActionSheet::visibleSheets()) {
        out += "ActionSheet \"" + s->title() + "\" buttons:";
        for (auto& b : s->buttonTitles())
            out += " [" + b + "]";
        out += "\n";
    }
    return out;
}
