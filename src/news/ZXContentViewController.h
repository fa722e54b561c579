#pragma once
// "详情": one article of a news topic. The entry's title and time show at once;
// the article's reply (fresh, or the stored one when the request fails) then
// fills title, time, at most one picture and the body as plain text.
#include "clients/news/ZXItem.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <vector>

namespace platform {
class ImageView;
class Label;
class ScrollView;
class TextView;
class View;
} // namespace platform

namespace hs {

class ZXContentViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "详情";
    static constexpr double kPictureWidth = 300;
    static constexpr double kPictureHeight = 200;

    ZXContentViewController();
    ~ZXContentViewController() override;

    void setDict(const ZXItem& item) { dict_ = item; }
    const ZXItem& dict() const { return dict_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks for the article (once, when the view loads).
    void reloadData();
    // Places the body below the separator (or the picture) and sizes the scrolling area.
    void refreshContent();

    // The body as shown: every "&nbsp;" one blank, nothing else interpreted.
    static std::string bodyText(const std::string& content);
    // The picture's address: the news base and the path with every "null" made "cms".
    static std::string pictureURL(const std::string& path);

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<platform::View>& separator() const { return separator_; }
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::vector<std::shared_ptr<platform::ImageView>>& pictures() const { return pictures_; }

private:
    void showArticle(const platform::Json& reply);
    void placeScrollView();

    ZXItem dict_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> dateLabel_;
    std::shared_ptr<platform::View> separator_;
    std::shared_ptr<platform::TextView> textView_;
    std::vector<std::shared_ptr<platform::ImageView>> pictures_;
    RequestSlot articleSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
