/*
 * Works out a file's kind from its extension alone, and uses that kind for its names, its icons
 * and the list of applications offered for it. Opening elsewhere runs from the menu's completion
 * to send(), which tells the delegate before and after adding an entry to the sent list. The
 * application settings, the sent list and the icon cache are shared by all controllers, while the
 * path, delegate and menu belong to each one. A controller must be owned by a shared_ptr, since
 * the menu and send() take references to it from itself.
 */
#include "platform/ui/DocumentInteractionController.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StandInArtwork.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The uti is also the key of the icon cache, so rows that share one, such as "jpg" and "jpeg",
// need the same label and colour: whichever is drawn first serves both.
struct Kind {
    const char* uti;
    const char* name;
    const char* label;
    double r, g, b;
};

// One entry per kind the system downloads and shows (documents, sheets,
// slides, PDF, text, pictures, sound, films, archives).
const Kind kUnknown{"public.data", "文稿", "?", 0.55, 0.58, 0.62};

// Takes the extension by value to lower its case in place, so the table's keys must be lower case.
// The reference returned points to static data and stays valid.
const Kind& kindOf(std::string ext)
{
    static const std::map<std::string, Kind> kinds{
        {"pdf", {"com.adobe.pdf", "PDF 文稿", "PDF", 0.86, 0.2, 0.18}},
        {"doc", {"com.microsoft.word.doc", "Word 文稿", "W", 0.17, 0.36, 0.72}},
        {"docx", {"org.openxmlformats.wordprocessingml.document", "Word 文稿", "W", 0.17, 0.36, 0.72}},
        {"xls", {"com.microsoft.excel.xls", "Excel 表格", "X", 0.13, 0.55, 0.3}},
        {"xlsx", {"org.openxmlformats.spreadsheetml.sheet", "Excel 表格", "X", 0.13, 0.55, 0.3}},
        {"ppt", {"com.microsoft.powerpoint.ppt", "PowerPoint 演示文稿", "P", 0.85, 0.4, 0.15}},
        {"pptx",
            {"org.openxmlformats.presentationml.presentation", "PowerPoint 演示文稿", "P", 0.85, 0.4, 0.15}},
        {"txt", {"public.plain-text", "纯文本", "TXT", 0.45, 0.48, 0.52}},
        {"rtf", {"public.rtf", "RTF 文稿", "RTF", 0.45, 0.48, 0.52}},
        {"html", {"public.html", "HTML 文稿", "HTML", 0.9, 0.55, 0.1}},
        {"htm", {"public.html", "HTML 文稿", "HTML", 0.9, 0.55, 0.1}},
        {"jpg", {"public.jpeg", "JPEG 图像", "JPG", 0.55, 0.3, 0.75}},
        {"jpeg", {"public.jpeg", "JPEG 图像", "JPG", 0.55, 0.3, 0.75}},
        {"png", {"public.png", "PNG 图像", "PNG", 0.55, 0.3, 0.75}},
        {"gif", {"com.compuserve.gif", "GIF 图像", "GIF", 0.55, 0.3, 0.75}},
        {"mp3", {"public.mp3", "MP3 音频", "MP3", 0.95, 0.3, 0.5}},
        {"wav", {"com.microsoft.waveform-audio", "WAV 音频", "WAV", 0.95, 0.3, 0.5}},
        {"amr", {"org.3gpp.adaptive-multi-rate-audio", "AMR 音频", "AMR", 0.95, 0.3, 0.5}},
        {"mp4", {"public.mpeg-4", "MPEG-4 影片", "MP4", 0.2, 0.6, 0.75}},
        {"mov", {"com.apple.quicktime-movie", "QuickTime 影片", "MOV", 0.2, 0.6, 0.75}},
        {"zip", {"public.zip-archive", "ZIP 归档", "ZIP", 0.6, 0.5, 0.3}},
        {"rar", {"com.rarlab.rar-archive", "RAR 归档", "RAR", 0.6, 0.5, 0.3}},
    };
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto it = kinds.find(ext);
    return it == kinds.end() ? kUnknown : it->second;
}

// Takes what follows the last dot: "a.tar.gz" gives "gz". A name whose only dot comes first, such
// as ".profile", has no extension and falls to the unknown kind.
std::string extensionOf(const std::string& name)
{
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

std::map<std::string, std::vector<std::string>>& applications()
{
    static std::map<std::string, std::vector<std::string>> apps;
    return apps;
}

std::vector<DocumentInteractionController::Sent>& sent()
{
    static std::vector<DocumentInteractionController::Sent> list;
    return list;
}

} // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    const std::string& path)
{
    // The constructor is private, out of make_shared's reach, hence the plain new.
    auto controller = std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController());
    controller->setURL(path);
    return controller;
}

