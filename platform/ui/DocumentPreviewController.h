#pragma once
// Shows a downloaded file under a bar with its name and "完成": a plain-text
// file as its text, a picture (PNG, JPEG, the first frame of a GIF) fitted to the
// screen, a PDF as its first pages one under the other; any other kind, a
// file that does not read as its kind and a text file with no character (an
// empty one) say "无法预览此文件", as does a name
// that stands for no regular file (a pipe, a device), which is never waited
// on. Nothing of the file is read on the main loop: a text is read off it, at
// most kMaxTextBytes of it, decoded from the encoding it is written in
// (FileText: a byte-order mark, UTF-32 and UTF-16 by their NULs, ISO-2022,
// UTF-8, Chinese in GB18030 or UTF-16, ICU's charset detection, at worst
// Windows' western code page: any bytes read as characters); a longer one is cut before a whole character
// and says under what it shows that the rest is not shown; a picture is decoded off it within Image's bounds
// and reduced to the screen's pixels; PDF pages are drawn in a process of the preview's own under hard limits
// (PdfDrawing), ended at once when the preview closes.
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
#include "platform/ui/StatusBarHold.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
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
    // The most of a text file read and shown: more than a screen holds of the
    // narrowest letters (some 1,500 at the body's size), so a screen is never
    // left short, while a file of megabytes costs what a screen costs.
    static constexpr std::size_t kMaxTextBytes = 4096;
    // Under a text cut at kMaxTextBytes.
    static constexpr const char* kTextCutNotice = "文件较长，仅显示开头部分";
    // Under pages one of whose pictures was too large to draw.
    static constexpr const char* kPicturesLeftOffNotice = "部分图片过大，未显示";
    // The accessibility identifier of the bar's picture.
    static const char* const kBarPictureId;

    explicit DocumentPreviewController(std::string filePath);
    ~DocumentPreviewController() override;

    // An existing file of a kind it shows (by the extension, case aside).
    static bool canPreviewItem(const std::string& filePath);
    const std::string& filePath() const { return path_; }
    std::string fileName() const;
    // The document's own name, which the bar shows, where the file is stored
    // under another ("7_作业.pdf", made unique on the device, for "作业.pdf");
    // the file's name when the opener gives none.
    void setDocumentName(const std::string& name);
    std::string documentName() const { return documentName_.empty() ? fileName() : documentName_; }
    bool canPreview() const { return canPreviewItem(path_); }
    // A text is being read, a picture decoded or PDF pages drawn.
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
    void loadText();
    void loadPicture();
    void loadPdf();
    // The text read, in a page that scrolls, and under it the notice that
    // the rest is not shown when it was cut.
    void showText(const std::string& text, bool cut);
    // Ends the drawing of PDF pages, if any.
    void stopDrawing();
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
    std::shared_ptr<class PdfDrawing> drawing_;
    View::Ptr bar_;
    std::shared_ptr<ImageView> barPictureView_;
    View::Ptr barRule_;
    std::shared_ptr<Label> name_;
    std::string documentName_;
    std::shared_ptr<class Button> doneButton_;
    ImagePtr barPicture_;
    std::optional<Color> barItemTint_;
    std::shared_ptr<Label> body_;
    std::shared_ptr<ScrollView> pages_;
    std::vector<std::shared_ptr<ImageView>> pageViews_;
    std::shared_ptr<Label> footnote_;
    std::shared_ptr<ScrollView> textPage_;
    std::shared_ptr<Label> text_;
    std::shared_ptr<Label> cutNotice_;
    bool asPages_ = false;
    View::Ptr spinner_;
    // What it changed while up, to give back.
    std::optional<bool> stackBarHidden_;
    StatusBarHold statusBar_;
};

} // namespace platform
