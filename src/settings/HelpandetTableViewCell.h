#pragma once
// A row of the help lists: the question (or entry) title, and the second label
// the feedback entry uses.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Label;
}

namespace hs {

class HelpandetTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell222";

    HelpandetTableViewCell();

    std::shared_ptr<platform::Label> titleLable;
    std::shared_ptr<platform::Label> touchLable;

private:
    // Builds the labels once, when the cell is made.
    void CreatCell();
};

} // namespace hs