void DocumentInteractionController::setURL(const std::string& pathOrURL)
{
    path_ = pathOrURL.rfind("file://", 0) == 0 ? pathOrURL.substr(7) : pathOrURL;
}

std::string DocumentInteractionController::name() const
{
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string DocumentInteractionController::UTI() const
{
    return kindOf(extensionOf(name())).uti;
}

std::string DocumentInteractionController::kindName() const
{
    return kindOf(extensionOf(name())).name;
}

std::vector<ImagePtr> DocumentInteractionController::icons() const
{
    if (name().empty())
        return {};
    // Drawn once per kind and size.
    static std::map<std::string, std::vector<ImagePtr>> cache;
    const Kind& kind = kindOf(extensionOf(name()));
    auto& found = cache[kind.uti];
    // Icons that could not be drawn are not stored, so a kind left with none is tried again on the
    // next call.
    if (found.empty())
        for (double width : {22.0, 64.0})
            if (auto icon = StandInArtwork::fileIcon(kind.label, kind.r, kind.g, kind.b, width))
                found.push_back(icon);
    return found;
}

bool DocumentInteractionController::presentPreviewAnimated(bool animated)
{
    auto d = delegate_.lock();
    ViewController* host = d ? d->documentInteractionControllerViewControllerForPreview(*this) : nullptr;
    if (!host || !DocumentPreviewController::canPreviewItem(path_))
        return false;
    auto preview = std::make_shared<DocumentPreviewController>(path_);
    // The host may itself be a navigation controller; otherwise the one it sits in is used, and
    // with neither the preview is presented.
    if (auto* nav = dynamic_cast<NavigationController*>(host) ? dynamic_cast<NavigationController*>(host)
                                                              : host->navigationController())
        nav->pushViewController(preview, animated);
    else
        host->presentViewController(preview, animated);
    return true;
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const Rect&, View* inView, bool)
{
    auto apps = applicationsForUTI(UTI());
    if (apps.empty() || !inView)
        return false;
    // An earlier menu is closed first, as menu_ holds just one.
    dismissMenuAnimated(false);
    menu_ = std::make_shared<ActionSheet>("用其他应用打开", "取消", "", apps);
    // The controller owns the menu and the menu owns this completion, so a strong reference here
    // would keep both alive in a cycle.
    std::weak_ptr<DocumentInteractionController> weak = weak_from_this();
    menu_->setCompletion([weak](ActionSheet& sheet, int index) {
        auto self = weak.lock();
        if (!self)
            return;
        // The application is known by its button title alone, which works because
        // applicationsForUTI() lists no name twice.
        if (index != sheet.cancelButtonIndex() && index >= 0)
            self->send(sheet.buttonTitleAtIndex(index));
        // Dropped before the delegate is told, so openInMenu() is already null in
        // didDismissOpenInMenu and a new menu opened there is kept.
        self->menu_.reset();
        if (auto d = self->delegate_.lock())
            d->didDismissOpenInMenu(*self);
    });
    menu_->showInView(inView);
    return true;
}

void DocumentInteractionController::dismissMenuAnimated(bool animated)
{
    if (menu_ && menu_->isVisible())
        menu_->dismissWithClickedButtonIndex(menu_->cancelButtonIndex(), animated);
    menu_.reset();
}

void DocumentInteractionController::send(const std::string& application)
{
    // The delegate may let go of the last outside reference during its call; this one keeps the
    // members valid to the end. Holding d likewise makes sure the same delegate hears both calls.
    auto keep = shared_from_this();
    auto d = delegate_.lock();
    if (d)
        d->willBeginSendingToApplication(*this, application);
    sent().push_back({application, path_, UTI()});
    if (d)
        d->didEndSendingToApplication(*this, application);
}

void DocumentInteractionController::setApplicationsForUTI(
    const std::string& uti, std::vector<std::string> apps)
{
    if (apps.empty())
        applications().erase(uti);
    else
        applications()[uti] = std::move(apps);
}

// Applications set for the type come first, then those for any kind, without repeats: A and B for
// the type with B and C under "*" give A, B, C.
std::vector<std::string> DocumentInteractionController::applicationsForUTI(const std::string& uti)
{
    std::vector<std::string> out;
    for (const auto& key : {uti, std::string("*")}) {
        auto it = applications().find(key);
        if (it != applications().end())
            for (const auto& app : it->second)
                if (std::find(out.begin(), out.end(), app) == out.end())
                    out.push_back(app);
    }
    return out;
}

const std::vector<DocumentInteractionController::Sent>& DocumentInteractionController::sentFiles()
{
    return sent();
}

// Clears the settings and the record for all controllers. A reference from sentFiles() stays valid
// and then shows an empty list.
void DocumentInteractionController::reset()
{
    applications().clear();
    sent().clear();
}

} // namespace platform
