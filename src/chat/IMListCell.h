#pragma once
// A self-laying-out row of a chat list: a title, a time at the right, the
// content text with its emotion codes ("(#...)" of "IMEmotion.plist") as
// inline pictures, an optional thumbnail and a one-point separator at the
// bottom. Each property's change lays the row out again and sizes it to its
// content (320 wide).
#include "widgets/CommentBodyView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class InlayLabel;

class IMListCell : public CommentBodyView {
public:
    explicit IMListCell(const platform::Rect& frame = {});
    ~IMListCell() override;

    // The content with its inline pictures (the body's plain text label stays unused).
    const std::shared_ptr<InlayLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::ImageView>& backgroundImageView() const { return separatorView(); }

    // The markup of a text: its own characters escaped (so nothing in it reads as
    // a tag or an entity), then each emotion code of the table an image tag of
    // its picture; codes the table lacks stay text.
    static std::string transformString(const std::string& text);
    // The web addresses in a text, in order.
    static std::vector<std::string> addHttpArr(const std::string& text);
    // Gives a label the content markup in the system font of size 14.
    void creatAttributedLabel(const std::string& text, InlayLabel& label);

protected:
    void layOutContent() override;
    const platform::View& textView() const override;

private:
    std::shared_ptr<InlayLabel> contentLabel_;
};

} // namespace hs
