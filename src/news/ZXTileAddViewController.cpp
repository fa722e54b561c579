/*
 * Shows a table of topics and lets the user subscribe to those the home controller does not hold
 * yet. A row takes its text and picture from the topic's JSON in arrayList_, and its mark or
 * button from the home's checkState. A press reaches add, which finds the row from the button's
 * place in the view tree, marks it and hands the topic to the home. The home is held weakly, so it
 * is locked before use and may be gone. The list should be set before the table loads, because
 * setting it does not reload.
 */
#include "news/ZXTileAddViewController.h"

#include "news/ZXMainViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kTopicRowId = "cellID";
constexpr int kTopicButtonTag = 200;

// The check mark, drawn as a picture in the accessory's place.
void markSubscribed(TableViewCell& cell, bool subscribed)
{
    cell.setAccessoryType(
        subscribed ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    if (!subscribed) {
        // Cells are reused, so the picture left by an earlier topic is cleared here; otherwise an
        // unsubscribed row would still show it.
        cell.setAccessoryView(nullptr);
        return;
    }
    auto mark = std::make_shared<ImageView>(Rect(0, 0, 22, 22));
    mark->setImage(Image::named("Selected.png"));
    cell.setAccessoryView(mark);
}

} // namespace

ZXTileAddViewController::ZXTileAddViewController()
{
    setTitle(kTitle);
}

ZXTileAddViewController::~ZXTileAddViewController() = default;

void ZXTileAddViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setAllowsSelection(false);
    tableView_->setDataSource(sharedAs<ZXTileAddViewController>());
    tableView_->setDelegate(sharedAs<ZXTileAddViewController>());
    view()->addSubview(tableView_);
}

int ZXTileAddViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(arrayList_.size());
}

TableViewCell::Ptr ZXTileAddViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kTopicRowId);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kTopicRowId);
        // Made only with a new cell, so reuse does not stack buttons; later passes find it by its
        // tag. In a table 320 wide it spans 260 to 315.
        auto button
            = std::make_shared<Button>(Rect(table.frame().width() - 60, 10, 55, 30), ButtonType::Custom);
        button->setBackgroundImage(Image::named("space_btn_n"), ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        button->setTag(kTopicButtonTag);
        button->addTarget(this, &ZXTileAddViewController::add, ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(button);
    }
    // A negative row turns into a huge number in this cast, so the one check below covers both
    // ends of the list.
    const size_t row = static_cast<size_t>(path.row);
    if (row >= arrayList_.size())
        return cell;
    const Json& topic = arrayList_[row];
    cell->imageView().setImage(Image::named(jsonText(topic, "image")));
    cell->textLabel().setText(jsonText(topic, "topic_title"));
    auto* button = dynamic_cast<Button*>(cell->contentView()->viewWithTag(kTopicButtonTag));
    button->setAccessibilityIdentifier("subscribe-" + jsonText(topic, "topic_id"));
    auto home = home_.lock();
    const long long id = jsonInt(topic, "topic_id");
    // Without a home the topic counts as not subscribed: the button shows, and add returns without
    // changing the row.
    const bool subscribed = home && home->checkState(id);
    Log::line("id = " + std::to_string(id) + (subscribed ? " YES" : " NO"));
    markSubscribed(*cell, subscribed);
    // Button and mark exclude each other, and both are set on each pass because the cell may come
    // from a row in the other state.
    button->setHidden(subscribed);
    button->setTitle(kSubscribeTitle, ControlState::Normal);
    return cell;
}

void ZXTileAddViewController::add(Control& sender)
{
    auto* button = dynamic_cast<Button*>(&sender);
    if (!button || button->titleForState(ControlState::Normal).value_or("") != kSubscribeTitle)
        return;
    // The row that holds the button.
    for (View* view = sender.superview(); view; view = view->superview()) {
        auto* cell = dynamic_cast<TableViewCell*>(view);
        if (!cell)
            continue;
        // The row is looked up at the time of the press, since a reused cell may stand for another
        // topic than when its button was made.
        auto path = tableView_->indexPathForCell(*cell);
        if (!path || path->row < 0 || static_cast<size_t>(path->row) >= arrayList_.size())
            return;
        auto home = home_.lock();
        if (!home)
            return;
        // The row is switched by hand, so the new state shows without reloading the table.
        button->setHidden(true);
        markSubscribed(*cell, true);
        home->addTile(arrayList_[static_cast<size_t>(path->row)]);
        return;
    }
}

void ZXTileAddViewController::tapAddButton(Control& sender)
{
    const auto& defaults = ZXMainViewController::allTileInfoes();
    const int index = sender.tag();
    auto home = home_.lock();
    if (!home || index < 0 || static_cast<size_t>(index) >= defaults.size())
        return;
    // The tile is added first, so this works even before viewDidLoad has made the table; the
    // reload then asks checkState again for the rows.
    if (home->addTile(defaults[static_cast<size_t>(index)]) && tableView_)
        tableView_->reloadData();
}

} // namespace hs
