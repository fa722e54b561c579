/*
 * Supplies the non-template parts behind the cell factories: the reuse identifier for a style and
 * the making of a cell from its layout.
 */
#include "widgets/LPBaseCell.h"

#include "platform/foundation/Log.h"

namespace hs {

using namespace platform;

LPBaseCell::LPBaseCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

LPBaseCell::~LPBaseCell() = default;

std::string LPBaseCell::styleIdentifier(TableViewCellStyle style)
{
    switch (style) {
    case TableViewCellStyle::Default:
        return "UITableViewCellStyleDefault";
    case TableViewCellStyle::Value1:
        return "UITableViewCellStyleValue1";
    case TableViewCellStyle::Value2:
        return "UITableViewCellStyleValue2";
    case TableViewCellStyle::Subtitle:
        return "UITableViewCellStyleSubtitle";
    }
    return {};
}

std::shared_ptr<LPBaseCell> LPBaseCell::newFromNib(const Nib& nib)
{
    Log::line("cell new");
    // Calling an empty std::function would throw, so a layout without a maker yields null, which
    // cellForTableView hands on to its caller.
    return nib.instantiate ? nib.instantiate() : nullptr;
}

} // namespace hs
