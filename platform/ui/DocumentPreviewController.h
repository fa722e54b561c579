#pragma once
// Shows a downloaded file under a bar with its name and "完成": a plain-text
// file as its text, a picture (PNG, JPEG, the first frame of a GIF) fitted to the
// screen, a PDF as its first pages one under the other; any other kind, and a
// file that does not read as its kind, says "无法预览此文件". Pictures are
// decoded and PDF pages drawn off the main loop, within the bounds of Image and
// PdfPages.
//
// It looks the same however it is opened (presented alone, as the root of a
// presented stack, pushed onto a stack): it always draws its own bar and hides
// a stack's bar and the tab bar while it is up. The bar is light with a dark
// name unless the opener gives it a look of its own, as it would give a
// navigation bar: a picture behind it (the name then white) and a tint for its
// item. The status-bar text is chosen from the bar shown: dark on the light
// bar, light on a picture. The stack and the status bar are given back as they
// were when it goes.
// "完成" closes it however it was shown: popped from a stack it was pushed onto,
// dismissed when presented (alone or as the root of a stack).
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DocumentPreviewController;
class ImageView;
class Label;
class ScrollView;

class DocumentPreviewDelegate {
public:
    virtual ~DocumentPreviewDelegate() = default;
    virtual void previewControllerDidDismiss(DocumentPreviewController&) { }
};

class DocumentPreviewController : public ViewController {
public:
    static constexpr const char* kCannotPreview = "无法预览此文件";
    // A larger picture file is not read (PdfPages bounds a PDF's).
    static constexpr std::uintmax_t kMaxPictureFileBytes = 32ULL * 1024 * 1024;
    // The accessibility identifier of the bar's picture.
    static const char* const kBarPictureId;

    explicit DocumentPreviewController(std::string filePath);
    ~DocumentPreviewController() override;

    // An existing file of a kind it shows (by the extension, case aside).
    static bool canPreviewItem(const std::string& filePath);
    const std::string& filePath() const { return path_; }
    std::string fileName() const;
    bool canPreview() const { return canPreviewItem(path_); }
    // The file's text for plain-text files ("" otherwise).
    std::string textContent() const;
    // A picture is being decoded or PDF pages drawn.
    bool isLoading() const { return loading_; }
    void setDelegate(std::weak_ptr<DocumentPreviewDelegate> d) { delegate_ = std::move(d); }

    // The look its opener gives the bar. A picture that did not load leaves
    // the light bar.
    void setBarBackgroundImage(ImagePtr image);
    const ImagePtr& barBackgroundImage() const { return barPicture_; }
    void setBarItemTintColor(const Color& color);
    const std::optional<Color>& barItemTintColor() const { return barItemTint_; }
    // What the bar shows now asks of the status bar.
    StatusBarStyle preferredStatusBarStyle() const override;

    // The "完成" button: closes it (popped or dismissed) and tells the delegate.
    void done();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    enum class Kind { Text, Picture, Pdf, Other };
    static Kind kindOf(const std::string& path);
    void loadPicture();
    void loadPdf();
    // Pages of a document one under the other on grey, or one picture fitted on white.
    void showPictures(const std::vector<ImagePtr>& pictures, bool asPages, const std::string& footnote);
    void showNotice(const std::string& text);
    void layoutContent();
    bool showsBarPicture() const;
    // Puts the opener's look (or the light default) on the bar and the status bar.
    void applyBarLook();

    std::string path_;
    std::weak_ptr<DocumentPreviewDelegate> delegate_;
    bool loading_ = false;
    // Tells the drawing of PDF pages that nobody waits for them any more.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    View::Ptr bar_;
    std::shared_ptr<ImageView> barPictureView_;
    View::Ptr barRule_;
    std::shared_ptr<Label> name_;
    std::shared_ptr<class Button> doneButton_;
    ImagePtr barPicture_;
    std::optional<Color> barItemTint_;
    std::shared_ptr<Label> body_;
    std::shared_ptr<ScrollView> pages_;
    std::vector<std::shared_ptr<ImageView>> pageViews_;
    std::shared_ptr<Label> footnote_;
    bool asPages_ = false;
    View::Ptr spinner_;
    // What it changed while up, to give back.
    std::optional<bool> stackBarHidden_;
    std::optional<StatusBarStyle> programStatusBar_;
};

} // namespace platform
