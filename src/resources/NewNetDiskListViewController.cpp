/*
 * Lists the files of one net disk, personal or class, and lets the user open, fetch or upload
 * them. The disk type is read while the view loads, so it must be set before then. viewDidLoad
 * picks the class id and requestPage sends it; the class bar's list and the title's menu change
 * currentClassId_ and then reload. Each record becomes a row measured by layoutRow, and its button
 * leads to the preview or to the download sheet, depending on whether the file is on the device. A
 * finished download or upload comes back as a reload of the list.
 */
#include "resources/NewNetDiskListViewController.h"

#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"
#include "screenkit/ScreenRegistry.h"
#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Color.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <utility>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kNetDiskCellId = "NetDiskRow";
constexpr const char* kNetDiskFont = "HelveticaNeue";
// cellForRecord finds a recycled cell's views by these tags and casts them without a check, so the
// tags must stay distinct and keep their view types.
constexpr int kNetDiskNameTag = 11;
constexpr int kNetDiskSubtitleTag = 12;
constexpr int kNetDiskDescTag = 13;
constexpr int kNetDiskButtonTag = 14;
constexpr double kNetDiskTextWidth = 235;

// Gives a reference, not a copy: into the client's user info, or to an empty static list while
// there is none. The static keeps that second reference valid after the return, so callers need no
// null check.
const std::vector<CommunityUserInfoClazz>& netDiskClasses()
{
    static const std::vector<CommunityUserInfoClazz> none;
    const auto& info = CommunityClient::sharedClient().userInfo();
    return info ? info->clazz : none;
}

Color netDiskGrey()
{
    return Color(0.5, 0.5, 0.5, 1);
}

double fittedHeight(const Label& label, double width)
{
    return label.sizeThatFits(Size(width, 10000)).height;
}

} // namespace

NewNetDiskListViewController::NewNetDiskListViewController() = default;

NewNetDiskListViewController::~NewNetDiskListViewController() = default;

void NewNetDiskListViewController::viewDidLoad()
{
    // The class is in place before the first request leaves.
    const auto& classes = netDiskClasses();
    currentClassId_ = classes.empty() ? std::string() : classes.front().id;
    draw_ = std::make_shared<DailyDrawHook>(isClassDisk() ? kClassDrawPageCode : kPersonalDrawPageCode,
        DailyDrawHook::DayTest::AtMenuWithLoadDay);
    RecordListVC<NetDiskItemModel>::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(120);
    setTitle(isClassDisk() ? kClassTitle : kPersonalTitle);
    setEmptyText(isClassDisk() ? kClassEmpty : kPersonalEmpty);
    draw_->setUp(*this);

    auto upload = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    upload->setImage(Image::named("title_btn_upload"), ControlState::Normal);
    upload->setAccessibilityIdentifier("upload");
    upload->addTarget(this, &NewNetDiskListViewController::onUpload, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(upload));

    tableView()->setTableFooterView(std::make_shared<View>(Rect()));
    if (isClassDisk()) {
        buildClassBar();
        if (!classes.empty())
            setClassLabel(0);
    }
}

