/*
 * Builds a panel that lists personal albums inside an alert and passes the tapped one to a
 * callback. animateShowFolder creates panel and alert, shows them and starts getFolder; the reply
 * fills arrayList_ and posts kDataListArrived, and the observer set up in the constructor reloads
 * the table from that list. The table then calls back into the panel for rows and taps. The alert
 * holds the panel as its container, while the panel refers back to the alert weakly, so the two do
 * not keep each other alive.
 */
#include "classspace/AlbumFolderChooseView.h"

#include "clients/community/CommunityClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <vector>

namespace hs {

using namespace platform;

namespace {

// A subtitle row with a third line, the photo count: the three lines stacked
// from the top with room between them, beside the icon, which keeps a margin
// from the panel's edge.
class AlbumChoiceCell : public TableViewCell {
public:
    // The identifier must equal the one cellForRowAtIndexPath dequeues with, or cells would not be
    // found for reuse.
    AlbumChoiceCell() : TableViewCell(TableViewCellStyle::Subtitle, "reuseIdentifier")
    {
        textLabel().setFont(Font::boldSystemFont(15));
        if (detailTextLabel())
            detailTextLabel()->setFont(Font::systemFont(12));
    }

    // Stacks the lines beside the icon. With content 280 wide and 67 high and an icon 40 by 40,
    // the icon sits at (10, 13.5), the text starts at x = 50 + 10 = 60 and is 280 - 60 - 10 = 210
    // wide. Without an icon the text starts at 10 and is 260 wide.
    void layoutSubviews() override
    {
        // The base layout runs first because the icon's size is read from the frame it leaves;
        // later it would overwrite the frames set here.
        TableViewCell::layoutSubviews();
        const Rect content = contentView()->bounds();
        Rect icon = imageView().frame();
        if (!icon.isEmpty()) {
            icon.origin = Point{kMargin, (content.height() - icon.height()) / 2};
            imageView().setFrame(icon);
        }
        const double x = icon.isEmpty() ? kMargin : icon.maxX() + kMargin;
        // Clamped at zero so that a very narrow cell does not give the labels a negative width.
        const double width = std::max(0.0, content.width() - x - kMargin);
        double y = kTop;
        std::vector<View*> lines{&textLabel()};
        if (detailTextLabel())
            lines.push_back(detailTextLabel());
        // The count label is added by cellForRowAtIndexPath, not by this class; until it is there
        // the lookup gives null and two lines are laid out.
        if (View* count = contentView()->viewWithTag(AlbumFolderChooseView::kPhotoCountTag))
            lines.push_back(count);
        for (View* line : lines) {
            // A line's height comes from its font, so a font change moves the lines below it; 16
            // is the fallback for a view that is not a Label.
            const double height = dynamic_cast<Label*>(line) ? dynamic_cast<Label*>(line)->font().lineHeight() : 16;
            line->setFrame(Rect(x, y, width, height));
            y += height + kGap;
        }
    }

private:
    static constexpr double kMargin = 10;
    static constexpr double kTop = 8;
    static constexpr double kGap = 2;
};

} // namespace

AlbumFolderChooseView::AlbumFolderChooseView(const Rect& frame) : View(frame)
{
    layer().cornerRadius = 7;
    setBackgroundColor(Color(0, 0.549, 0.8471, 1));

    auto title = std::make_shared<Label>(Rect(10, 10, 280, 30));
    title->setTextAlignment(TextAlignment::Center);
    title->setText("请选择相册");
    title->setFont(Font("HelveticaNeue-Bold", 20));
    title->setTextColor(Color::white());
    title->setBackgroundColor(Color::clear());
    // sizeToFit changes the label's size, so the centring has to come after it; in a panel 280
    // wide the centre is at x = 140.
    title->sizeToFit();
    title->setCenter(Point{frame.width() / 2, 25});
    addSubview(title);

    // Fixed numbers, not taken from frame: 45 + 335 = 380 fills the panel that animateShowFolder
    // makes. Another panel size needs a change here as well.
    tableView_ = std::make_shared<TableView>(Rect(0, 45, 280, 335), TableViewStyle::Plain);
    // These pointers aim at the panel but share tableAnchor_'s count. shared_from_this() cannot be
    // used in a constructor, since no shared_ptr owns the object yet, and this way the table does
    // not prolong the panel's life.
    tableView_->setDataSource(std::shared_ptr<TableViewDataSource>(tableAnchor_, this));
    tableView_->setDelegate(std::shared_ptr<TableViewDelegate>(tableAnchor_, this));
    // No separators while the list loads.
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setBounces(false);
    tableView_->setTableFooterView(std::make_shared<View>(Rect()));
    addSubview(tableView_);
    // The token is a member: the observation ends with the panel.
    listArrived_ = NotificationCenter::defaultCenter().addObserver(
        kDataListArrived, [this](const Notification&) { reloadTheTableView(); });
}

AlbumFolderChooseView::~AlbumFolderChooseView() = default;

std::shared_ptr<AlbumFolderChooseView> AlbumFolderChooseView::animateShowFolder(ChooseBlock chooseBlock)
{
    auto panel = std::make_shared<AlbumFolderChooseView>(Rect(0, 0, 280, 380));
    auto alert = CustomAlertView::make();
    panel->alertView_ = alert;
    panel->chooseBlock_ = std::move(chooseBlock);
    alert->setContainerView(panel);
    alert->setButtonTitles({"取消"});
    alert->setOnButtonTouchUpInside([](CustomAlertView& shown, int) { shown.close(); });
    alert->setUseMotionEffects(true);
    alert->show();
    // Comes after show() because the loading overlay is placed on the alert's dialog view, which
    // is dereferenced here.
    panel->getFolder(*alert->dialogView());
    return panel;
}

void AlbumFolderChooseView::getFolder(View& overlayHost)
{
    auto hud = ProgressHud::showHUDAddedTo(overlayHost, true);
    hud->setLabelText("正在加载...");
    // The alert can be closed before the reply comes, so the reply handler holds the host weakly
    // and skips the overlay work when it is gone.
    std::weak_ptr<View> host = std::static_pointer_cast<View>(overlayHost.shared_from_this());
    albums_.start([&](auto done) { return CommunityClient::sharedClient().getPhotoAlbumsPersonFolderList(1, done); },
        [this, host](ServiceResult<std::vector<PersonPhotoGetAlbumsModel>> albums) {
            auto shown = host.lock();
            if (shown)
                ProgressHud::hideHUDForView(*shown, true);
            // On failure the old list stays as it was and nothing is posted, so a first load that
            // fails leaves the table empty and without separators.
            if (!albums) {
                if (shown)
                    OverlayHudHelper::showMsg("通讯失败", *shown);
                return;
            }
            // The range form of assign builds a CommunityAlbumRecord from each model received and
            // replaces the previous list rather than adding to it.
            arrayList_.assign(albums.value().begin(), albums.value().end());
            // Every panel, this one too, shows its list on the news.
            NotificationCenter::defaultCenter().post(kDataListArrived);
        });
}

// Runs for an empty list too; it is the news that the list has arrived, not its length, that turns
// the separators on.
void AlbumFolderChooseView::reloadTheTableView()
{
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    tableView_->reloadData();
}

int AlbumFolderChooseView::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(arrayList_.size());
}

