/*
 * Puts a category menu beside a plain centre page and shows on that page the title of the chosen
 * category. The constructor resets the stored folder to "0"; viewDidLoad builds the page and reads
 * the stored value back, and from then on the menu's change notification drives the label. Both
 * routes end in showCategory, which needs the label to exist. Upload and back are separate actions
 * of the navigation bar.
 */
#include "resources/NetDiskViewController.h"

#include "core/ViewUtil.h"
#include "resources/MenuViewController.h"
#include "resources/UploadNetdiskViewController.h"
#include "screenkit/Skin.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

// The centre is made here and passed on, so that the private constructor can give one and the same
// controller to the drawer and to the menu. The null panel asks it to make the menu itself.
NetDiskViewController::NetDiskViewController()
    : NetDiskViewController(std::make_shared<ViewController>(), nullptr)
{
}

NetDiskViewController::NetDiskViewController(const Ptr& centre, std::shared_ptr<MenuViewController> panel)
    : DrawerController(centre, panel ? panel : MenuViewController::menu(false, centre))
{
    // With a null panel the menu was made inside the base class call, so it is fetched back from
    // there; the cast gives null if the left controller is of another type.
    menu_ = std::dynamic_pointer_cast<MenuViewController>(leftViewController());
    setTitle(kTitle);
    setHidesBottomBarWhenPushed(true);
    setEdgesForExtendedLayout(RectEdge::None);
    UserDefaults::standard().setObject(MenuViewController::kFolderKey, "0");
}

NetDiskViewController::~NetDiskViewController() = default;

std::string NetDiskViewController::mediaFolder()
{
    return AppPaths::home() + "/Media";
}

void NetDiskViewController::viewDidLoad()
{
    DrawerController::viewDidLoad();
    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar());
    navigationItem().setLeftBarButtonItem(ViewUtil::backPageItem(this, &NetDiskViewController::backPage));
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        kUploadTitle, this, &NetDiskViewController::showUploadController, Rect(0, 0, 52, 30)));
    observe(MenuViewController::kChangedNotification, &NetDiskViewController::sideMenuChanged);

    const View::Ptr& page = centerViewController()->view();
    page->setBackgroundColor(Color::white());
    const double width = page->bounds().width();
    auto categories = std::make_shared<Button>(Rect(15, 20, 110, 34), ButtonType::Custom);
    categories->setAccessibilityIdentifier("netdisk-categories");
    categories->setTitle(kCategoriesTitle);
    categories->setTitleColor(Color(0.2, 0.2, 0.2, 1));
    categories->titleLabel()->setFont(Font::systemFont(15));
    categories->layer().borderWidth = 0.5;
    categories->layer().borderColor = Color::lightGray();
    categories->layer().cornerRadius = 3;
    categories->addTarget(this, &NetDiskViewController::showCategories, ControlEvent::TouchUpInside);
    page->addSubview(categories);
    categoryLabel_ = std::make_shared<Label>(Rect(15, 70, width - 30, 24));
    categoryLabel_->setFont(Font::systemFont(16));
    page->addSubview(categoryLabel_);
    auto hint = std::make_shared<Label>(Rect(15, 100, width - 30, 44));
    hint->setText("点右上角的“上传”,选择文件上传到这个分类。");
    hint->setNumberOfLines(2);
    hint->setFont(Font::systemFont(13));
    hint->setTextColor(Color::gray());
    page->addSubview(hint);
    // Comes last, since showCategory has no effect until categoryLabel_ is set. A stored "0" shows
    // the first title.
    showCategory(static_cast<int>(textIntValue(UserDefaults::standard().stringForKey(MenuViewController::kFolderKey))));
}

std::string NetDiskViewController::categoryText() const
{
    return categoryLabel_ ? categoryLabel_->text() : std::string();
}

void NetDiskViewController::showCategory(int folder)
{
    const auto& titles = MenuViewController::categoryTitles();
    // A number outside the titles leaves the earlier text standing: with five titles, 0 to 4 are
    // accepted, while 5 and -1 are ignored.
    if (folder < 0 || folder >= static_cast<int>(titles.size()) || !categoryLabel_)
        return;
    categoryLabel_->setText("当前分类:" + titles[static_cast<size_t>(folder)]);
}

void NetDiskViewController::showCategories()
{
    toggleLeft(true);
}

void NetDiskViewController::sideMenuChanged(const Notification& note)
{
    showCategory(static_cast<int>(textIntValue(note.objectText())));
}

void NetDiskViewController::backPage()
{
    // Pushed (from the learning tab) it pops; presented (by the older shell) it is dismissed.
    NavigationController* nav = navigationController();
    // Popping needs a screen below this one. As the only controller in its stack, size 1, it falls
    // through to the dismissal.
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this) {
        nav->popViewController(true);
        return;
    }
    dismissViewController(true);
}

void NetDiskViewController::showUploadController()
{
    // The chooser is presented, not pushed, so it gets a navigation controller of its own.
    auto chooser = std::make_shared<UploadNetdiskViewController>(mediaFolder(), true);
    presentViewController(std::make_shared<NavigationController>(chooser), true);
}

} // namespace hs