// Makes the two ways to switch class: a bar over the list and a button in place of the title. It
// must run after setTitle, since the button takes its text from title(), and once only, since a
// second run would add another bar.
void NewNetDiskListViewController::buildClassBar()
{
    const double width = view()->bounds().width();
    auto bar = std::make_shared<Button>(Rect(0, 0, width, kClassBarHeight), ButtonType::Custom);
    bar->setBackgroundColor(Color(0.96, 0.96, 0.96, 1));
    bar->setAccessibilityIdentifier("class-bar");
    bar->addTarget(this, &NewNetDiskListViewController::showClassList, ControlEvent::TouchUpInside);
    classLabel_ = std::make_shared<Label>(Rect(15, 0, width - 60, kClassBarHeight));
    classLabel_->setFont(Font::systemFont(15));
    // The label and the arrow lie on top of the bar button; with interaction off, a tap on them
    // counts as a tap on the bar.
    classLabel_->setUserInteractionEnabled(false);
    headRightIV_ = std::make_shared<ImageView>(Rect(width - 30, 12, 12, 12));
    headRightIV_->setImage(Image::named(kListClosedImage));
    headRightIV_->setUserInteractionEnabled(false);
    bar->addSubview(classLabel_);
    bar->addSubview(headRightIV_);
    classBar_ = bar;
    // Behind the table until the first appearance uncovers it.
    view()->insertSubview(classBar_, 0);

    // The title opens the drop-down menu of the classes.
    titleButton_ = std::make_shared<Button>(Rect(0, 0, 160, 44), ButtonType::Custom);
    titleButton_->setTitle(title());
    titleButton_->setTitleColor(Color::white(), ControlState::Normal);
    titleButton_->setImage(Image::named("down"), ControlState::Normal);
    titleButton_->setAccessibilityIdentifier("class-menu");
    titleButton_->addTarget(this, &NewNetDiskListViewController::handleSingleFingerEvent, ControlEvent::TouchUpInside);
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeDirection::Left);
    swipe->addTarget(this, &NewNetDiskListViewController::didSwipedLeft);
    titleButton_->addTouchInterceptor(swipe);
    navigationItem().setTitleView(titleButton_);
}

void NewNetDiskListViewController::viewWillAppear(bool animated)
{
    RecordListVC<NetDiskItemModel>::viewWillAppear(animated);
    draw_->viewWillAppear();
    // The table moves down by the bar's height and loses as much, so its lower edge stays put: y
    // 0, height 500 becomes y 36, height 464. Without the flag each return to the screen would
    // take another 36.
    if (isClassDisk() && isFirstEnter_) {
        Rect frame = tableView()->frame();
        frame.origin.y += kClassBarHeight;
        frame.size.height -= kClassBarHeight;
        tableView()->setFrame(frame);
        isFirstEnter_ = false;
    }
}

void NewNetDiskListViewController::viewWillDisappear(bool animated)
{
    // The menu hangs under the navigation bar, whose back button stays live:
    // it goes with the screen rather than stay over the next one.
    if (menu_ && menu_->isShown())
        menu_->dismiss();
    RecordListVC<NetDiskItemModel>::viewWillDisappear(animated);
}

// The page number is unused because one reply carries the entire list. The id is read at the
// moment of the request, so a class change must store it before reloading.
HttpRequestOperation::Ptr NewNetDiskListViewController::requestPage(int, PageDone done)
{
    return getListDataWithClassId(isClassDisk() ? currentClassId_ : "0", std::move(done));
}

HttpRequestOperation::Ptr NewNetDiskListViewController::getListDataWithClassId(
    const std::string& classId, PageDone done)
{
    return CommunityClient::sharedClient().getNetDiskList(classId, std::move(done));
}

void NewNetDiskListViewController::pageFailed(int, const CallError&)
{
    OverlayHudHelper::showMsg(kFailed, *view());
}

std::optional<std::string> NewNetDiskListViewController::localPath(const NetDiskItemModel& record)
{
    return DownloadFolder::targetPath(record.localFileName());
}

// Without a path the record counts as not downloaded. A true result therefore also means that
// localPath gave a value, which onDownload relies on.
bool NewNetDiskListViewController::isDownloaded(const NetDiskItemModel& record)
{
    auto path = localPath(record);
    return path && FileSystem::exists(*path);
}

std::string NewNetDiskListViewController::subtitleText(const NetDiskItemModel& record) const
{
    return isClassDisk() ? record.upload_time + " 来自 " + record.sharedByName + "分享" : record.upload_time;
}

