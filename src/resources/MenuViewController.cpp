/*
 * Runs a sectioned menu from two parallel JSON arrays, one of headers and one of row lists,
 * matched by section number. The menu factory fills them with one section per category, so the
 * section number doubles as the folder number. A tap stores that number, posts it as a
 * notification, then closes the drawer and updates the centre screen once the closing is done. The
 * table methods check sections and rows against the arrays, so a header without a row list simply
 * makes an empty section.
 */
#include "resources/MenuViewController.h"

#include "resources/MenuCell.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

namespace {

Color menuRgb(double r, double g, double b)
{
    return Color(r / 255, g / 255, b / 255, 1);
}

constexpr const char* kMenuCellId = "MenuCell";

// The table a screen shows: its view, or a table straight on its view.
std::shared_ptr<TableView> shownTableOf(ViewController& screen)
{
    // The screen's own view is tried first, then its direct subviews in order; a table nested
    // deeper is not found.
    if (auto table = std::dynamic_pointer_cast<TableView>(screen.view()))
        return table;
    for (const auto& child : screen.view()->subviews())
        if (auto table = std::dynamic_pointer_cast<TableView>(child))
            return table;
    return nullptr;
}

} // namespace

// A title's position is its folder number, so reordering the list would send uploads to different
// folders.
const std::vector<std::string>& MenuViewController::categoryTitles()
{
    static const std::vector<std::string> kTitles = {"默认分类", "教育专区", "趣味游戏", "精品软件", "应用文书", "其他文件"};
    return kTitles;
}

std::shared_ptr<MenuViewController> MenuViewController::menu(bool shownOnLoaded, const Ptr& listViewController)
{
    Json headers = Json::array();
    Json cellInfos = Json::array();
    for (const std::string& text : categoryTitles()) {
        // One null header goes with each one-row section, which keeps both arrays the same length
        // and gives the sections no header band.
        headers.push_back(nullptr);
        cellInfos.push_back(Json::array({Json{{kCellText, text}}}));
    }
    std::vector<Ptr> controllers;
    // A null list screen is left out, so the controllers list is then empty.
    if (listViewController)
        controllers.push_back(listViewController);
    return std::make_shared<MenuViewController>(
        std::move(headers), std::move(controllers), std::move(cellInfos), shownOnLoaded);
}

MenuViewController::MenuViewController(Json headers, std::vector<Ptr> controllers, Json cellInfos, bool shownOnLoaded)
    : headers_(std::move(headers)),
      cellInfos_(std::move(cellInfos)),
      controllers_(std::move(controllers)),
      shownOnLoaded_(shownOnLoaded)
{
    // Anything but an array becomes an empty one, because the table methods take size() as a count
    // of sections; an object's size would count its keys.
    if (!headers_.is_array())
        headers_ = Json::array();
    if (!cellInfos_.is_array())
        cellInfos_ = Json::array();
}

MenuViewController::~MenuViewController() = default;

// Returns a copy made under the lock, so the caller can walk the list while another thread
// replaces it.
std::vector<ViewController::Ptr> MenuViewController::controllers() const
{
    std::lock_guard lock(controllersMutex_);
    return controllers_;
}

void MenuViewController::setControllers(std::vector<Ptr> controllers)
{
    std::lock_guard lock(controllersMutex_);
    controllers_ = std::move(controllers);
}

void MenuViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(menuRgb(50, 57, 74));
    view()->setAutoresizingMask(Autoresizing::FlexibleHeight);
    menuTableView_ = std::make_shared<TableView>(
        Rect(0, 0, view()->bounds().width(), view()->bounds().height()), TableViewStyle::Plain);
    menuTableView_->setDataSource(self_.as<TableViewDataSource>(this));
    menuTableView_->setDelegate(self_.as<TableViewDelegate>(this));
    menuTableView_->setAutoresizingMask(Autoresizing::FlexibleHeight);
    menuTableView_->setBackgroundColor(Color::clear());
    menuTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    view()->addSubview(menuTableView_);
    if (!shownOnLoaded_) {
        Log::line("Menu not shown!");
        return;
    }
    // The drawer opens only if this menu already has it as parent when its view loads; with
    // another parent or none, nothing happens.
    if (auto* drawer = dynamic_cast<DrawerController*>(parentViewController()))
        drawer->openLeft(true);
}

// Call this only after viewDidLoad, which creates the table.
void MenuViewController::selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position)
{
    menuTableView_->selectRowAtIndexPath(path, animated, position);
    if (position == TableViewScrollPosition::None)
        menuTableView_->scrollToRowAtIndexPath(path, position, animated);
}

// The headers alone set the number of sections; row lists beyond the last header are not shown.
int MenuViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(headers_.size());
}

int MenuViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(cellInfos_.size()) || !cellInfos_[static_cast<size_t>(section)].is_array())
        return 0;
    return static_cast<int>(cellInfos_[static_cast<size_t>(section)].size());
}

