#pragma once
// The section header of the chat's group list: a full-width button with the
// group's name and an arrow (pointing down while the group is open), and the
// member count at the right. A tap opens or closes the group (the flag lives
// in the group record) and tells the delegate, which reloads the list.
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class TableView;
} // namespace platform

namespace hs {

class IMClientGroupItem;

class HeadViewDelegate {
public:
    virtual ~HeadViewDelegate() = default;
    virtual void clickHeadView() { }
};

class HeadView : public platform::View {
public:
    static constexpr const char* kReuseIdentifier = "header";

    // A header for the table's list (the stand-in table keeps no header views
    // for reuse, so it is a new one).
    static std::shared_ptr<HeadView> headViewWithTableView(platform::TableView& table);

    explicit HeadView(const std::string& reuseIdentifier = kReuseIdentifier);
    ~HeadView() override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<platform::Button>& bgButton() const { return bgButton_; }
    const std::shared_ptr<platform::Label>& numLabel() const { return numLabel_; }
    const std::shared_ptr<IMClientGroupItem>& friendGroup() const { return friendGroup_; }
    void setFriendGroup(std::shared_ptr<IMClientGroupItem> group);
    // Not owned.
    void setDelegate(std::weak_ptr<HeadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void headBtnClick();
    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<platform::Button> bgButton_;
    std::shared_ptr<platform::Label> numLabel_;
    std::shared_ptr<IMClientGroupItem> friendGroup_;
    std::weak_ptr<HeadViewDelegate> delegate_;
};

} // namespace hs
