/*
 * Lists community albums page by page, either those of a class or the user's own, and lets the
 * user create one in personal mode. The mode is read in viewDidLoad, which builds the class bar or
 * the create form; the other pointer stays null. Appearing, switching class and a successful
 * creation all call reloadFirstPage, and requestPage picks the server call and manages the loading
 * overlay. Creating runs from addAlbums, which toggles the form, to createNewAlbum, which checks
 * and sends it, and a refusal goes through restoreForm.
 */
#include "classspace/AlbumsClassViewController.h"

#include "classspace/AlbumsClassCell.h"
#include "classspace/AlbumsClassDetailViewController.h"
#include "clients/community/CommunityClient.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

namespace {

// Hands a page of either album record on as the shared album fields.
template<class Album>
std::function<void(ServiceResult<std::vector<Album>>)> albumPageDone(
    std::function<void(ServiceResult<std::vector<CommunityAlbumRecord>>)> done)
{
    // The two server calls return different record types, while the list works with
    // CommunityAlbumRecord. The range constructor converts each element in order; an error passes
    // through unchanged and an empty page stays empty.
    return [done = std::move(done)](ServiceResult<std::vector<Album>> result) {
        if (!result) {
            done(result.error());
            return;
        }
        done(std::vector<CommunityAlbumRecord>(result.value().begin(), result.value().end()));
    };
}

} // namespace

AlbumsClassViewController::AlbumsClassViewController() = default;
AlbumsClassViewController::~AlbumsClassViewController() = default;

void AlbumsClassViewController::viewDidLoad()
{
    // The base does not request a page here because loadsFirstPageOnLoad is false. The class bar
    // does not exist yet, so currentClassId would be empty; the first request waits for
    // viewWillAppear.
    RecordListVC::viewDidLoad();
    draw_ = std::make_shared<DailyDrawHook>(
        isClassAlbums() ? kClassDrawPageCode : kPersonalDrawPageCode, DailyDrawHook::DayTest::AtMenu);
    draw_->setUp(*this);
    setTitle(isClassAlbums() ? kClassTitle : kPersonalTitle);
    tableView()->setTableFooterView(std::make_shared<View>(Rect()));
    setEmptyText(isClassAlbums() ? "班级还没有相册" : "还没有相册,点右上角新建一个");

    const Rect bounds = view()->bounds();
    if (isClassAlbums()) {
        // The bar belongs to this screen and keeps the callback, so a strong pointer would form a
        // cycle. The form below is handled the same way.
        std::weak_ptr<AlbumsClassViewController> weak = sharedAs<AlbumsClassViewController>();
        classBar_ = std::make_shared<ClassSwitchBar>(bounds.width(), [weak] {
            // Page 1 of the new class replaces a page request still running.
            if (auto list = weak.lock())
                list->reloadFirstPage();
        });
        view()->addSubview(classBar_);
        // The last class of the user's list comes first.
        classBar_->showClass(-1);
        // The table moves down by the bar's height and loses the same height, so its lower edge
        // stays at the bottom of the view.
        tableView()->setFrame(
            Rect(0, ClassSwitchBar::kHeight, bounds.width(), bounds.height() - ClassSwitchBar::kHeight));
    } else {
        std::weak_ptr<AlbumsClassViewController> weak = sharedAs<AlbumsClassViewController>();
        createForm_ = std::make_shared<NewAlbumForm>(bounds.width(), [weak] {
            if (auto list = weak.lock())
                list->createNewAlbum();
        });
        // isCreateNewAlbumsShow_ is still false, so this puts up the add button.
        setRightNavItem();
    }
}

void AlbumsClassViewController::viewWillAppear(bool animated)
{
    RecordListVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    // Back from a grid, an upload or a deletion: page 1 again.
    reloadFirstPage();
}

HttpRequestOperation::Ptr AlbumsClassViewController::requestPage(int page, PageDone done)
{
    showLoading();
    // `done` reaches this screen only while it lives and the page is still wanted;
    // the overlay goes with the newest request's reply, also when the page was refused.
    const int serial = ++loadSerial_;
    std::weak_ptr<AlbumsClassViewController> weak = sharedAs<AlbumsClassViewController>();
    // If request 1 is running and a class switch starts request 2, loadSerial_ is 2, so reply 1
    // leaves the overlay up and reply 2 removes it. The overlay goes before the page is handed on,
    // so whatever done shows or starts finds none left.
    auto ended
        = [weak, serial, done = std::move(done)](ServiceResult<std::vector<CommunityAlbumRecord>> result) {
              if (auto list = weak.lock(); list && list->loadSerial_ == serial)
                  list->endLoading();
              done(std::move(result));
          };
    auto& client = CommunityClient::sharedClient();
    // The class id is read at the time of the request, so a reload after a switch asks for the new
    // class. Only one branch runs, so moving ended in both is fine.
    if (isClassAlbums())
        return client.getPhotoAlbumsClassFolderList(
            currentClassId(), page, albumPageDone<ClassPhotoGetAlbumsModel>(std::move(ended)));
    return client.getPhotoAlbumsPersonFolderList(
        page, albumPageDone<PersonPhotoGetAlbumsModel>(std::move(ended)));
}

void AlbumsClassViewController::pageFailed(int, const CallError&)
{
    OverlayHudHelper::showMsg(kFailed, *view());
}

void AlbumsClassViewController::showLoading()
{
    // Overlapping requests share one overlay; a second one would be left behind, since only one
    // pointer is kept.
    if (loadingHud_)
        return;
    loadingHud_ = ProgressHud::showHUDAddedTo(*view(), true);
    loadingHud_->setLabelText(kLoadingText);
    loadingHud_->setRemoveFromSuperViewOnHide(true);
    // A slow list does not hold the screen: the class bar and the back button still work.
    loadingHud_->setUserInteractionEnabled(false);
}

