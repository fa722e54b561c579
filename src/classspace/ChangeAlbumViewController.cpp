/*
 * Presents the stored class's albums as a grid in which one tap makes the choice and closes the
 * screen. Loading, drawing and storing the choice are inherited; this code sets up the bar, starts
 * the single request and decides when to close.
 */
#include "classspace/ChangeAlbumViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

ChangeAlbumViewController::ChangeAlbumViewController() = default;
ChangeAlbumViewController::~ChangeAlbumViewController() = default;

void ChangeAlbumViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    TerminalAlbumLook::styleBar(*this, UserDefaults::standard().stringForKey("classname") + "相册",
        bindWeak(this, &ChangeAlbumViewController::backPage));
    navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(
        kBackTitle, BarButtonItemStyle::Plain, bindWeak(this, &ChangeAlbumViewController::backPage)));
    navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(
        BarButtonSystemItem::Refresh, bindWeak(this, &ChangeAlbumViewController::reload)));
    // The grid is made before the list is requested, so the reply has something to draw into.
    makeGrid(sharedAs<ChangeAlbumViewController>());
    platform::Log::line("Sending notification");
    getListData("0", false);
}

void ChangeAlbumViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    // A choice that could not be stored leaves the chooser open, so closing after a tap means the
    // album was stored.
    if (!storeChoice(index))
        return;
    dismissViewController(true);
}

} // namespace hs
