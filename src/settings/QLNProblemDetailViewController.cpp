/*
 * Fetches one help answer and lays the page out from the reply. viewDidLoad starts the request,
 * and the reply callback stores the answer text before it calls CreatView, which reads it. The
 * question id is used as soon as the view loads and the title when the reply arrives, so both
 * belong in place before the view loads.
 */
#include "settings/QLNProblemDetailViewController.h"

#include "clients/familyschool/SMSClinet.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

QLNProblemDetailViewController::QLNProblemDetailViewController()
{
    setTitle(kTitle);
}

QLNProblemDetailViewController::~QLNProblemDetailViewController() = default;

void QLNProblemDetailViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    HttpProblemRequest();
}

void QLNProblemDetailViewController::HttpProblemRequest()
{
    answerRequest_.start(
        [&](auto done) { return SMSClinet::sharedClient().HelpandretDetail(problemId_, done); },
        [this](ServiceResult<Json> reply) {
            if (!reply.ok())
                return;
            solution_ = jsonText(reply.value(), "solution_desc");
            CreatView();
        });
}

void QLNProblemDetailViewController::CreatView()
{
    const double width = view()->bounds().width();
    question_ = std::make_shared<Label>(Rect(10, 0, width - 20, 50));
    question_->setFont(Font::systemFont(15));
    question_->setNumberOfLines(0);
    question_->setText(problemTitle_);
    view()->addSubview(question_);

    auto rule = std::make_shared<View>(Rect(10, 60, width - 20, 1));
    rule->setBackgroundColor(Color::white(231.0 / 255));
    view()->addSubview(rule);

    answer_ = std::make_shared<Label>(Rect(10, 70, width - 20, 0));
    answer_->setFont(Font::systemFont(14));
    answer_->setNumberOfLines(0);
    answer_->setLineBreakMode(LineBreakMode::CharWrap);
    answer_->setText(solution_);
    // The height depends on the text, so font, wrapping and text are set before the label is
    // measured. The label starts with height 0 and gets its real frame here: a measured 80 gives a
    // frame 100 high.
    const double height = answer_->sizeThatFits(Size(width - 15, 1000)).height + 20;
    answer_->setFrame(Rect(10, 70, width - 20, height));
    view()->addSubview(answer_);
}

} // namespace hs
