#pragma once
// The answer page "问题详情": the question, a rule, and the answer that
// "problemdetail" gives for the question id. The labels are built once the
// answer is in; a failure leaves the page blank.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class Label;
}

namespace hs {

class QLNProblemDetailViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "问题详情";

    QLNProblemDetailViewController();
    ~QLNProblemDetailViewController() override;

    void setProblemId(std::string id) { problemId_ = std::move(id); }
    void setProblemTitle(std::string title) { problemTitle_ = std::move(title); }
    const std::string& problemId() const { return problemId_; }
    const std::string& solution_desc() const { return solution_; }
    const std::shared_ptr<platform::Label>& answerLabel() const { return answer_; }

    void viewDidLoad() override;

private:
    void HttpProblemRequest();
    void CreatView();

    std::string problemId_;
    std::string problemTitle_;
    std::string solution_;
    std::shared_ptr<platform::Label> question_;
    std::shared_ptr<platform::Label> answer_;
    RequestSlot answerRequest_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
