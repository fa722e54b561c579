/*
 * Creates the row's image view, 50 points square, and a name label that starts at zero size to its
 * right, at construction.
 */
#include "chat/IMTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

IMTableViewCell::IMTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)),
      image_(std::make_shared<ImageView>(Rect(5, 5, 50, 50))),
      name_(std::make_shared<Label>(Rect(60, 5, 0, 0)))
{
}

IMTableViewCell::~IMTableViewCell() = default;

} // namespace hs
