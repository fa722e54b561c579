#pragma once
// A row of the older chat screen: the row's bubble view goes into its content
// view; a long press shows the edit menu over the whole row with one item,
// "复制", which runs the row's copy action.
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class GestureRecognizer;
class Label;
class LongPressGestureRecognizer;
} // namespace platform

namespace hs {

class ChatCustomCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CommentCell";
    static constexpr const char* kCopyTitle = "复制";

    ChatCustomCell();
    ~ChatCustomCell() override;

    const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
    // What "复制" does for the row now shown (the screen sets it per row).
    void setCopyAction(std::function<void()> action) { copyAction_ = std::move(action); }

    void handleLongPress(platform::GestureRecognizer& recognizer);

private:
    void copyRow();

    std::shared_ptr<platform::Label> dateLabel_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    std::function<void()> copyAction_;
};

} // namespace hs
