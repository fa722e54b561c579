#pragma once
// A row of the service detail: the caption on the left, the value on the right.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Label;
class TableView;
} // namespace platform

namespace hs {

class DtailOfMyOrderTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ID";

    DtailOfMyOrderTableViewCell();
    static std::shared_ptr<DtailOfMyOrderTableViewCell> cellWithTableView(platform::TableView& table);

    std::shared_ptr<platform::Label> leftLabel;
    std::shared_ptr<platform::Label> rightLabel;
};

} // namespace hs
