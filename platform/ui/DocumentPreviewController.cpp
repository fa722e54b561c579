#include "platform/ui/DocumentPreviewController.h"

#include "platform/foundation/FileSystem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace platform {

namespace {
std::string previewExtensionOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}
} // namespace

DocumentPreviewController::DocumentPreviewController(std::string filePath) : path_(std::move(filePath))
{
    setTitle(fileName());
    // The bar's "完成", for a navigation stack that wraps the preview (an opener may tint it).
    navigationItem().setLeftBarButtonItem(
        BarButtonItem::withTitle("完成", BarButtonItemStyle::Done, [this](BarButtonItem&) { done(); }));
}

bool DocumentPreviewController::canPreviewItem(const std::string& filePath)
{
    static const std::set<std::string> kinds = {"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "txt",
        "rtf", "csv", "jpg", "jpeg", "png", "gif", "key", "pages", "numbers", "html", "htm"};
    return kinds.count(previewExtensionOf(filePath)) != 0 && FileSystem::exists(filePath);
}

std::string DocumentPreviewController::fileName() const
{
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string DocumentPreviewController::textContent() const
{
    std::string ext = previewExtensionOf(path_);
    if (ext != "txt" && ext != "csv")
        return {};
    return FileSystem::readFile(path_).value_or("");
}

void DocumentPreviewController::done()
{
    auto keep = weak_from_this().lock();
    // Presented alone or as the root of a presented stack: either goes.
    if (presentingViewController() || (navigationController() && navigationController()->presentingViewController()))
        dismissViewController(true);
    if (auto d = delegate_.lock())
        d->previewControllerDidDismiss(*this);
}

void DocumentPreviewController::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::white());
    auto name = std::make_shared<Label>(Rect(0, 20, Screen::kWidth, 44));
    name->setText(fileName());
    name->setTextAlignment(TextAlignment::Center);
    root->addSubview(name);
    auto doneButton = std::make_shared<Button>(Rect(250, 27, 60, 30), ButtonType::System);
    doneButton->setTitle("完成");
    doneButton->addTarget(this, &DocumentPreviewController::done, ControlEvent::TouchUpInside);
    root->addSubview(doneButton);
    ownBar_ = {name, doneButton};
    auto body = std::make_shared<Label>(Rect(10, 74, Screen::kWidth - 20, root->bounds().height() - 84));
    body->setNumberOfLines(0);
    body->setText(canPreview() ? textContent() : "无法预览此文件");
    body->setAccessibilityIdentifier("previewBody");
    root->addSubview(body);
    setView(root);
}

void DocumentPreviewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    const bool inStack = navigationController() != nullptr;
    for (const auto& view : ownBar_)
        view->setHidden(inStack);
}

} // namespace platform
