#pragma once
// "更多问题": the further questions (type "1") of the help area.
#include "settings/HelpQuestionsBase.h"

namespace hs {

class QLNMoreProblemViewController : public HelpQuestionsBase {
public:
    static constexpr const char* kTitle = "更多问题";

    QLNMoreProblemViewController() : HelpQuestionsBase(kTitle, "1", kTitle) { }
};

} // namespace hs