// Measures the three texts on throwaway labels and stacks them. Fonts, line limits and wrapping
// must match the labels made in cellForRecord, or the row height no longer fits what is drawn.
// With a name 20 high, a subtitle 15 and a description 30, the subtitle starts at 32, the
// description at 49, and rowHeight gives 84.
NewNetDiskListViewController::RowLayout NewNetDiskListViewController::layoutRow(const NetDiskItemModel& record) const
{
    Label name;
    name.setFont(Font::named(kNetDiskFont, 16));
    name.setNumberOfLines(0);
    name.setText(record.file_name);
    Label subtitle;
    subtitle.setFont(Font::named(kNetDiskFont, 12));
    subtitle.setText(subtitleText(record));
    Label desc;
    desc.setFont(Font::named(kNetDiskFont, 12));
    desc.setNumberOfLines(0);
    desc.setLineBreakMode(LineBreakMode::CharWrap);
    desc.setText(record.file_desc);
    const double descWidth = viewWidth - 24;
    RowLayout layout;
    layout.name = Rect(15, 5, kNetDiskTextWidth, fittedHeight(name, kNetDiskTextWidth));
    layout.subtitle = Rect(15, layout.name.height() + 12, kNetDiskTextWidth, fittedHeight(subtitle, kNetDiskTextWidth));
    layout.desc = Rect(15, layout.subtitle.maxY() + 2, descWidth, fittedHeight(desc, descWidth));
    return layout;
}

double NewNetDiskListViewController::rowHeight(const NetDiskItemModel& record) const
{
    return layoutRow(record).desc.maxY() + 5;
}

double NewNetDiskListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<int>(records().size()))
        return 44;
    return rowHeight(records()[static_cast<size_t>(path.row)]);
}

// A new cell gets its four views once, with what is the same for all rows; the part after the if
// sets what depends on the record, for new and recycled cells alike. Anything that varies by
// record must be set there, or a recycled cell shows the previous row's value.
TableViewCell::Ptr NewNetDiskListViewController::cellForRecord(
    TableView& table, const NetDiskItemModel& record, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kNetDiskCellId);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kNetDiskCellId);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto addLabel = [&](int tag, double size, const Color& colour) {
            auto label = std::make_shared<Label>(Rect());
            label->setTag(tag);
            label->setFont(Font::named(kNetDiskFont, size));
            label->setTextColor(colour);
            label->setBackgroundColor(Color::clear());
            cell->contentView()->addSubview(label);
            return label;
        };
        addLabel(kNetDiskNameTag, 16, Color::black())->setNumberOfLines(0);
        addLabel(kNetDiskSubtitleTag, 12, netDiskGrey());
        auto desc = addLabel(kNetDiskDescTag, 12, netDiskGrey());
        desc->setNumberOfLines(0);
        desc->setLineBreakMode(LineBreakMode::CharWrap);
        auto button = std::make_shared<Button>(Rect(0, 0, 50, 25), ButtonType::Custom);
        button->setTag(kNetDiskButtonTag);
        button->layer().cornerRadius = 3;
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->setTitleColor(Color::white(), ControlState::Highlighted);
        button->titleLabel()->setFont(Font::systemFont(14));
        button->addTarget(this, &NewNetDiskListViewController::onDownload, ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(button);
    }
    const RowLayout layout = layoutRow(record);
    auto* name = static_cast<Label*>(cell->contentView()->viewWithTag(kNetDiskNameTag));
    auto* subtitle = static_cast<Label*>(cell->contentView()->viewWithTag(kNetDiskSubtitleTag));
    auto* desc = static_cast<Label*>(cell->contentView()->viewWithTag(kNetDiskDescTag));
    auto* button = static_cast<Button*>(cell->contentView()->viewWithTag(kNetDiskButtonTag));
    name->setText(record.file_name);
    name->setFrame(layout.name);
    subtitle->setText(subtitleText(record));
    subtitle->setFrame(layout.subtitle);
    desc->setText(record.file_desc);
    desc->setFrame(layout.desc);
    // Asked of the file system each time a row is filled, so a reload is enough to turn a fetched
    // file's button green. The title set here is also read back by onDownload.
    const bool downloaded = isDownloaded(record);
    button->setTitle(downloaded ? kOpenTitle : kDownloadTitle);
    button->setBackgroundColor(
        downloaded ? Color(122 / 255.0, 189 / 255.0, 61 / 255.0, 1) : Color(40 / 255.0, 173 / 255.0, 236 / 255.0, 1));
    // The centre's height is half the sum of the two text heights: 20 and 15 give 17.5.
    button->setCenter(Point{280, (layout.name.height() + layout.subtitle.height()) / 2});
    button->setAccessibilityIdentifier("netdisk-" + std::to_string(row));
    return cell;
}

