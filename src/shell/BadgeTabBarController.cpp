#include "shell/BadgeTabBarController.h"
#include "core/ViewUtil.h"
#include "chat/ChatScreens.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"

#include "shell/BadgeTabContainerView.h"
#include "screenkit/BadgeTabScreen.h"
#include "shell/BadgeTabView.h"
#include "screenkit/HuoDongBaseVC.h"
#include "screenkit/QLNGlable.h"
#include "screenkit/QLNGloableG.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/Skin.h"
#include "core/Global.h"
#include "clients/classspace/UnreadCountSync.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace hs {

using namespace platform;

namespace {

long long counter(const std::string& text)
{
    return textIntValue(text);
}

// The counters come from servers as text, as large as they like: their sum
// stops at the ends of the range rather than overflowing.
long long saturatingSum(std::initializer_list<long long> counts)
{
    long long sum = 0;
    for (long long count : counts)
        if (__builtin_add_overflow(sum, count, &sum))
            sum = count > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return sum;
}

// What the micro-campus tab's red point counts: the unread messages of its kinds.
long long campusSum()
{
    const Global& global = Global::shareInstance();
    return saturatingSum({counter(global.jobmsg_count), counter(global.voice_homework_count),
        counter(global.notice_count), counter(global.homework_count), counter(global.remark_count),
        counter(global.safemsg_count), counter(global.score_count)});
}

// What the learning tab's red point counts: the partner entries not opened yet.
long long learningSum()
{
    const Global& global = Global::shareInstance();
    return saturatingSum({global.czbs_count, global.tgjy_count, global.qkt_count});
}

} // namespace

BadgeTabBarController::BadgeTabBarController() = default;

BadgeTabBarController::BadgeTabBarController(unsigned tabBarHeight) : tabBarHeight_(tabBarHeight)
{
    observe(HuoDongBaseVC::kShowTabbarNotification, &BadgeTabBarController::showTabbar);
    observe(HuoDongBaseVC::kHiddeTabbarNotification, &BadgeTabBarController::hideTabbar);
    // The counts come after the launch's sign-in, whichever tab is shown: the
    // red points follow them without waiting for their tab to be opened.
    observe(UnreadCountSync::kUnreadCountsDidSync, &BadgeTabBarController::countsSynchronised);
}

void BadgeTabBarController::setIsMainTabbar(bool main)
{
    isMainTabbar_ = main;
    bannerObserver_.reset();
    if (main)
        bannerObserver_ = NotificationCenter::defaultCenter().addObserver(IMClient::kBannerTapped,
            platform::bindWeakCall(this, [this](const Notification& note) { openChatOfBanner(note); }));
}

void BadgeTabBarController::openChatOfBanner(const Notification& note)
{
    const auto* message = std::any_cast<ChatDetailInfo>(&note.object);
    if (!message)
        return;
    ViewController* top = this;
    while (top->presentedViewController())
        top = top->presentedViewController().get();
    top->presentViewController(std::make_shared<NavigationController>(ChatScreens::conversationOf(*message)), true);
}

void BadgeTabBarController::countsSynchronised()
{
    setCampusBadge(campusSum());
    setLearningBadge(learningSum());
}

BadgeTabBarController::~BadgeTabBarController()
{
    // The red points of this bar's tabs go with it: the process-wide holders
    // never keep the views of a main screen that has been replaced.
    const auto onThisBar = [this](const platform::View* view) {
        for (; view; view = view->superview())
            if (view == bar_.get())
                return true;
        return false;
    };
    for (auto* point : {&QLNGlable::shareInstance().bgimageView1, &QLNGlable::shareInstance().bgimageView3})
        if (*point && onThisBar(point->get()))
            point->reset();
    for (auto* label : {&QLNGloableG::shareInstance().noticeLabel1, &QLNGloableG::shareInstance().noticeLabel3})
        if (*label && onThisBar(label->get()))
            label->reset();
}

void BadgeTabBarController::setViewControllers(std::vector<Ptr> controllers)
{
    for (auto& old : controllers_)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->removeFromParentViewController();
    controllers_ = std::move(controllers);
    for (auto& c : controllers_)
        addChildViewController(c);
    if (!controllers_.empty())
        setSelectedViewController(controllers_.front());
}

void BadgeTabBarController::setSelectedViewController(const Ptr& controller)
{
    if (controller == selected_)
        return;
    auto keep = weak_from_this().lock();
    Ptr old = selected_;
    selected_ = controller;
    if (!isViewLoaded())
        return;
    bool appeared
        = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (appeared && old)
        old->beginAppearanceTransition(false, false);
    showSelectedInContent();
    if (appeared && selected_)
        selected_->beginAppearanceTransition(true, false);
    if (appeared && old)
        old->endAppearanceTransition();
    if (appeared && selected_)
        selected_->endAppearanceTransition();
    if (bar_) {
        auto it = std::find(controllers_.begin(), controllers_.end(), selected_);
        size_t index = static_cast<size_t>(it - controllers_.begin());
        if (index < bar_->tabs().size())
            bar_->setSelectedTab(bar_->tabs()[index]);
    }
}

