/*
 * Declares a cell whose backgrounds are set from outside, whose selected and highlighted flags
 * take visual effect at the next layout, and whose reuse identifier is the key it is pooled under
 * after its item is deleted.
 */
#pragma once
// One item of a collection view: a content view for the item's own subviews,
// optional background views, selection and highlight, reuse by identifier.
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class CollectionViewCell : public View {
public:
    using Ptr = std::shared_ptr<CollectionViewCell>;

    explicit CollectionViewCell(std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    int reuseCount() const { return reuseCount_; }
    virtual void prepareForReuse() { }
    const View::Ptr& contentView() const { return contentView_; }
    const View::Ptr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(View::Ptr view);
    const View::Ptr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(View::Ptr view);
    bool isSelected() const { return selected_; }
    // An override has to call this version to change the flag, which is private, and to request
    // the layout that shows it.
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    // Has no setter here; the friend CollectionView is what can change it.
    int reuseCount_ = 0;
    View::Ptr contentView_;
    View::Ptr backgroundView_;
    View::Ptr selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace platform
