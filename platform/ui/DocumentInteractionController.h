#pragma once
// Tells what kind a local file is (its type identifier, a kind name and icons
// of the kind, small to large), previews it in a DocumentPreviewController
// pushed on the screen the delegate names, and offers to open it in another
// application. Which applications open which kinds is a device setting (none
// on this desktop stand-in unless a test or the program names them): the
// "open in" menu is an action sheet of their names, and sending the file is
// recorded (sentFiles()), never run.
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ActionSheet;
class DocumentInteractionController;
class View;
class ViewController;

class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    // The screen whose navigation stack shows the preview (nullptr: no preview).
    virtual ViewController* documentInteractionControllerViewControllerForPreview(
        DocumentInteractionController&)
    {
        return nullptr;
    }
    virtual void willBeginSendingToApplication(DocumentInteractionController&, const std::string&) { }
    virtual void didEndSendingToApplication(DocumentInteractionController&, const std::string&) { }
    virtual void didDismissOpenInMenu(DocumentInteractionController&) { }
};

class DocumentInteractionController : public std::enable_shared_from_this<DocumentInteractionController> {
public:
    struct Sent {
        std::string application;
        std::string filePath;
        std::string uti;
    };

    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(
        const std::string& path);

    // A local path or "file://" address.
    void setURL(const std::string& pathOrURL);
    const std::string& filePath() const { return path_; }
    // The file's name (its last path component).
    std::string name() const;
    // The type identifier by extension ("com.adobe.pdf"; "public.data" when unknown).
    std::string UTI() const;
    // A name of the kind for people ("PDF 文稿").
    std::string kindName() const;
    // Icons of the kind, small (22 × 29 points) then large (64 × 85); none without a file.
    std::vector<ImagePtr> icons() const;

    void setDelegate(std::weak_ptr<DocumentInteractionControllerDelegate> d) { delegate_ = std::move(d); }

    // Pushes a preview on the delegate's screen's navigation stack (or presents
    // it); false when the delegate names no screen or the kind has no preview.
    bool presentPreviewAnimated(bool animated);
    // Shows the applications that open this kind; false (nothing shown) when none does.
    bool presentOpenInMenuFromRect(const Rect& rect, View* inView, bool animated);
    void dismissMenuAnimated(bool animated);
    const std::shared_ptr<ActionSheet>& openInMenu() const { return menu_; }

    // --- device settings and what was sent (tests, the program)
    // Applications that open files of a type identifier ("*" for any kind).
    static void setApplicationsForUTI(const std::string& uti, std::vector<std::string> applications);
    static std::vector<std::string> applicationsForUTI(const std::string& uti);
    static const std::vector<Sent>& sentFiles();
    static void reset();

private:
    DocumentInteractionController() = default;
    void send(const std::string& application);

    std::string path_;
    std::weak_ptr<DocumentInteractionControllerDelegate> delegate_;
    std::shared_ptr<ActionSheet> menu_;
};

} // namespace platform
