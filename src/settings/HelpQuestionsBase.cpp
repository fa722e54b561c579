/*
 * Fetches the questions of one type and shows them as table rows. viewDidLoad builds the table
 * before it starts the request, because the reply handler reloads that table. The reply refills
 * problems_, and the row count, the cell texts and the tapped question are all read from it by row
 * index. A tap passes the question's id and text to an answer page and pushes it.
 */
#include "settings/HelpQuestionsBase.h"

#include "clients/familyschool/SMSClinet.h"
#include "settings/HelpandetTableViewCell.h"
#include "settings/QLNProblemDetailViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

HelpQuestionsBase::HelpQuestionsBase(std::string title, std::string questionType, std::string headerTitle)
    : questionType_(std::move(questionType)), headerTitle_(std::move(headerTitle))
{
    setTitle(title);
}

HelpQuestionsBase::~HelpQuestionsBase() = default;

void HelpQuestionsBase::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    CreatProblemTableView();
    HttpProblemRequest();
}

void HelpQuestionsBase::CreatProblemTableView()
{
    const Rect bounds = view()->bounds();
    table_ = std::make_shared<TableView>(
        Rect(0, 0, bounds.width(), bounds.height() - 64), TableViewStyle::Grouped);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setBackgroundColor(Color::white());
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(table_);
}

void HelpQuestionsBase::HttpProblemRequest()
{
    list_.start([&](auto done) { return SMSClinet::sharedClient().Helpandret(questionType_, done); },
        [this](ServiceResult<Json> reply) {
            // A failed request ends here without a message, leaving the rows as they were.
            if (!reply.ok())
                return;
            // Cleared before the reply is examined, so a successful reply without a "msglist"
            // array empties the table instead of keeping earlier rows.
            problems_.clear();
            const Json* list = jsonFind(reply.value(), "msglist");
            if (list && list->is_array())
                for (const Json& entry : *list)
                    problems_.push_back(QLNBZYFKItem::fromDict(entry));
            table_->reloadData();
        });
}

int HelpQuestionsBase::numberOfRowsInSection(TableView&, int section)
{
    return section == 0 ? static_cast<int>(problems_.size()) : 0;
}

TableViewCell::Ptr HelpQuestionsBase::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // Made afresh for each call rather than dequeued, so no text or arrow of another row has to be
    // reset.
    auto cell = std::make_shared<HelpandetTableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // A path outside the list still gets a cell, blank and without the arrow, since the table
    // needs one to show.
    if (path.section == 0 && path.row >= 0 && path.row < static_cast<int>(problems_.size())) {
        cell->titleLable->setText(problems_[static_cast<size_t>(path.row)].question_desc);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

View::Ptr HelpQuestionsBase::viewForHeaderInSection(TableView& table, int section)
{
    auto band = std::make_shared<View>(Rect(0, 0, table.bounds().width(), kHeaderHeight));
    band->setBackgroundColor(Color::white(231.0 / 255));
    // Every section gets the grey band, but only the question section has a title on it.
    if (section == 0) {
        auto label = std::make_shared<Label>(Rect(10, 10, 320, 13));
        label->setText(headerTitle_);
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color::black());
        band->addSubview(label);
    }
    return band;
}

void HelpQuestionsBase::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    // The index is used unchecked below, so paths outside the current list must be turned away
    // first.
    if (path.section != 0 || path.row < 0 || path.row >= static_cast<int>(problems_.size()))
        return;
    const QLNBZYFKItem& item = problems_[static_cast<size_t>(path.row)];
    // A question without an id has no answer to ask for.
    if (item.question_id.empty())
        return;
    auto answer = std::make_shared<QLNProblemDetailViewController>();
    // Both values are set before the push, so the page has them by the time it is shown.
    answer->setProblemId(item.question_id);
    answer->setProblemTitle(item.question_desc);
    push(answer);
}

void HelpQuestionsBase::push(const ViewController::Ptr& screen)
{
    // Outside a navigation controller there is nowhere to push, and the request is dropped
    // silently.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(screen, true);
}

} // namespace hs