TableViewCell::Ptr AlbumFolderChooseView::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier("reuseIdentifier");
    if (!cell) {
        cell = std::make_shared<AlbumChoiceCell>();
        // Added once, when the cell is made, and found by its tag on reuse; a label added per call
        // would pile up. This frame is provisional, as AlbumChoiceCell lays the label out itself.
        auto photos = std::make_shared<Label>(Rect(76, 47, 200, 20));
        photos->setFont(Font::systemFont(12));
        photos->setTextColor(Color::gray());
        photos->setBackgroundColor(Color::clear());
        photos->setTag(kPhotoCountTag);
        cell->contentView()->addSubview(photos);
    }
    auto* count = dynamic_cast<Label*>(cell->contentView()->viewWithTag(kPhotoCountTag));
    if (path.row < 0 || path.row >= static_cast<int>(arrayList_.size()))
        return cell;
    const CommunityAlbumRecord& album = arrayList_[static_cast<size_t>(path.row)];
    cell->imageView().setImage(Image::named("albumfolder"));
    cell->textLabel().setText("相册名称:" + album.name);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText("创建人:" + album.ownername);
    if (count)
        count->setText("共有" + std::to_string(album.size) + "张照片");
    return cell;
}

void AlbumFolderChooseView::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<int>(arrayList_.size()))
        return;
    // Copies: the callback may close the alert, which lets go of this panel.
    const CommunityAlbumRecord album = arrayList_[static_cast<size_t>(path.row)];
    auto keep = std::static_pointer_cast<AlbumFolderChooseView>(shared_from_this());
    if (chooseBlock_)
        chooseBlock_(album);
    // The alert closes after the callback has run. If the callback has already let the alert go,
    // the lock gives null and there is nothing left to close.
    if (auto alert = alertView_.lock())
        alert->close();
}

} // namespace hs
