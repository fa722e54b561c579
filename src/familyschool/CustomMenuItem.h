#pragma once
// The three-row menu that drops from the navigation bar of the message box and
// of the office-SMS box: write a message, inbox, outbox. It only reports which
// row was pressed (0, 1, 2); the screen that shows it decides what each does.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class CustomMenuItemDelegate {
public:
    virtual ~CustomMenuItemDelegate() = default;
    virtual void pressBtn(int index) = 0;
};

class CustomMenuItem : public platform::View {
public:
    static constexpr double kWidth = 130;
    static constexpr double kRowHeight = 44;
    static constexpr const char* kWriteTitle = "写信息";
    static constexpr const char* kInboxTitle = "收件箱";
    static constexpr const char* kOutboxTitle = "发件箱";

    // The menu as the screens load it: three rows at `origin`, full height.
    static std::shared_ptr<CustomMenuItem> loadFromNib(platform::Point origin = {});
    explicit CustomMenuItem(const platform::Rect& frame = platform::Rect());
    ~CustomMenuItem() override;

    // Not owned.
    std::weak_ptr<CustomMenuItemDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CustomMenuItemDelegate> delegate) { delegate_ = std::move(delegate); }

    void pressButton1();
    void pressButton2();
    void pressButton3();

    // The first showing hides the write row of a teacher's parents'-replies box.
    void didMoveToWindow() override;

    const std::shared_ptr<platform::Button>& sendmsgBtn() const { return sendmsgBtn_; }
    const std::shared_ptr<platform::ImageView>& sendmsgImage() const { return sendmsgImage_; }
    const std::shared_ptr<platform::Label>& sendmsgLabel() const { return sendmsgLabel_; }
    const std::shared_ptr<platform::Button>& receiveBoxBtn() const { return receiveBoxBtn_; }
    const std::shared_ptr<platform::ImageView>& receiveBoxImage() const { return receiveBoxImage_; }
    const std::shared_ptr<platform::Label>& receiveBoxLabel() const { return receiveBoxLabel_; }
    const std::shared_ptr<platform::Button>& sendBoxBtn() const { return sendBoxBtn_; }
    const std::shared_ptr<platform::ImageView>& sendBoxImage() const { return sendBoxImage_; }
    const std::shared_ptr<platform::Label>& sendBoxLabel() const { return sendBoxLabel_; }

private:
    void report(int index);
    void adjustForUser();

    std::weak_ptr<CustomMenuItemDelegate> delegate_;
    bool adjusted_ = false;
    std::shared_ptr<platform::Button> sendmsgBtn_;
    std::shared_ptr<platform::ImageView> sendmsgImage_;
    std::shared_ptr<platform::Label> sendmsgLabel_;
    std::shared_ptr<platform::Button> receiveBoxBtn_;
    std::shared_ptr<platform::ImageView> receiveBoxImage_;
    std::shared_ptr<platform::Label> receiveBoxLabel_;
    std::shared_ptr<platform::Button> sendBoxBtn_;
    std::shared_ptr<platform::ImageView> sendBoxImage_;
    std::shared_ptr<platform::Label> sendBoxLabel_;
};

} // namespace hs
