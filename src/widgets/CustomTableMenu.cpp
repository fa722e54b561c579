/*
 * Fills a bordered table with one row per class of the signed-in user and reports the row picked.
 * The constructor runs viewLayout, which reads the classes and makes the menu the table's data
 * source and delegate. The table then pulls its rows from dataArray_, and a pick goes through
 * didSelectRowAtIndexPath to the menu's own delegate.
 */
#include "widgets/CustomTableMenu.h"

#include "clients/community/CommunityClient.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace hs {

using namespace platform;

CustomTableMenu::CustomTableMenu(const Rect& frame) : View(frame)
{
    viewLayout();
}

CustomTableMenu::~CustomTableMenu() = default;

void CustomTableMenu::viewLayout()
{
    dataArray_.clear();
    // Without a signed-in user the list stays empty and the table has no rows.
    if (const auto& user = CommunityClient::sharedClient().userInfo())
        for (const auto& clazz : user->clazz)
            dataArray_.push_back(clazz.grade_name + clazz.name);

    tableview_ = std::make_shared<TableView>(bounds());
    tableview_->setRowHeight(kRowHeight);
    tableview_->setBackgroundColor(Color::white());
    tableview_->setSeparatorColor(Color::pattern("newsms_interval"));
    // This shared_ptr shares the anchor's count but points at the menu, so it does not own the
    // menu. A plain shared_ptr to this would try to delete it, and shared_from_this cannot work
    // inside a constructor.
    tableview_->setDelegate(std::shared_ptr<TableViewDelegate>(tableAnchor_, this));
    tableview_->setDataSource(std::shared_ptr<TableViewDataSource>(tableAnchor_, this));
    addSubview(tableview_);

    layer().borderWidth = 3;
    layer().borderColor = Color::gray();
    layer().cornerRadius = 3;
}

// Also the way to show rows given to setDataArray, which replaces the vector without telling the
// table.
void CustomTableMenu::freshLayout()
{
    tableview_->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
    tableview_->reloadData();
}

int CustomTableMenu::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(dataArray_.size());
}

TableViewCell::Ptr CustomTableMenu::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // A new cell each time, as the menu never has more than a handful of rows.
    auto cell = std::make_shared<TableViewCell>(
        TableViewCellStyle::Default, "tablemenu_" + std::to_string(path.row));
    if (path.row >= 0 && path.row < static_cast<int>(dataArray_.size()))
        cell->textLabel().setText(dataArray_[path.row]);
    cell->textLabel().setTextColor(Color::black());
    cell->textLabel().setFont(Font::systemFont(16));
    cell->textLabel().setTextAlignment(TextAlignment::Center);
    cell->setBackgroundColor(Color::white(250.0 / 255));
    auto selected = std::make_shared<View>(cell->frame());
    selected->setBackgroundColor(Color::white(234.0 / 255));
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void CustomTableMenu::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    setHidden(true);
    if (path.row < 0 || path.row >= static_cast<int>(dataArray_.size()))
        return;
    // A copy, so the text stays valid if the delegate replaces the rows during the call.
    const std::string text = dataArray_[path.row];
    if (auto delegate = delegate_.lock())
        delegate->didSelectIndex(path.row, text);
}

} // namespace hs
