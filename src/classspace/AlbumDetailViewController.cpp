/*
 * Shows one album's photos as a grid and leads from it to the photo page and the upload page.
 * viewDidLoad builds the bar, the title button and the grid, then asks for the first page with
 * cursor "0"; requestPage turns that into a getalbumdetail call, and the records feed the cells
 * and the tap handler. The bar button and the title menu both end in uploadpic, whose picker hands
 * the picture to openUpload. UserDefaults carries the state between screens: "classid", "aid" and
 * "aidname" are read here, "pid" is written.
 */
#include "classspace/AlbumDetailViewController.h"

#include "classspace/PhotoUploadPicker.h"
#include "classspace/PhotoViewController.h"
#include "classspace/UploadPicViewController.h"
#include "core/ViewUtil.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

AlbumDetailViewController::AlbumDetailViewController() = default;
AlbumDetailViewController::~AlbumDetailViewController() = default;

void AlbumDetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    TerminalAlbumLook::styleBar(*this, UserDefaults::standard().stringForKey("aidname"),
        bindWeak(this, &AlbumDetailViewController::backPage));
    titleButton_ = std::make_shared<Button>(Rect(0, 0, 180, 44), ButtonType::Custom);
    // The text is copied from title() once, so a later change of the title does not reach the
    // button.
    titleButton_->setTitle(title());
    titleButton_->setTitleColor(Color::white(), ControlState::Normal);
    titleButton_->titleLabel()->setFont(Font("HelveticaNeue-Bold", 20));
    titleButton_->setImage(Image::named("down"), ControlState::Normal);
    titleButton_->setAccessibilityIdentifier("photo-menu");
    titleButton_->addTarget(this, &AlbumDetailViewController::showMenu, ControlEvent::TouchUpInside);
    navigationItem().setTitleView(titleButton_);
    navigationItem().setRightBarButtonItem(
        ViewUtil::rightBarButtonItemWithTitle(kNewTitle, this, &AlbumDetailViewController::uploadpic, Rect(0, 0, 52, 30)));
    // The grid has to exist before the first request, whose reply is shown in it.
    makeGrid(sharedAs<AlbumDetailViewController>());
    getListData("0", false);
}

void AlbumDetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
}

// Supplies the request for one page: "0" stands for the first page, and cursorAfter gives a
// photo's pid as the cursor for the photos that follow it.
HttpRequestOperation::Ptr AlbumDetailViewController::requestPage(
    const std::string& cursor, AlbumClient::Reply<Page> done)
{
    // The album is read afresh: the upload page's chooser may have changed it.
    auto& defaults = UserDefaults::standard();
    return AlbumClient::sharedClient().getalbumdetail(cursor, TerminalAlbumLook::kPageSize,
        defaults.stringForKey("classid"), defaults.stringForKey("aid"), "", std::move(done));
}

std::shared_ptr<FlipGridViewCell> AlbumDetailViewController::gridViewCellAtIndex(FlipGridView&, int index)
{
    // at() throws on an index outside the records, so the grid must ask only for cells that the
    // current list covers.
    const AlbumDetailInfo& photo = tablist_.at(static_cast<size_t>(index));
    return TerminalAlbumLook::pictureCell(kCountFormat + photo.comment_count, photo.url_tiny);
}

void AlbumDetailViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    // Unlike the cell method, a tap tolerates an index without a record: recordAt gives null and
    // nothing opens.
    const AlbumDetailInfo* photo = recordAt(index);
    if (!photo)
        return;
    auto page = std::make_shared<PhotoViewController>();
    // The record and the stored "pid" are both in place before the page is presented, so it finds
    // them from its first step on.
    page->setEntity(*photo);
    UserDefaults::standard().setString("pid", photo->pid);
    TerminalAlbumLook::present(*this, page, false);
}

void AlbumDetailViewController::uploadpic()
{
    // The picker is made on the first call and kept for later ones, so its settings and opener are
    // set once.
    if (!picker_) {
        picker_ = std::make_shared<PhotoUploadPicker>(*this);
        picker_->setAllowsEditing(false);
        // This screen owns the picker and the picker owns the opener; a strong pointer in the
        // opener would close a cycle and keep the screen alive for good.
        std::weak_ptr<AlbumDetailViewController> weak = sharedAs<AlbumDetailViewController>();
        picker_->setOpener([weak](ImagePtr picture) {
            if (auto grid = weak.lock())
                grid->openUpload(picture);
        });
    }
    picker_->chooseSource();
}

void AlbumDetailViewController::showMenu()
{
    // The title button toggles: a second tap while the menu is shown closes it. A menu that is no
    // longer shown is replaced by a new one below.
    if (menu_ && menu_->isShown()) {
        menu_->dismiss();
        return;
    }
    menu_ = DropDownMenu::make({{kRefreshItem, "Icon_Home"}, {kSendPhotoItem, "Icon_Activity"}});
    menu_->setSelectionHandler(bindWeak(this, &AlbumDetailViewController::menuItemChosen));
    menu_->show();
}

void AlbumDetailViewController::menuItemChosen(int index)
{
    // The index follows the order of the items given to DropDownMenu::make in showMenu, so
    // reordering them there means changing these branches too. Other indexes do nothing.
    if (index == 0) {
        Log::line(std::string("Item: ") + kRefreshItem);
        getListData("0", false);
    } else if (index == 1) {
        Log::line(std::string("Item: ") + kSendPhotoItem);
        uploadpic();
    }
}

void AlbumDetailViewController::openUpload(const ImagePtr& picture)
{
    auto page = std::make_shared<UploadPicViewController>();
    page->showImg(picture);
    TerminalAlbumLook::present(*this, page, false);
}

void AlbumDetailViewController::viewDidAppear(bool animated)
{
    TerminalAlbumGrid<AlbumDetailInfo>::viewDidAppear(animated);
    // The banner is answered between this call and disappearing() in viewWillDisappear; the two
    // must stay paired. The weak binding keeps the banner from holding the screen.
    chatBanner_.appeared(bindWeak(this, &AlbumDetailViewController::ShowNotifitionPage));
}

void AlbumDetailViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    // The menu hangs under the navigation bar, whose back button stays live:
    // it goes with the screen rather than stay over the next one.
    if (menu_ && menu_->isShown())
        menu_->dismiss();
    TerminalAlbumGrid<AlbumDetailInfo>::viewWillDisappear(animated);
}

void AlbumDetailViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