void BadgeTabBarController::showSelectedInContent()
{
    auto container = container_.lock();
    if (!container)
        return;
    container->setContent(selected_ ? selected_->view() : nullptr);
    container->setNeedsLayout();
}

void BadgeTabBarController::loadView()
{
    auto container = std::make_shared<BadgeTabContainerView>(Screen::mainScreen().applicationFrame());
    container_ = container;
    setView(container);
}

void BadgeTabBarController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto container = container_.lock();
    Rect b = container->bounds();
    if (!isMainTabbar_) {
        editObserver_.reset();
        editObserver_ = NotificationCenter::defaultCenter().addObserver(
            kEditFamiliarityNotification, bindWeak(this, &BadgeTabBarController::editFamiliarity));
        ownBar_ = std::make_shared<NavigationBar>();
        ownBar_->setFrame(Rect(0, 0, 320, 44));
        Skin::applyToBar(*ownBar_);
        auto item = std::make_shared<NavigationItem>(kSecondModeTitle);
        item->setLeftBarButtonItem(ViewUtil::backPageItem(this, &BadgeTabBarController::backPage));
        ownBar_->setItems({item});
    }
    double height = tabBarHeight_;
    bar_ = std::make_shared<BadgeTabStripView>(Rect(0, b.height() - height, b.width(), height));
    // Named for finders and the layout check, which know no shell class.
    bar_->setAccessibilityIdentifier("tabBar");
    bar_->delegate = std::dynamic_pointer_cast<BadgeTabStripDelegate>(sharedAs<BadgeTabBarController>());
    container->setTabBar(bar_);
    if (ownBar_)
        container->addSubview(ownBar_);
    if (selected_)
        navigationItem().setTitle(selected_->title());
    buildTabs();
    showSelectedInContent();
}

void BadgeTabBarController::buildTabs()
{
    bar_->backgroundImageName = backgroundImageName;
    bar_->tabColors = tabColors;
    bar_->edgeColor = tabEdgeColor;
    bar_->reloadAppearance();
    auto self = sharedAs<BadgeTabBarController>();
    std::vector<std::shared_ptr<BadgeTabView>> tabs;
    for (size_t i = 0; i < controllers_.size(); ++i) {
        const Ptr& controller = controllers_[i];
        auto tab = std::make_shared<BadgeTabView>();
        tab->setTag(static_cast<int>(i));
        tab->iconImageName = BadgeTabScreen::tabImageNameOf(*controller);
        tab->backgroundImageName = backgroundImageName;
        tab->selectedBackgroundImageName = selectedBackgroundImageName;
        tab->iconColors = iconColors;
        tab->selectedIconColors = selectedIconColors;
        tab->selectedTabColors = selectedTabColors;
        tab->edgeColor = tabEdgeColor;
        tab->iconGlossyIsHidden = iconGlossyIsHidden;
        tab->strokeColor = tabStrokeColor;
        tab->textColor = textColor;
        tab->selectedTextColor = selectedTextColor;
        tab->title = BadgeTabScreen::tabTitleOf(*controller);
        tab->tabBarHeight = tabBarHeight_;
        if (minimumHeightToDisplayTitle_ != 0)
            tab->minimumHeightToDisplayTitle = minimumHeightToDisplayTitle_;
        if (tabTitleIsHidden)
            tab->titleIsHidden = true;
        tab->reload();
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(controller))
            nav->setDelegate(std::static_pointer_cast<NavigationControllerDelegate>(self));

        if (i == 2)
            addBadge(tab, campusSum(), true, false);
        else if (i == 4)
            addBadge(tab, learningSum(), false, true);
        tabs.push_back(tab);
    }
    bar_->setTabs(tabs);
    if (!tabs.empty())
        bar_->setSelectedTab(tabs.front());
}

void BadgeTabBarController::setCampusBadge(long long sum)
{
    auto& point = QLNGlable::shareInstance().bgimageView1;
    auto& label = QLNGloableG::shareInstance().noticeLabel1;
    if (!bar_)
        return;
    const auto& tabs = bar_->tabs();
    if (tabs.size() < 3)
        return;
    const bool ours = point && label && point->superview() == tabs[2].get();
    if (sum < 1) {
        if (ours)
            point->setHidden(true);
        return;
    }
    if (!ours) {
        addBadge(tabs[2], sum, true, false);
        return;
    }
    label->setText(sum >= 11 ? std::string("10+") : std::to_string(sum));
    point->setHidden(false);
}