// Returns a reference into the row data, or to a shared empty object when the path is outside it.
// That object is static because the reference must outlive the call.
const Json& MenuViewController::rowOf(const IndexPath& path) const
{
    static const Json kNone = Json::object();
    if (path.section < 0 || path.section >= static_cast<int>(cellInfos_.size()))
        return kNone;
    const Json& rows = cellInfos_[static_cast<size_t>(path.section)];
    if (!rows.is_array() || path.row < 0 || path.row >= static_cast<int>(rows.size()))
        return kNone;
    return rows[static_cast<size_t>(path.row)];
}

TableViewCell::Ptr MenuViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kMenuCellId);
    if (!cell)
        cell = std::make_shared<MenuCell>(kMenuCellId);
    const Json& row = rowOf(path);
    cell->textLabel().setText(jsonText(row, kCellText));
    const std::string image = jsonText(row, kCellImage);
    // A row without an image name clears the picture, since a reused cell may still hold one from
    // an earlier row.
    cell->imageView().setImage(image.empty() ? nullptr : Image::named(image));
    return cell;
}

double MenuViewController::heightForHeaderInSection(TableView&, int section)
{
    // The same test as in viewForHeaderInSection, so a section has header height exactly when it
    // has a header view.
    if (section < 0 || section >= static_cast<int>(headers_.size()) || headers_[static_cast<size_t>(section)].is_null())
        return 0;
    return kHeaderHeight;
}

View::Ptr MenuViewController::viewForHeaderInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(headers_.size()) || headers_[static_cast<size_t>(section)].is_null())
        return nullptr;
    const double width = Screen::mainScreen().bounds().height();
    // The band's vertical gradient from (67, 74, 94) at its top to (57, 64, 82)
    // at its foot, one strip a point.
    auto band = std::make_shared<View>(Rect(0, 0, width, kHeaderHeight));
    band->setBackgroundColor(menuRgb(67, 74, 94));
    for (int y = 0; y < static_cast<int>(kHeaderHeight); ++y) {
        // Dividing by 20 rather than 21 lets the last strip, y 20, reach t = 1 and the full end
        // colour. Halfway, at y 10, t is 0.5 and the colour (62, 69, 88).
        const double t = y / (kHeaderHeight - 1);
        auto strip = std::make_shared<View>(Rect(0, y, width, 1));
        strip->setBackgroundColor(menuRgb(67 - 10 * t, 74 - 10 * t, 94 - 12 * t));
        band->addSubview(strip);
    }
    auto label = std::make_shared<Label>(Rect(12, 5, width - 24, kHeaderHeight - 10));
    label->setText(jsonText(headers_[static_cast<size_t>(section)]));
    label->setFont(Font::named("Helvetica-Bold", 14 * 0.8));
    label->setTextColor(menuRgb(125, 129, 146));
    label->setShadowColor(Color(0, 0, 0, 0.25));
    label->setShadowOffset(Size(0, 1));
    label->setBackgroundColor(Color::clear());
    band->addSubview(label);
    // Added after the strips so that it covers the first of them.
    auto top = std::make_shared<View>(Rect(0, 0, width, 1));
    top->setBackgroundColor(menuRgb(78, 86, 103));
    band->addSubview(top);
    auto bottom = std::make_shared<View>(Rect(0, kHeaderHeight, width, 1));
    bottom->setBackgroundColor(menuRgb(36, 42, 5));
    band->addSubview(bottom);
    return band;
}

void MenuViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    // The section, not the row, names the folder: the row in section 2 gives "2".
    const std::string folder = std::to_string(path.section);
    // Stored before the notification goes out, so an observer that reads the key finds the new
    // folder. Both steps happen even when there is no drawer to close.
    UserDefaults::standard().setObject(kFolderKey, folder);
    NotificationCenter::defaultCenter().post(kChangedNotification, folder);
    auto* drawer = dynamic_cast<DrawerController*>(parentViewController());
    if (!drawer)
        return;
    const std::string title = jsonText(rowOf(path), kCellText);
    // Held weakly so that the pending completion does not keep the centre screen alive. If it is
    // gone by then, the cast below yields null and nothing is retitled. The title is captured by
    // value and the menu itself not at all, so the completion does not depend on the menu still
    // existing.
    std::weak_ptr<ViewController> centre = drawer->centerViewController();
    drawer->closeLeft(true, [centre, title] {
        auto* stack = dynamic_cast<NavigationController*>(centre.lock().get());
        auto top = stack ? stack->topViewController() : nullptr;
        if (!top)
            return;
        top->setTitle(title);
        if (auto table = shownTableOf(*top))
            if (auto chosen = table->indexPathForSelectedRow())
                table->deselectRowAtIndexPath(*chosen, false);
    });
}

} // namespace hs
