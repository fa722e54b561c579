/*
 * Shows a class's albums as a grid, opens the tapped one and creates new ones. A tap stores the
 * choice and presents AlbumDetailViewController, which reads it back from UserDefaults. Creation
 * runs from new_album, which shows the name prompt, to addAlbum, which sends the name the prompt
 * left in UserDefaults; success loads the first page again, and a refusal leads back to the
 * prompt.
 */
#include "classspace/AlbumViewController.h"

#include "classspace/AlbumDetailViewController.h"
#include "core/ViewUtil.h"
#include "widgets/ShakingAlertView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

AlbumViewController::AlbumViewController() = default;
AlbumViewController::~AlbumViewController() = default;

void AlbumViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    TerminalAlbumLook::styleBar(*this, kTitle);
    // The white titled button of the skinned bars (the album grid's "新建" too):
    // a plain item's tint would be blue on the blue bar.
    navigationItem().setRightBarButtonItem(
        ViewUtil::rightBarButtonItemWithTitle(kNewTitle, this, &AlbumViewController::new_album, Rect(0, 0, 52, 30)));
    makeGrid(sharedAs<AlbumViewController>());
    platform::Log::line("Sending notification");
    getListData("0", false);
}

void AlbumViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    // The choice has to be stored before the next screen is presented, because that screen reads
    // the album from UserDefaults while it loads. If storing fails, nothing opens.
    if (!storeChoice(index))
        return;
    TerminalAlbumLook::present(*this, std::make_shared<AlbumDetailViewController>(), true);
}

void AlbumViewController::gridViewDidDoubleTapCell(FlipGridView&, FlipGridViewCell&, int index)
{
    AlertView::show("", "Cell at index " + std::to_string(index) + " was double tapped.", "Cool!");
}

void AlbumViewController::new_album()
{
    // Each call makes a new prompt and drops the previous one, so text typed earlier is not
    // carried over.
    prompt_ = std::make_shared<ShakingAlertView>(kPromptTitle, ShakingAlertView::kPlaceholder, ShakingAlertView::Plain,
        bindWeak(this, &AlbumViewController::addAlbum));
    prompt_->show();
}

void AlbumViewController::addAlbum()
{
    // The name is taken from UserDefaults rather than from prompt_, so the prompt must have
    // written it under kAlbumNameKey before calling this.
    const std::string name = UserDefaults::standard().stringForKey(ShakingAlertView::kAlbumNameKey);
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(TerminalAlbumLook::kLoadingText);
    // The first lambda borrows name by reference for the duration of start(); the reply handler
    // outlives this method and therefore copies hud and name.
    const bool started = create_.start(
        [&](auto done) { return AlbumClient::sharedClient().addAlbum(name, done); },
        [this, hud, name](ServiceResult<ResultMsg> reply) {
            hud->hide(true);
            if (!reply)
                return OverlayHudHelper::showMsg(TerminalAlbumLook::kFailureText, *view());
            // A reply can arrive and still be a refusal: 1 is the one value taken as success, and
            // any other shows the server's desc.
            if (reply.value().resultValue() != 1) {
                // Why; then the prompt again holding the name, for another try.
                AlertView::show(kCreateFailureTitle, reply.value().desc, TerminalAlbumLook::kOkTitle, {},
                    bindWeakCall(this, [this, name](AlertView&, int) {
                        // new_album replaces prompt_, so the name is put in afterwards; set
                        // earlier, it would land in the old prompt.
                        new_album();
                        if (prompt_->passwordField())
                            prompt_->passwordField()->setText(name);
                    }));
                return;
            }
            OverlayHudHelper::showMsg(kCreatedText, *view());
            getListData("0", false);
        });
    // create_ refuses a second request while one runs, and then no reply will come to remove this
    // call's overlay, so it is taken down here.
    if (!started)
        hud->hide(false);
}

void AlbumViewController::viewDidAppear(bool animated)
{
    ClassAlbumCoverGrid::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &AlbumViewController::ShowNotifitionPage));
}

void AlbumViewController::viewWillDisappear(bool animated)
{
    // Ends what appeared() began in viewDidAppear, before the base class handles the
    // disappearance.
    chatBanner_.disappearing();
    ClassAlbumCoverGrid::viewWillDisappear(animated);
}

void AlbumViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
