#pragma once
// The help question lists (the help home and "更多问题"): a grouped table whose
// first section lists the questions of one type from "problemlist", under a grey
// header with its title; a question opens its answer page. The list is fetched
// once, when the view loads; a failure leaves it empty.
#include "clients/familyschool/QLNBZYFKItem.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class HelpQuestionsBase : public HuoDongBaseVC,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 30;

    ~HelpQuestionsBase() override;

    void viewDidLoad() override;

    const std::vector<QLNBZYFKItem>& problemDataArray() const { return problems_; }
    const std::shared_ptr<platform::TableView>& problemTableView() const { return table_; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
    double heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    platform::View::Ptr viewForHeaderInSection(platform::TableView& table, int section) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return false;
    }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

protected:
    // `title` of the screen, `questionType` asked for, `headerTitle` over the questions.
    HelpQuestionsBase(std::string title, std::string questionType, std::string headerTitle);
    void push(const platform::ViewController::Ptr& screen);

private:
    void CreatProblemTableView();
    void HttpProblemRequest();

    std::string questionType_;
    std::string headerTitle_;
    std::vector<QLNBZYFKItem> problems_;
    std::shared_ptr<platform::TableView> table_;
    RequestSlot list_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
};

} // namespace hs