void AlbumsClassViewController::endLoading()
{
    if (!loadingHud_)
        return;
    // The reset gives up only this screen's reference. The view keeps the overlay until the
    // animation ends and it removes itself, and a request made meanwhile gets a new one.
    loadingHud_->hide(true);
    loadingHud_.reset();
}

double AlbumsClassViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return AlbumsClassCell::kRowHeight;
}

TableViewCell::Ptr AlbumsClassViewController::cellForRecord(
    TableView& table, const CommunityAlbumRecord& album, int)
{
    auto cell = std::dynamic_pointer_cast<AlbumsClassCell>(
        table.dequeueReusableCellWithIdentifier(AlbumsClassCell::kReuseIdentifier));
    // Covers both an empty reuse queue and a cell of another type, for which the cast gives null.
    if (!cell)
        cell = std::make_shared<AlbumsClassCell>();
    cell->configCellWithModel(album, isClassAlbums());
    return cell;
}

void AlbumsClassViewController::didSelectRecord(const CommunityAlbumRecord& album, int row)
{
    tableView()->deselectRowAtIndexPath(IndexPath::forRow(row, 0), true);
    auto grid = std::make_shared<AlbumsClassDetailViewController>();
    grid->setEntity(album);
    // The grid passes its title on to the photo page and to the upload page as the album name, so
    // this text reaches further than the navigation bar.
    grid->setTitle(AlbumsClassCell::displayName(album, isClassAlbums()));
    grid->setAid(album.aid);
    // Type and uid together decide who may change the album, and the grid reads them when its view
    // loads, hence before the push.
    grid->setType(type_);
    grid->setUid(album.uid);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(grid, true);
}

// --- the create form

void AlbumsClassViewController::setRightNavItem()
{
    // The button is built from isCreateNewAlbumsShow_, so callers change the flag first. With the
    // form open it sends the album; otherwise it opens the form.
    std::shared_ptr<Button> button;
    if (isCreateNewAlbumsShow_) {
        button = std::make_shared<Button>(Rect(0, 0, 45, 25), ButtonType::Custom);
        button->setBackgroundImage(Image::named("rightIconBg.png"));
        button->setTitle(kDoneTitle);
        button->titleLabel()->setFont(Font::systemFont(14));
        button->addTarget(this, &AlbumsClassViewController::createNewAlbum, ControlEvent::TouchUpInside);
    } else {
        button = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
        button->setImage(Image::named("title_btn_add_album"));
        button->addTarget(this, &AlbumsClassViewController::addAlbums, ControlEvent::TouchUpInside);
    }
    button->setAccessibilityIdentifier(isCreateNewAlbumsShow_ ? "doneAlbum" : "addAlbum");
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(button));
}

void AlbumsClassViewController::addAlbums()
{
    isCreateNewAlbumsShow_ = !isCreateNewAlbumsShow_;
    setRightNavItem();
    if (isCreateNewAlbumsShow_) {
        // Cleared on opening, not on closing. The form is added before the name field takes focus,
        // because a field outside the view hierarchy cannot bring up the keyboard.
        createForm_->clear();
        view()->addSubview(createForm_);
        createForm_->nameField()->becomeFirstResponder();
    } else {
        // Editing ends while the form is still inside the view; once removed, its field would no
        // longer be found from here.
        view()->endEditing(true);
        createForm_->removeFromSuperview();
    }
}

void AlbumsClassViewController::restoreForm(const std::string& name, const std::string& description)
{
    if (!isCreateNewAlbumsShow_)
        addAlbums();
    // A form opened again and typed into meanwhile keeps what it holds.
    else if (!nameField()->text().empty() || !descriptionField()->text().empty())
        return;
    // Both ways here leave the fields empty: addAlbums has just cleared them, or the open form
    // held nothing.
    nameField()->setText(name);
    descriptionField()->setText(description);
}

void AlbumsClassViewController::createNewAlbum()
{
    // Must come before addAlbums below. The slot refuses a second creation while one is running,
    // and the form would otherwise close with its text unsent.
    if (create_.isBusy())
        return;
    // Length only: a blank is content.
    const std::string name = nameField()->text();
    const std::string description = descriptionField()->text();
    // The name is checked first, so with both fields empty only the name is complained about.
    // Either alert leaves the form open with its text.
    if (name.empty()) {
        AlertView::show(kFormAlertTitle, kNameEmpty, "确定");
        return;
    }
    if (description.empty()) {
        AlertView::show(kFormAlertTitle, kDescriptionEmpty, "确定");
        return;
    }
    addAlbums(); // the form leaves; opening it again starts empty
    // Name and description are captured by value because the fields may be cleared or retyped
    // before the reply, and a refusal needs the text that was sent.
    create_.start(
        [&](auto done) { return CommunityClient::sharedClient().addPhotoAlbume(name, description, done); },
        [this, name, description](ServiceResult<Json> reply) {
            // An empty result means the album was accepted; otherwise it holds the text to show,
            // with kAddFailed as the fallback.
            if (const auto refused = CommunityClient::refusal(reply, kAddFailed)) {
                // The form again with what was typed, for another try; the keyboard
                // stays down so that the reason shows.
                restoreForm(name, description);
                // Needed after restoreForm, which may open the form through addAlbums and so give
                // the name field the keyboard.
                view()->endEditing(true);
                OverlayHudHelper::showMsg(*refused, *view());
                return;
            }
            OverlayHudHelper::showMsg(kAdded, *view());
            // The new album is not inserted locally; it appears with the server's page 1.
            reloadFirstPage();
        });
}

} // namespace hs
