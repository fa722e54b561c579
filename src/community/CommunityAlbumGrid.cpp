/*
 * Builds the grid and page control that the album and photo pages share, and gives those pages
 * their cells, loading overlay and toasts. viewDidLoad() must run before a subclass loads data,
 * since LoadDataFinished() uses the grid it makes. Subclasses supply cells and selection through
 * the grid's data source and delegate calls, and end a successful load with LoadDataFinished(),
 * which redraws the grid and brings the page control into line. The chat banner is heard between
 * viewDidAppear() and viewWillDisappear().
 */
#include "community/CommunityAlbumGrid.h"

#include "widgets/FlipGridViewDefaultCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

namespace {

constexpr double kCommunityGridTallScreen = 568;
constexpr double kCommunityGridShortHeight = 416;
constexpr double kCommunityGridPageControlHeight = 20;

} // namespace

CommunityAlbumGrid::CommunityAlbumGrid() = default;
CommunityAlbumGrid::~CommunityAlbumGrid() = default;

void CommunityAlbumGrid::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const Rect bounds = view()->bounds();
    const bool tall = Screen::mainScreen().bounds().height() >= kCommunityGridTallScreen;
    // The grid leaves 20 points below it for the page control. On a screen under 568 points its
    // height is also capped: a view 480 high gives min(416, 480) - 20 = 396, while a view 504 high
    // on a taller screen gives 484.
    const double height = tall ? bounds.height() - kCommunityGridPageControlHeight
                               : std::min(kCommunityGridShortHeight, bounds.height()) - kCommunityGridPageControlHeight;
    gridView_ = std::make_shared<FlipGridView>(Rect(0, 0, bounds.width(), height));
    gridView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    gridView_->setDataSource(self_.as<FlipGridViewDataSource>(this));
    gridView_->setDelegate(self_.as<FlipGridViewDelegate>(this));
    gridView_->setNumberOfRows(tall ? 5 : 4);
    gridView_->setCellMargin(5);
    gridView_->setNumberOfColumns(3);
    // Set paged first, then vertical: the grid scrolls vertically with its indicator.
    gridView_->setLayoutStyle(FlipGridView::Paged);
    gridView_->setLayoutStyle(FlipGridView::Vertical);
    view()->addSubview(gridView_);
    pageControl_ = std::make_shared<PageControl>(
        Rect(0, height, bounds.width(), kCommunityGridPageControlHeight));
    // The control keeps its height and sticks to the bottom edge while the grid above takes up a
    // change of height.
    pageControl_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    pageControl_->setHidesForSinglePage(true);
    view()->addSubview(pageControl_);
    setupPageControl();
}

void CommunityAlbumGrid::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    if (answersChatBanner())
        chatBanner_.appeared(bindWeak(this, &CommunityAlbumGrid::ShowNotifitionPage));
}

void CommunityAlbumGrid::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void CommunityAlbumGrid::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

unsigned CommunityAlbumGrid::supportedInterfaceOrientations() const
{
    return OrientationMask::AllButUpsideDown;
}

void CommunityAlbumGrid::setupPageControl()
{
    // The grid exists from viewDidLoad() on; before that there are no pages to count.
    if (!gridView_)
        return;
    pageControl_->setNumberOfPages(static_cast<int>(gridView_->numberOfPages()));
    pageControl_->setCurrentPage(static_cast<int>(gridView_->currentPageIndex()));
}

void CommunityAlbumGrid::LoadDataFinished(bool endRefresh)
{
    // The reload comes before setupPageControl(), which reads the page count from the grid: read
    // earlier, it would still be that of the old cells.
    gridView_->reloadData();
    gridView_->loadMoreFinished();
    if (endRefresh)
        gridView_->isRefreshFinished();
    setupPageControl();
}

std::shared_ptr<FlipGridViewCell> CommunityAlbumGrid::pictureCell(
    const std::string& caption, const std::string& url, bool placeholder)
{
    // A new cell is made per call, so no caption or picture of an earlier index can linger in it.
    auto cell = std::make_shared<FlipGridViewDefaultCell>();
    cell->textLabel()->setText(caption);
    RemoteImage::setImage(*cell->backgroundView(), url, placeholder ? Image::named("loadingImage_50x118") : nullptr,
        RemoteImageLoader::RetryFailed);
    return cell;
}

void CommunityAlbumGrid::showLoading(const std::string& text)
{
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(text);
}

void CommunityAlbumGrid::hideLoading()
{
    ProgressHud::hideHUDForView(*view(), true);
}

void CommunityAlbumGrid::tell(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

} // namespace hs