void NewNetDiskListViewController::onDownload(Control& sender)
{
    // The row of the cell that holds the button.
    const View* view = &sender;
    // Climbs from the button through its superviews to the cell; view ends as null if there is
    // none, and the lookup below then yields no path.
    while (view && !dynamic_cast<const TableViewCell*>(view))
        view = view->superview();
    const auto path = view ? tableView()->indexPathForCell(static_cast<const TableViewCell&>(*view)) : std::nullopt;
    if (!path || path->row < 0 || path->row >= static_cast<int>(records().size()))
        return;
    const int row = path->row;
    const NetDiskItemModel& record = records()[static_cast<size_t>(row)];
    // Checked afresh rather than taken from the button's title, which dates from the last time the
    // row was filled.
    if (isDownloaded(record)) {
        // The file on the device: no request.
        openPreview(record, *localPath(record));
        return;
    }
    // The row offered "打开", but the file has gone from the device since: it is
    // fetched again and opened, so the one tap does what the button said.
    const auto* button = dynamic_cast<const Button*>(&sender);
    // Cleared first, so that a file awaited from an earlier tap does not open after this download.
    openWhenArrived_.reset();
    // The member keeps a copy of the record, which stays valid when the reload after the download
    // replaces the list.
    if (button && button->currentTitle() == kOpenTitle)
        openWhenArrived_ = record;
    auto sheet = std::make_shared<DownloadView>(kSheetTitle, record.file_url, record.localFileName(),
        std::dynamic_pointer_cast<DownloadViewDelegate>(shared_from_this()));
    sheet->setDisplayName(record.file_name);
    sheet->showInViewController(*this);
}

void NewNetDiskListViewController::downloadViewCompleted(DownloadView& sheet)
{
    // The reload marks the new file as downloaded.
    reloadFirstPage();
    // The preview opens only for the awaited file; after a plain download the refreshed list is
    // all the user sees.
    if (!openWhenArrived_ || sheet.resourceName() != openWhenArrived_->localFileName())
        return;
    // Takes the record out and empties the member in one step, so the wish is spent even if the
    // file turns out to be absent just below.
    const NetDiskItemModel record = *std::exchange(openWhenArrived_, std::nullopt);
    if (FileSystem::exists(sheet.targetPath()))
        openPreview(record, sheet.targetPath());
}

void NewNetDiskListViewController::openPreview(const NetDiskItemModel& record, const std::string& path)
{
    // The preview's bar wears the current skin with a black item.
    auto preview = std::make_shared<DocumentPreviewController>(path);
    preview->setDocumentName(record.file_name);
    preview->setBarItemTintColor(Color::black());
    preview->setBarBackgroundImage(Image::named(UserDefaults::standard().stringForKey("skin_title")));
    presentViewController(preview, true);
}

void NewNetDiskListViewController::onUpload()
{
    NetDiskUploadArgs args;
    if (isClassDisk())
        args.classId = currentClassId_;
    // The callback captures a weak pointer, so it does not keep the list alive, and an upload that
    // ends after the list is gone does nothing here.
    args.uploaded = [weak = std::weak_ptr<Responder>(shared_from_this())] {
        if (auto self = std::static_pointer_cast<NewNetDiskListViewController>(weak.lock()))
            self->reloadFirstPage();
    };
    if (NavigationController* nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared().make("UploadFileViewController", ScreenParams::of(args)), true);
}

