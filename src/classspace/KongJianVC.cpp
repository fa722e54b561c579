/*
 * Shows the class space's entry menu as a tab root, or the binding screen in its place when the
 * user is not bound. That choice is made once, in viewDidLoad, while the entries are rebuilt on
 * each appearance from the stored user type. reloadByType fills two lists from one table:
 * itemArray_ holds what a cell shows, and sections_ holds the layout by entry. The table view's
 * calls go through itemAt, which joins the two, and a tapped entry is passed to open.
 */
#include "classspace/KongJianVC.h"

#include "classspace/ClassDiscussionViewController.h"
#include "classspace/PhotoUploadPicker.h"
#include "classspace/TalkTableViewController.h"
#include "core/LoginerUtil.h"
#include "screenkit/MainTabEntries.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/HomeViewCell.h"
#include "widgets/OffersBarButton.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace hs {

using namespace platform;

namespace {

// One entry of the menu table. The order of the rows in the table is also their order within a
// section, because reloadByType walks it from top to bottom.
struct SpaceEntryRow {
    KongJianVC::Entry entry;
    const char* name;
    const char* icon;
    // The group before empty groups are dropped. It indexes the four lists set up in reloadByType,
    // so it must stay within 0 to 3 unless that count is raised.
    int section;
};

// The entries in index order, with the section each shows in.
const SpaceEntryRow kSpaceEntryRows[] = {
    {KongJianVC::Entry::Photo, "发照片", "ic_new_photo", 0},
    {KongJianVC::Entry::Talk, "说说", "ic_discuss_area", 0},
    {KongJianVC::Entry::ClassFeed, "班级动态", "ic_class_dynamic", 0},
    {KongJianVC::Entry::AddressBook, "班级通讯录", "ic_class_addressbook", 1},
    {KongJianVC::Entry::MyAlbums, "个人相册", "ic_my_album", 2},
    {KongJianVC::Entry::ClassAlbums, "班级相册", "ic_album", 2},
    {KongJianVC::Entry::MyDisk, "个人网盘", "ic_personal_network_disk", 3},
    {KongJianVC::Entry::ClassDisk, "班级网盘", "ic_local_disk", 3},
};

} // namespace

KongJianVC::KongJianVC() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    // Uses the index the object starts with; for a bound user isbindingKJVC sets the title again
    // at load, from the index set by then.
    setTitle(tabTitle());
}

KongJianVC::~KongJianVC() = default;

void KongJianVC::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
}

std::string KongJianVC::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string KongJianVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

void KongJianVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    picker_ = std::make_shared<PhotoUploadPicker>(*this);
    listTableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    listTableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    listTableView_->setDataSource(self_.as<TableViewDataSource>(this));
    listTableView_->setDelegate(self_.as<TableViewDelegate>(this));
    // The table must exist by now, since a bound user's branch adds it to the view.
    isbindingKJVC();
    view()->setBackgroundColor(Color::pattern("app_page_bg"));
    listTableView_->setBackgroundColor(Color::pattern("app_page_bg"));
    // A tab root: nothing to go back to, and the tab bar stays.
    navigationItem().setLeftBarButtonItem(nullptr);
    setHidesBottomBarWhenPushed(false);
    reloadByType();
    listTableView_->setTableFooterView(std::make_shared<View>(Rect()));
    creatRightButton();
}

void KongJianVC::isbindingKJVC()
{
    // Made for bound users as well, but its view is asked for only in the unbound branch.
    binding_ = ScreenRegistry::shared().make("MyBindingViewController", ScreenParams::of(BindingScreenArgs{0}));
    if (LoginerUtil::isBindingSchoolPaper()) {
        setTitle(tabTitle());
        view()->addSubview(listTableView_);
        // The draw's box goes in front of the entries; an unbound user has none.
        draw_->setUp(*this);
    } else {
        setTitle(kBindingTitle);
        binding_->view()->setFrame(view()->bounds());
        binding_->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(binding_->view());
    }
}

