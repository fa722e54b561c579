#pragma once
// The base of list cells made from a layout of their own name ("nib"): the
// class-level operations tie a cell class to its reuse identifier (its class
// name) and to its layout, so a list screen gets a reusable cell in one line:
//
//   auto cell = LPBaseCell::cellForTableView<LPFriendCell>(table, LPBaseCell::nib<LPFriendCell>());
//
// A dequeued cell is reset() before it is handed out. A cell class builds its
// layout in its constructor (the layouts are made in code).
#include "platform/foundation/TypeName.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace hs {

class LPBaseCell : public platform::TableViewCell {
public:
    // A cell layout: its name and how to make a cell of it.
    struct Nib {
        std::string name;
        std::function<std::shared_ptr<LPBaseCell>()> instantiate;
    };

    explicit LPBaseCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~LPBaseCell() override;

    // Clears the row before reuse; nothing in the base.
    virtual void reset() { }

    template<class Cell>
    static std::string cellIdentifier()
    {
        return platform::typeName(typeid(Cell));
    }
    template<class Cell>
    static std::string nibName()
    {
        return cellIdentifier<Cell>();
    }
    template<class Cell>
    static Nib nib()
    {
        return Nib{nibName<Cell>(), [] {
                       return std::static_pointer_cast<LPBaseCell>(std::make_shared<Cell>(
                           platform::TableViewCellStyle::Default, cellIdentifier<Cell>()));
                   }};
    }
    // A cell dequeued with the identifier, else a new one of the class.
    template<class Cell>
    static std::shared_ptr<Cell> cellForTableView(
        platform::TableView& table, platform::TableViewCellStyle style, const std::string& cellID)
    {
        if (auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(cellID)))
            return cell;
        return std::make_shared<Cell>(style, cellID);
    }
    // The same, with the identifier named after the style.
    template<class Cell>
    static std::shared_ptr<Cell> cellForTableView(
        platform::TableView& table, platform::TableViewCellStyle style)
    {
        return cellForTableView<Cell>(table, style, styleIdentifier(style));
    }
    // A dequeued cell of the class (reset first), else a new one from the layout.
    template<class Cell>
    static std::shared_ptr<Cell> cellForTableView(platform::TableView& table, const Nib& nib)
    {
        if (auto cell = std::dynamic_pointer_cast<Cell>(
                table.dequeueReusableCellWithIdentifier(cellIdentifier<Cell>()))) {
            cell->reset();
            return cell;
        }
        return std::dynamic_pointer_cast<Cell>(newFromNib(nib));
    }

    // "UITableViewCellStyleDefault" ... "UITableViewCellStyleSubtitle".
    static std::string styleIdentifier(platform::TableViewCellStyle style);

private:
    static std::shared_ptr<LPBaseCell> newFromNib(const Nib& nib);
};

} // namespace hs
