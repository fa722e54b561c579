#pragma once
// The base of the paging grid's cells: knows its grid and position, and turns
// a tap into the grid's selection (0.3 seconds later, so that a double tap can
// take its place) and a double tap into the grid's double-tap report.
#include "platform/ui/View.h"

#include <memory>

namespace hs {

class FlipGridView;

class FlipGridViewCell : public platform::View {
public:
    explicit FlipGridViewCell(const platform::Rect& frame = platform::Rect());
    ~FlipGridViewCell() override;

    // Not owned.
    FlipGridView* gridView() const;
    void setGridView(FlipGridView* grid);
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    void touchesBegan(const platform::Touch& touch) override;
    void touchesEnded(const platform::Touch& touch) override;

private:
    std::weak_ptr<void> gridLife_;
    FlipGridView* grid_ = nullptr;
    int index_ = 0;
};

} // namespace hs
