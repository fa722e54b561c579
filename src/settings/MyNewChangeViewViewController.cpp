/*
 * Keeps the check mark of the theme table apart from the stored skin: the stored number is read
 * once at load, taps change members only, and the done button writes. A row index and its skin
 * number differ by one, which row(), numberOfRow() and currentRow() must agree on. viewDidLoad
 * settles the marked row before the table gets its data source, because the cells read
 * checkedRow_. changeColor then goes from the marked row to its number, the images and navigation
 * bar, the stored values and finally back.
 */
#include "settings/MyNewChangeViewViewController.h"

#include "core/Global.h"
#include "settings/MyNewChangeTableViewCell.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

const MyNewChangeViewViewController::Row& MyNewChangeViewViewController::row(int index)
{
    // Static, so the reference handed out stays valid after the call.
    static const Row kRowsTable[kRows] = {
        {"宝石蓝", "skin_blue.png", "1"},
        {"橘子黄", "skin_yellow.png", "2"},
        {"默认主题", "skin_black.png", "3"},
    };
    // An index outside the table, such as -1 or 3, gives the last row, so the lookup never leaves
    // the array.
    return kRowsTable[index < 0 || index >= kRows ? kRows - 1 : index];
}

std::string MyNewChangeViewViewController::numberOfRow(int index)
{
    return index == 0 ? "1" : index == 1 ? "2" : "3";
}

int MyNewChangeViewViewController::currentRow()
{
    auto& defaults = UserDefaults::standard();
    // Two lookups: the inner one gives the login name held under kSkinNameKey, the outer one the
    // skin number stored under that name.
    const long long number = textIntValue(defaults.stringForKey(defaults.stringForKey(Skin::kSkinNameKey)));
    if (number < 1)
        return 0;
    // Number 2 gives row 1; number 7 is past the three rows and gives -1.
    return number <= kRows ? static_cast<int>(number - 1) : -1;
}

MyNewChangeViewViewController::MyNewChangeViewViewController()
{
    setTitle(kTitle);
}

MyNewChangeViewViewController::~MyNewChangeViewViewController() = default;

void MyNewChangeViewViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::rgb255(235, 235, 242));
    auto done = std::make_shared<Button>(Rect(0, 0, 40, 25), ButtonType::Custom);
    done->setImage(Image::named(kDoneImage));
    done->setAccessibilityIdentifier("done");
    done->addTarget(this, &MyNewChangeViewViewController::changeColor, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(done));

    checkedRow_ = currentRow();
    // With checkedRow_ at -1 no row shows a check, yet the marked row is 0, so done without a tap
    // saves skin "1".
    markedIndex_ = checkedRow_ < 0 ? 0 : checkedRow_;
    pending_ = numberOfRow(markedIndex_);

    // Three rows of 60 make a height of 180. Another skin needs kRows, the table in row() and
    // numberOfRow() changed together.
    tableView_ = std::make_shared<TableView>(Rect(0, 0, view()->bounds().width(), kRows * kRowHeight));
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(tableView_);
}

TableViewCell::Ptr MyNewChangeViewViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<MyNewChangeTableViewCell>(
        table.dequeueReusableCellWithIdentifier(MyNewChangeTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<MyNewChangeTableViewCell>();
    const Row& shown = row(path.row);
    cell->BgImage->setImage(Image::named(shown.swatch));
    cell->titleLable->setText(shown.title);
    // Set in both cases, because a reused cell may still carry the check of its former row.
    cell->setAccessoryType(
        path.row == checkedRow_ ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    return cell;
}

void MyNewChangeViewViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row < 0 || path.row >= kRows)
        return;
    // The old check goes before the new one is set, so a tap on the row already checked leaves it
    // checked.
    if (auto old = table.cellForRowAtIndexPath({0, checkedRow_}))
        old->setAccessoryType(TableViewCellAccessoryType::None);
    if (auto chosen = table.cellForRowAtIndexPath(path))
        chosen->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    checkedRow_ = path.row;
    markedIndex_ = path.row;
    pending_ = numberOfRow(path.row);
    table.deselectRowAtIndexPath(path, true);
}

void MyNewChangeViewViewController::changeSkin()
{
    // Reads pending_, so the caller has to set the number first.
    images_ = Skin::imagesFor(pending_);
    if (NavigationController* nav = navigationController())
        nav->navigationBar()->setBackgroundImage(Image::named(images_.title));
}

void MyNewChangeViewViewController::changeColor()
{
    pending_ = numberOfRow(markedIndex_);
    changeSkin();
    Global::shareInstance().setMySelectedIndexPathrow(markedIndex_);
    // The same keys, in the same order, as the shell's skin chooser; posts "kChangeSkin".
    Skin::saveForCurrentUser(pending_);
    onBack();
}

} // namespace hs