void BadgeTabBarController::setLearningBadge(long long sum)
{
    auto& point = QLNGlable::shareInstance().bgimageView3;
    auto& label = QLNGloableG::shareInstance().noticeLabel3;
    if (!bar_)
        return;
    const auto& tabs = bar_->tabs();
    if (tabs.size() < 5)
        return;
    const bool ours = point && label && point->superview() == tabs[4].get();
    if (sum < 1) {
        if (ours)
            point->setHidden(true);
        return;
    }
    if (!ours) {
        addBadge(tabs[4], sum, false, true);
        return;
    }
    label->setText(std::to_string(sum));
    point->setHidden(false);
}

// A red point in the top-right corner of the tab before `tab`, with the count.
void BadgeTabBarController::addBadge(
    const std::shared_ptr<BadgeTabView>& tab, long long sum, bool capped, bool learning)
{
    if (sum < 1)
        return;
    auto point = std::make_shared<ImageView>(Image::named("redpoint"));
    point->setFrame(Rect(-20, 5, 15, 15));
    point->setUserInteractionEnabled(false);
    point->setAccessibilityIdentifier(learning ? kLearningBadgeId : kCampusBadgeId);
    tab->addSubview(point);
    auto label = std::make_shared<Label>(Rect(0, 0, 15, 15));
    label->setText(capped && sum >= 11 ? std::string("10+") : std::to_string(sum));
    label->setFont(Font::systemFont(8));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    point->addSubview(label);
    if (learning) {
        QLNGlable::shareInstance().bgimageView3 = point;
        QLNGloableG::shareInstance().noticeLabel3 = label;
    } else {
        QLNGlable::shareInstance().bgimageView1 = point;
        QLNGloableG::shareInstance().noticeLabel1 = label;
    }
}

void BadgeTabBarController::tabBarDidSelectTabAtIndex(BadgeTabStripView&, size_t index)
{
    if (index >= controllers_.size())
        return;
    Ptr chosen = controllers_[index];
    if (chosen == selected_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(chosen))
            nav->popToRootViewController(true);
        return;
    }
    navigationItem().setTitle(chosen->title());
    setSelectedViewController(chosen);
}

void BadgeTabBarController::willShowViewController(
    NavigationController& nav, ViewController& controller, bool animated)
{
    const auto& stack = nav.viewControllers();
    if (!hasStoredStack_) {
        hasStoredStack_ = true;
        storedStack_.assign(stack.begin(), stack.end());
    }
    bool push = storedStack_.size() <= stack.size();
    bool previous = false;
    if (!storedStack_.empty() && storedStack_.back())
        previous = storedStack_.back()->hidesBottomBarWhenPushed();
    bool next = controller.hidesBottomBarWhenPushed();
    storedStack_.assign(stack.begin(), stack.end());
    Side side = push ? Side::Right : Side::Left;
    if (!previous && next)
        hideTabBar(side, animated);
    else if (previous && !next)
        showTabBar(side, animated);
}

void BadgeTabBarController::showTabbar()
{
    showTabBar(Side::Left, false);
}

void BadgeTabBarController::hideTabbar()
{
    hideTabBar(Side::Left, false);
}

void BadgeTabBarController::showTabBar(Side, bool)
{
    auto container = container_.lock();
    if (!container || !bar_)
        return;
    bar_->setHidden(false);
    Rect b = container->bounds();
    Rect content = container->contentView()->frame();
    content.size.height = b.height() - bar_->frame().height();
    container->contentView()->setFrame(content);
    container->setHidingBar(false);
    container->setNeedsLayout();
    container->layoutIfNeeded();
}

void BadgeTabBarController::hideTabBar(Side, bool)
{
    auto container = container_.lock();
    if (!container || !bar_)
        return;
    container->setHidingBar(true);
    Rect content = container->contentView()->frame();
    content.size.height = container->bounds().height();
    container->contentView()->setFrame(content);
    bar_->setHidden(true);
    container->setNeedsLayout();
}

bool BadgeTabBarController::isTabBarHidden() const
{
    return !bar_ || bar_->isHidden();
}

void BadgeTabBarController::backPage()
{
    dismissViewController(true);
}

void BadgeTabBarController::editFamiliarity()
{
    // The family-number page handed the slot over in the user defaults; the
    // editor reads it when its view loads and closes itself by dismissing.
    auto editor = ScreenRegistry::shared().make("EditNumViewController");
    presentViewController(std::make_shared<NavigationController>(editor), true);
}

} // namespace hs
