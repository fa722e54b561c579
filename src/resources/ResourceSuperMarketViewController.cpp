/*
 * Lists applications from a store lookup and opens a product page for the one tapped.
 * getDataList() fills arrayList_ and reloads the table, whose callbacks read rows straight from
 * that vector, so a change to one needs a reload of the other. A tap passes the row's trackId to
 * openAppWithId(), and productPage_ keeps that page until it fails to load, is replaced or
 * finishes.
 */
#include "resources/ResourceSuperMarketViewController.h"

#include "clients/resources/StoreLookupClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

ResourceSuperMarketViewController::ResourceSuperMarketViewController() = default;

ResourceSuperMarketViewController::~ResourceSuperMarketViewController() = default;

void ResourceSuperMarketViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    // No separators below the last row.
    tableView_->setTableFooterView(std::make_shared<View>(Rect()));
    view()->addSubview(tableView_);
    getDataList();
}

void ResourceSuperMarketViewController::onBack()
{
    NavigationController* nav = navigationController();
    // With two or more screens on the stack this one is popped; a stack of one has nothing beneath
    // to return to.
    if (nav && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
        return;
    }
    // Opened as the root of a presented stack (the older grid home).
    dismissViewController(true);
}

void ResourceSuperMarketViewController::getDataList()
{
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kLoading);
    load_.start([&](auto done) { return StoreLookupClient::sharedClient().lookup(done); },
        [this](ServiceResult<std::optional<ItunesModel>> result) {
            // Hidden before the result is looked at, so failure and success both clear it.
            if (hud_)
                hud_->hide(true);
            hud_.reset();
            // Returns before the list is cleared, so a failed request leaves the rows as they
            // were.
            if (!result.ok()) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            arrayList_.clear();
            // A successful answer may carry no model; the list then stays empty and the table
            // shows no rows.
            if (const auto& model = result.value())
                arrayList_ = model->results;
            tableView_->reloadData();
        });
}

int ResourceSuperMarketViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(arrayList_.size());
}

TableViewCell::Ptr ResourceSuperMarketViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier("reuseIdentifier");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "reuseIdentifier");
    // An index outside the list still gets a cell, because the method has to return one, but its
    // contents are not set.
    if (path.row < 0 || path.row >= static_cast<int>(arrayList_.size()))
        return cell;
    const ItunesItem& item = arrayList_[static_cast<size_t>(path.row)];
    RemoteImage::setImage(
        cell->imageView(), item.artworkUrl60, Image::named(kIconPlaceholder), RemoteImageLoader::RetryFailed);
    cell->textLabel().setText(item.trackName);
    if (Label* detail = cell->detailTextLabel())
        detail->setText("版本:" + item.version);
    return cell;
}

void ResourceSuperMarketViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(arrayList_.size()))
        return;
    openAppWithId(arrayList_[static_cast<size_t>(path.row)].trackId);
}

void ResourceSuperMarketViewController::openAppWithId(const std::string& trackId)
{
    // The page waits for its product here; a newer tap replaces it.
    productPage_ = std::make_shared<StoreProductViewController>();
    productPage_->setDelegate(self_.as<StoreProductViewControllerDelegate>(this));
    // Weak, so the pending callback does not keep a replaced page alive.
    std::weak_ptr<StoreProductViewController> weakPage = productPage_;
    productPage_->loadProductWithParameters(
        {{StoreProductViewController::kParameterITunesItemIdentifier, trackId}},
        bindWeakCall(this, [this, weakPage](bool loaded, const std::optional<std::string>& error) {
            auto shown = weakPage.lock();
            // Tap A and then B before A has loaded: productPage_ is now B, so A's answer stops
            // here and only B's can be presented.
            if (!shown || shown != productPage_)
                return;
            if (!loaded) {
                Log::line("The product page cannot load: " + error.value_or(""));
                productPage_.reset();
                return;
            }
            presentViewController(shown, true);
        }));
}

void ResourceSuperMarketViewController::productViewControllerDidFinish(StoreProductViewController& page)
{
    // Dismissed first, because the reset below may release the last owner of `page`.
    page.dismissViewController(true);
    // A finishing page that has already been replaced must not clear its successor.
    if (productPage_.get() == &page)
        productPage_.reset();
}

} // namespace hs