// Rebuilds the entries for the stored type. Types "1" and "3" get all eight, in sections of 3, 1,
// 2 and 2 rows. Any other type, a missing one included, gets the class disk alone: it is put in
// group 3, the three empty groups are removed, and it ends up as row 0 of section 0. Section
// numbers of the table view therefore match the groups of kSpaceEntryRows only when no group is
// empty.
void KongJianVC::reloadByType()
{
    auto& defaults = UserDefaults::standard();
    const std::string type = describe(defaults.objectForKey(LoginerUtil::isInternet() ? "userType" : "type"));
    const bool member = type == "1" || type == "3";
    itemArray_.clear();
    sections_.assign(4, {});
    for (const SpaceEntryRow& row : kSpaceEntryRows) {
        if (!member && row.entry != Entry::ClassDisk)
            continue;
        itemArray_.emplace_back(row.entry, MenuEntry::fromDict(Json{{"name", row.name}, {"icon", row.icon}}));
        sections_[static_cast<size_t>(row.section)].push_back(row.entry);
    }
    // Only groups that hold entries make sections, so any type lays out what it has.
    std::erase_if(sections_, [](const std::vector<Entry>& section) { return section.empty(); });
}

void KongJianVC::creatRightButton()
{
    offers_ = std::make_shared<OffersBarButton>();
    offers_->addTarget(this, &KongJianVC::leftBarButtonItemClicked, ControlEvent::TouchUpInside);
    offers_->placeIn(navigationItem());
}

// The action of the offers button set up in creatRightButton.
void KongJianVC::leftBarButtonItemClicked()
{
    push(ScreenRegistry::shared().make("QLNYHGGViewController"));
}

void KongJianVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    Application::sharedApplication().setStatusBarStyle(preferredStatusBarStyle());
    reloadByType();
    // The list has a superview only when isbindingKJVC chose the menu, so an unbound user's page
    // skips the button and the reload here.
    if (listTableView_->superview()) {
        creatRightButton();
        listTableView_->reloadData();
    }
    showTabbar();
}

// Finds what to show for a path: sections_ gives the entry, and itemArray_ is then searched for
// it. Returns null for a path out of range. The pointer leads into itemArray_, so it must not be
// kept across reloadByType, which clears that list.
const std::pair<KongJianVC::Entry, MenuEntry>* KongJianVC::itemAt(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(sections_.size()))
        return nullptr;
    const auto& rows = sections_[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(rows.size()))
        return nullptr;
    const Entry entry = rows[static_cast<size_t>(path.row)];
    for (const auto& item : itemArray_)
        if (item.first == entry)
            return &item;
    return nullptr;
}

int KongJianVC::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(sections_.size());
}

int KongJianVC::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].size());
}

TableViewCell::Ptr KongJianVC::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<HomeViewCell>(table.dequeueReusableCellWithIdentifier("HuoViewcell"));
    if (!cell)
        cell = std::make_shared<HomeViewCell>(TableViewCellStyle::Default, "HuoViewcell");
    // Hidden on every pass, so that a reused cell does not bring its mark along to another entry.
    cell->redimage()->setHidden(true);
    if (const auto* item = itemAt(path))
        cell->configCell(item->second);
    return cell;
}

void KongJianVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (const auto* item = itemAt(path)) {
        // The entry is copied out first, so opening a screen does not depend on the pointer into
        // itemArray_.
        const Entry entry = item->first;
        open(entry);
    }
    table.deselectRowAtIndexPath(path, true);
}

// Does nothing when the page is not inside a navigation controller.
void KongJianVC::push(const ViewController::Ptr& screen)
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(screen, true);
}

void KongJianVC::open(Entry entry)
{
    auto& registry = ScreenRegistry::shared();
    switch (entry) {
    case Entry::Photo:
        uploadpic();
        break;
    case Entry::Talk:
        push(std::make_shared<TalkTableViewController>());
        break;
    case Entry::ClassFeed:
        push(std::make_shared<ClassDiscussionViewController>());
        break;
    case Entry::AddressBook:
        push(registry.make("ContactGroupViewController"));
        break;
    // For the album screen 1 means the user's own albums and 0 the class's.
    case Entry::MyAlbums:
        push(registry.make("AlbumsClassViewController", ScreenParams::of(AlbumListArgs{1})));
        break;
    case Entry::ClassAlbums:
        push(registry.make("AlbumsClassViewController", ScreenParams::of(AlbumListArgs{0})));
        break;
    // The disk screen counts the other way round from the albums: 0 is the personal disk and 1 the
    // class's.
    case Entry::MyDisk:
        push(registry.make("NewNetDiskListViewController", ScreenParams::of(NetDiskArgs{0})));
        break;
    case Entry::ClassDisk:
        push(registry.make("NewNetDiskListViewController", ScreenParams::of(NetDiskArgs{1})));
        break;
    }
}

void KongJianVC::uploadpic()
{
    picker_->chooseSource();
}

} // namespace hs
