#include "platform/ui/DocumentPreviewController.h"

#include "platform/foundation/FileSystem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <iterator>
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
    // However it was shown, "完成" closes it: pushed onto a stack it is popped
    // back to the screen under it; presented alone or as the root of a
    // presented stack it is dismissed.
    NavigationController* nav = navigationController();
    const auto& stack = nav ? nav->viewControllers() : std::vector<ViewController::Ptr>();
    const auto at = std::find(stack.begin(), stack.end(), keep);
    if (at != stack.end() && at != stack.begin())
        nav->popToViewController(std::prev(at)->get(), true);
    else if (presentingViewController() || (nav && nav->presentingViewController()))
        dismissViewController(true);
    if (auto d = delegate_.lock())
        d->previewControllerDidDismiss(*this);
}

void DocumentPreviewController::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::white());
    // Its own bar under the status bar: the name between the edges and "完成".
    auto bar = std::make_shared<View>(Rect(0, 0, Screen::kWidth, 64));
    bar->setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
    auto rule = std::make_shared<View>(Rect(0, 63.5, Screen::kWidth, 0.5));
    rule->setBackgroundColor(Color(0.7, 0.7, 0.7, 1));
    bar->addSubview(rule);
    root->addSubview(bar);
    auto name = std::make_shared<Label>(Rect(70, 20, Screen::kWidth - 140, 44));
    name->setText(fileName());
    name->setTextAlignment(TextAlignment::Center);
    name->setLineBreakMode(LineBreakMode::TruncateMiddle);
    root->addSubview(name);
    auto doneButton = std::make_shared<Button>(Rect(Screen::kWidth - 70, 27, 60, 30), ButtonType::System);
    doneButton->setTitle("完成");
    doneButton->addTarget(this, &DocumentPreviewController::done, ControlEvent::TouchUpInside);
    root->addSubview(doneButton);
    ownBar_ = {bar, name, doneButton};
    // The text from the top, as a page reads.
    const double width = Screen::kWidth - 20, room = root->bounds().height() - 84;
    auto body = std::make_shared<Label>(Rect(10, 74, width, room));
    body->setNumberOfLines(0);
    body->setText(canPreview() ? textContent() : "无法预览此文件");
    body->setFrame(Rect(10, 74, width, std::min(room, body->sizeThatFits(Size{width, room}).height)));
    body->setAccessibilityIdentifier("previewBody");
    root->addSubview(body);
    setView(root);
}

void DocumentPreviewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    NavigationController* nav = navigationController();
    for (const auto& view : ownBar_)
        view->setHidden(nav != nullptr);
    // In a stack's bar "完成" takes the bar's title colour, which its skin keeps
    // readable (a system blue on a blue bar is not).
    if (auto close = navigationItem().leftBarButtonItem(); nav && close) {
        close->setTintColor(nav->navigationBar()->titleTextAttributes().color.value_or(Color::black()));
        navigationItem().setLeftBarButtonItem(close);
    }
}

} // namespace platform
