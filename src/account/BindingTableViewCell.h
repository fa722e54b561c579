#pragma once
// An interface a partner application asks for, with its check button.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class BindingModel;

class BindingTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";

    BindingTableViewCell();
    void reloadData(const BindingModel& model);

    std::shared_ptr<platform::Button> icon;
    std::shared_ptr<platform::Label> secondLab;
};

} // namespace hs
