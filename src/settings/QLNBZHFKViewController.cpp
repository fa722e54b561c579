/*
 * Adds a second section to the question list of HelpQuestionsBase and ties the daily draw to the
 * screen. Section 0 is left to the base class in each table method, while section 1 holds two
 * fixed entries that open other screens. Row numbers in cellForRowAtIndexPath and
 * didSelectRowAtIndexPath must stay matched: 0 is more questions, 1 is feedback.
 */
#include "settings/QLNBZHFKViewController.h"

#include "settings/HelpandetTableViewCell.h"
#include "settings/QLNAdviceViewController.h"
#include "settings/QLNMoreProblemViewController.h"
#include "widgets/DailyDrawHook.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

QLNBZHFKViewController::QLNBZHFKViewController()
    : HelpQuestionsBase(kTitle, "0", kCommonHeader), draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
}

QLNBZHFKViewController::~QLNBZHFKViewController() = default;

void QLNBZHFKViewController::viewDidLoad()
{
    HelpQuestionsBase::viewDidLoad();
    // After the base class has set up its view, since the hook is given the whole screen.
    draw_->setUp(*this);
}

void QLNBZHFKViewController::viewWillAppear(bool animated)
{
    HelpQuestionsBase::viewWillAppear(animated);
    draw_->viewWillAppear();
}

int QLNBZHFKViewController::numberOfRowsInSection(TableView& table, int section)
{
    return section == 1 ? 2 : HelpQuestionsBase::numberOfRowsInSection(table, section);
}

TableViewCell::Ptr QLNBZHFKViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.section != 1)
        return HelpQuestionsBase::cellForRowAtIndexPath(table, path);
    // Made anew each time rather than reused, so the link styling of row 1 can't show up on
    // another row.
    auto cell = std::make_shared<HelpandetTableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (path.row == 0) {
        cell->titleLable->setText(kMoreTitle);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        // This entry looks like a link: its text goes into touchLable, small and blue on a clear
        // background, without the arrow of row 0.
        cell->touchLable->setText(kFeedbackTitle);
        cell->touchLable->setFont(Font::systemFont(11));
        cell->touchLable->setTextColor(Color::blueColor());
        cell->setBackgroundColor(Color::clear());
    }
    return cell;
}

void QLNBZHFKViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // Taps on questions keep the base class's behaviour.
    if (path.section != 1) {
        HelpQuestionsBase::didSelectRowAtIndexPath(table, path);
        return;
    }
    if (path.row == 0)
        push(std::make_shared<QLNMoreProblemViewController>());
    else if (path.row == 1)
        push(std::make_shared<QLNAdviceViewController>());
}

} // namespace hs
