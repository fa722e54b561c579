#pragma once
// Shows a downloaded file: its name as title and, for the kinds that can be
// previewed (documents, sheets, slides, PDF, pictures, plain text), its
// contents stand-in. Nothing is rendered; tests read what was shown. Presented
// alone it draws its own bar with the name and "完成"; inside a navigation
// stack that bar would lie under the stack's, so the name and "完成" (the left
// item, in the bar's title colour) go into the stack's bar instead. "完成"
// closes it however it was shown: popped from a stack it was pushed onto,
// dismissed when presented (alone or as the root of a stack).
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class DocumentPreviewController;

class DocumentPreviewDelegate {
public:
    virtual ~DocumentPreviewDelegate() = default;
    virtual void previewControllerDidDismiss(DocumentPreviewController&) { }
};

class DocumentPreviewController : public ViewController {
public:
    explicit DocumentPreviewController(std::string filePath);

    // By the file's extension (case does not matter).
    static bool canPreviewItem(const std::string& filePath);
    const std::string& filePath() const { return path_; }
    std::string fileName() const;
    bool canPreview() const { return canPreviewItem(path_); }
    // The file's text for plain-text files ("" otherwise).
    std::string textContent() const;
    void setDelegate(std::weak_ptr<DocumentPreviewDelegate> d) { delegate_ = std::move(d); }

    // The "完成" button: closes it (popped or dismissed) and tells the delegate.
    void done();

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::string path_;
    std::weak_ptr<DocumentPreviewDelegate> delegate_;
    // The bar drawn when presented alone: the name and "完成".
    std::vector<std::shared_ptr<View>> ownBar_;
};

} // namespace platform