// The first tap builds the list and shows it; later taps only flip its visibility and the arrow
// with it. The list's height is therefore fixed at the first opening.
void NewNetDiskListViewController::showClassList()
{
    if (classMenu_) {
        const bool show = classMenu_->isHidden();
        classMenu_->setHidden(!show);
        headRightIV_->setImage(Image::named(show ? kListOpenImage : kListClosedImage));
        return;
    }
    const double rows = static_cast<double>(netDiskClasses().size()) * CustomTableMenu::kRowHeight;
    // One row height per class, up to a cap: in a view 500 high the rows get at most 456, and the
    // list 465 with the extra 9.
    const double height = std::min(rows, view()->bounds().height() - 44) + 9;
    classMenu_ = std::make_shared<CustomTableMenu>(Rect(0, kClassBarHeight, view()->bounds().width(), height));
    classMenu_->setDelegate(std::dynamic_pointer_cast<CustomTableMenuDelegate>(shared_from_this()));
    classMenu_->tableview()->setScrollEnabled(true);
    view()->addSubview(classMenu_);
    classMenu_->setHidden(false);
    headRightIV_->setImage(Image::named(kListOpenImage));
}

void NewNetDiskListViewController::setClassLabel(size_t index)
{
    const auto& classes = netDiskClasses();
    if (classLabel_ && index < classes.size())
        classLabel_->setText(classes[index].grade_name + classes[index].name);
}

void NewNetDiskListViewController::didSelectIndex(int index, const std::string&)
{
    const auto& classes = netDiskClasses();
    if (index < 0 || static_cast<size_t>(index) >= classes.size())
        return;
    const auto& chosen = classes[static_cast<size_t>(index)];
    if (chosen.id == currentClassId_)
        return;
    setClassLabel(static_cast<size_t>(index));
    currentClassId_ = chosen.id;
    reloadFirstPage();
}

// From closed, bDropMenu_ is false, so the arrow turns to "up" and the flag to true before
// showMenu opens the menu. The dismiss handler set there puts both back.
void NewNetDiskListViewController::handleSingleFingerEvent()
{
    if (titleButton_)
        titleButton_->setImage(Image::named(bDropMenu_ ? "down" : "up"), ControlState::Normal);
    bDropMenu_ = !bDropMenu_;
    showMenu();
}

void NewNetDiskListViewController::didSwipedLeft(GestureRecognizer& swipe)
{
    if (swipe.state() == GestureRecognizerState::Ended)
        showMenu();
}

void NewNetDiskListViewController::showMenu()
{
    if (menu_ && menu_->isShown()) {
        menu_->dismiss();
        return;
    }
    std::vector<DropDownMenuItem> items;
    for (const auto& clazz : netDiskClasses())
        items.push_back({clazz.school.name, "Icon_Home", clazz.name});
    // The blue panel with white text, the class's name under its school's.
    DropDownMenuStyle style;
    style.background = Color(0, 0.549, 0.8471, 1);
    style.text = Color::white();
    style.subtitleText = Color::white();
    style.textShadow = Color::white();
    menu_ = DropDownMenu::make(std::move(items), std::move(style));
    // The items were added in the order of netDiskClasses, so an item's index is its class's
    // index. chooseClass checks the range; a negative index becomes a huge size_t and is refused
    // there too.
    menu_->setSelectionHandler([weak = std::weak_ptr<Responder>(shared_from_this())](int index) {
        if (auto self = std::static_pointer_cast<NewNetDiskListViewController>(weak.lock()))
            self->chooseClass(static_cast<size_t>(index));
    });
    // The controller owns the menu and the menu holds its handlers, so a strong pointer in either
    // would keep both alive in a cycle.
    menu_->setDismissHandler([weak = std::weak_ptr<Responder>(shared_from_this())] {
        auto self = std::static_pointer_cast<NewNetDiskListViewController>(weak.lock());
        if (self && self->titleButton_) {
            self->titleButton_->setImage(Image::named("down"), ControlState::Normal);
            self->bDropMenu_ = false;
        }
    });
    menu_->show();
}

void NewNetDiskListViewController::chooseClass(size_t index)
{
    const auto& classes = netDiskClasses();
    if (index >= classes.size())
        return;
    currentClassId_ = classes[index].id;
    setTitle(classes[index].name);
    // The button holds its own text, so it has to be renamed along with the controller.
    if (titleButton_)
        titleButton_->setTitle(classes[index].name);
    reloadFirstPage();
}

} // namespace hs
