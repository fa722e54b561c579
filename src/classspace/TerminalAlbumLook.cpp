/*
 * Gives the album screens their common look: a skinned bar with a back button, a three-column
 * picture grid, a page indicator and a navigation stack to be presented in. The bar gets its skin
 * only when the screen already sits in a stack, and the grid has to exist before the indicator,
 * which takes its place from the grid's frame. No state is kept between calls; the views go into
 * the screen passed in.
 */
#include "classspace/TerminalAlbumLook.h"
#include "core/ViewUtil.h"

#include "screenkit/Skin.h"
#include "widgets/FlipGridViewDefaultCell.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

constexpr double kTerminalAlbumTallScreen = 568;

} // namespace

void TerminalAlbumLook::styleBar(ViewController& screen, const std::string& title, std::function<void()> backAction)
{
    screen.setTitle(title);
    // The page starts below the bar, so the first row and the labels show whole.
    screen.setEdgesForExtendedLayout(RectEdge::None);
    if (auto* navigation = screen.navigationController())
        Skin::applyToBar(*navigation->navigationBar(), "HelveticaNeue-Bold", 20);
    // The screen's own navigation item holds this handler, so a strong pointer here would keep the
    // screen alive through itself. shared_from_this also means the screen must already be owned by
    // a shared_ptr, so this can't run from its constructor.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(screen.shared_from_this());
    screen.navigationItem().setLeftBarButtonItem(ViewUtil::backPageItem(
        [weak, backAction = std::move(backAction)](Control&) {
            // A given action replaces the dismissal; it is not run in addition to it.
            if (backAction)
                return backAction();
            if (auto shown = weak.lock())
                shown->dismissViewController(true);
        },
        "back"));
}

std::shared_ptr<FlipGridView> TerminalAlbumLook::makeGrid(ViewController& screen,
    std::weak_ptr<FlipGridViewDataSource> dataSource, std::weak_ptr<FlipGridViewDelegate> delegate)
{
    const bool tall = Screen::mainScreen().bounds().height() >= kTerminalAlbumTallScreen;
    Rect frame = screen.view()->bounds();
    // A cap, not a fixed height: a 460-point view gives a grid of 416, a 400-point one stays at
    // 400.
    if (!tall)
        frame.size.height = std::min(frame.size.height, 416.0);
    auto grid = std::make_shared<FlipGridView>(frame);
    grid->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    grid->setDataSource(std::move(dataSource));
    grid->setDelegate(std::move(delegate));
    grid->setNumberOfRows(tall ? 5 : 4);
    grid->setNumberOfColumns(3);
    grid->setCellMargin(5);
    grid->setLayoutStyle(FlipGridView::Vertical);
    screen.view()->addSubview(grid);
    return grid;
}

std::shared_ptr<PageControl> TerminalAlbumLook::makePageControl(ViewController& screen, const FlipGridView& grid)
{
    const Rect frame = grid.frame();
    // A strip 20 points high along the grid's bottom edge: a grid from 0 to 416 puts it at 396. It
    // is added after the grid, so it draws on top.
    auto pages = std::make_shared<PageControl>(Rect(frame.x(), frame.maxY() - 20, frame.width(), 20));
    pages->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    pages->setHidesForSinglePage(true);
    screen.view()->addSubview(pages);
    return pages;
}

std::shared_ptr<FlipGridViewCell> TerminalAlbumLook::pictureCell(const std::string& caption, const std::string& url)
{
    auto cell = std::make_shared<FlipGridViewDefaultCell>();
    cell->textLabel()->setText(caption);
    RemoteImage::setImage(*cell->backgroundView(), url, nullptr, RemoteImageLoader::RetryFailed);
    return cell;
}

void TerminalAlbumLook::present(
    ViewController& opener, const std::shared_ptr<ViewController>& root, bool animated)
{
    // The stack is what gets presented, so dismissing from the root takes the whole stack down.
    auto stack = std::make_shared<NavigationController>(root);
    stack->view()->setFrame(opener.view()->frame());
    opener.presentViewController(stack, animated);
}

} // namespace hs
