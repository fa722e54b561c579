/*
 * Runs a two-section settings table in which the section number indexes three parallel arrays: the
 * choices, the open flags and the header buttons. A tap on a header flips that section's flag and
 * reloads the table; a tap on a row writes the chosen text to UserDefaults, clears the flag and
 * reloads. The reload asks again for row counts and header views, so folding and the new header
 * text both come from it. The page holds no selected value of its own: header text is fetched
 * through LoginerUtil each time it is built.
 */
#include "resources/SelectResoureSettingViewController.h"

#include "core/LoginerUtil.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

const Color kSettingHeaderBlue(0x14 / 255.0, 0x88 / 255.0, 0xDC / 255.0, 1);
const Color kSettingValueBlue(0x13 / 255.0, 0x25 / 255.0, 0xF0 / 255.0, 1);

} // namespace

// The two lists must stay in the order of the Section enum: Grade (0) has 15 choices, Version (1)
// has 4. The text itself is what gets stored, so rewording an entry changes the value later saved.
SelectResoureSettingViewController::SelectResoureSettingViewController()
    : resArray_{std::vector<std::string>{"小学一年级", "小学二年级", "小学三年级", "小学四年级", "小学五年级",
                    "小学六年级", "初中一年级", "初中二年级", "初中三年级", "高中一年级", "高中二年级",
                    "高中三年级", "小学", "初中", "高中"},
        std::vector<std::string>{"人教版", "沪教版", "苏教版", "北师版"}}
{
    setTitle(kTitle);
}

SelectResoureSettingViewController::~SelectResoureSettingViewController() = default;

void SelectResoureSettingViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    // The header buttons are made before the table gets its data source, since
    // viewForHeaderInSection dereferences them without a null check.
    for (size_t section = 0; section < headers_.size(); ++section) {
        auto header
            = std::make_shared<Button>(Rect(0, 0, view()->bounds().width(), kRowHeight), ButtonType::Custom);
        header->setBackgroundColor(kSettingHeaderBlue);
        // The tag carries the section number to headerBtnClicked, which has only the pressed
        // control to go by.
        header->setTag(static_cast<int>(section));
        header->setAccessibilityIdentifier(section == Grade ? "grade-header" : "version-header");
        header->addTarget(
            this, &SelectResoureSettingViewController::headerBtnClicked, ControlEvent::TouchUpInside);
        headers_[section] = header;
    }
    table_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setBackgroundColor(Color::clear());
    table_->setSeparatorColor(Color::gray());
    table_->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLineEtched);
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(table_);
}

// Each section other than Grade gets the version text, so callers check the range first.
std::string SelectResoureSettingViewController::headerText(int section)
{
    return section == Grade ? "所处年级:" + LoginerUtil::currentGrade()
                            : "教材版本:" + LoginerUtil::currentBookVersion();
}

void SelectResoureSettingViewController::headerBtnClicked(Control& header)
{
    const int section = header.tag();
    if (section != Grade && section != Version)
        return;
    // Only the tapped section changes, so both can be open at once.
    open_[static_cast<size_t>(section)] = !open_[static_cast<size_t>(section)];
    table_->reloadData();
}

int SelectResoureSettingViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section != Grade && section != Version)
        return 0;
    // Folding is done by the row count alone: the version section reports 4 rows when open and 0
    // when closed.
    return isOpen(section) ? static_cast<int>(values(section).size()) : 0;
}

View::Ptr SelectResoureSettingViewController::viewForHeaderInSection(TableView&, int section)
{
    if (section != Grade && section != Version)
        return nullptr;
    const auto& header = headers_[static_cast<size_t>(section)];
    // The loop walks a copy of the list because removeFromSuperview changes the header's own
    // subviews. It drops the label added by the previous call, which would otherwise show through
    // the new one, and spares the button's built-in title label.
    for (const auto& subview : std::vector<View::Ptr>(header->subviews()))
        if (std::dynamic_pointer_cast<Label>(subview) && subview != header->titleLabel())
            subview->removeFromSuperview();
    auto label = std::make_shared<Label>(Rect(0, 0, view()->bounds().width(), kRowHeight));
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::white());
    label->setFont(Font::systemFont(18));
    label->setText(headerText(section));
    header->addSubview(label);
    return header;
}

TableViewCell::Ptr SelectResoureSettingViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    // Alignment and colour are set once per cell, as they are the same for both sections; the text
    // is set below because a reused cell may come from another row.
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel().setTextAlignment(TextAlignment::Center);
        cell->textLabel().setTextColor(kSettingValueBlue);
    }
    if ((path.section == Grade || path.section == Version) && path.row >= 0
        && path.row < static_cast<int>(values(path.section).size()))
        cell->textLabel().setText(values(path.section)[static_cast<size_t>(path.row)]);
    return cell;
}

void SelectResoureSettingViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // Deselecting comes before the range check, so the highlight goes even when the row is then
    // ignored.
    table.deselectRowAtIndexPath(path, true);
    if ((path.section != Grade && path.section != Version) || path.row < 0
        || path.row >= static_cast<int>(values(path.section).size()))
        return;
    // The choice is stored before the reload, because the reload rebuilds the header text. Row 2
    // of the version section, for example, stores "苏教版" under "BOOKVERSION".
    UserDefaults::standard().setObject(
        path.section == Grade ? kGradeKey : kVersionKey, values(path.section)[static_cast<size_t>(path.row)]);
    open_[static_cast<size_t>(path.section)] = false;
    table_->reloadData();
}

} // namespace hs
