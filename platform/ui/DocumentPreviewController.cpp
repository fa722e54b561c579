#include "platform/ui/DocumentPreviewController.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PdfPages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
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

constexpr double kPreviewBarHeight = 64; // from the window's top: status bar and bar
constexpr double kPageGap = 10;

// The one thread every preview's PDF pages are drawn on, one document after
// another. poppler makes state its documents share without a lock (its colour
// profiles, when a page is first drawn): two documents drawn at once on two
// threads could each free what the other then uses. A preview closed while
// its pages are drawn stops between pages, so the next waits a page at most.
SerialQueue& pdfDrawingQueue()
{
    static auto* queue = new SerialQueue("pdf.pages");
    return *queue;
}
} // namespace

const char* const DocumentPreviewController::kBarPictureId = "previewBarPicture";

DocumentPreviewController::DocumentPreviewController(std::string filePath) : path_(std::move(filePath))
{
    setTitle(fileName());
    // Pushed over a tab bar it covers the whole screen, as when presented.
    setHidesBottomBarWhenPushed(true);
}

DocumentPreviewController::~DocumentPreviewController()
{
    stop_->store(true);
}

DocumentPreviewController::Kind DocumentPreviewController::kindOf(const std::string& path)
{
    static const std::set<std::string> pictures = {"jpg", "jpeg", "png", "gif"};
    const std::string ext = previewExtensionOf(path);
    if (ext == "txt" || ext == "csv")
        return Kind::Text;
    if (ext == "pdf")
        return Kind::Pdf;
    return pictures.count(ext) ? Kind::Picture : Kind::Other;
}

bool DocumentPreviewController::canPreviewItem(const std::string& filePath)
{
    return kindOf(filePath) != Kind::Other && FileSystem::exists(filePath);
}

std::string DocumentPreviewController::fileName() const
{
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string DocumentPreviewController::textContent() const
{
    if (kindOf(path_) != Kind::Text)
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
    // Its own bar: the name between the edges and "完成" at the right, over
    // the light ground or the opener's picture.
    bar_ = std::make_shared<View>(Rect(0, 0, Screen::kWidth, kPreviewBarHeight));
    barPictureView_ = std::make_shared<ImageView>(bar_->bounds());
    barPictureView_->setAccessibilityIdentifier(kBarPictureId);
    bar_->addSubview(barPictureView_);
    barRule_ = std::make_shared<View>(Rect(0, kPreviewBarHeight - 0.5, Screen::kWidth, 0.5));
    barRule_->setBackgroundColor(Color(0.7, 0.7, 0.7, 1));
    bar_->addSubview(barRule_);
    // The name has the bar's middle, between equal margins clear of "完成"; a
    // long name gets smaller before its middle gives way.
    auto titleSlot = std::make_shared<View>(Rect(64, 20, Screen::kWidth - 128, 44));
    name_ = std::make_shared<Label>(titleSlot->bounds());
    name_->setText(fileName());
    name_->setFont(Font::boldSystemFont(17));
    name_->setAdjustsFontSizeToFitWidth(true);
    name_->setMinimumScaleFactor(0.7);
    name_->setTextAlignment(TextAlignment::Center);
    name_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleSlot->addSubview(name_);
    bar_->addSubview(titleSlot);
    doneButton_ = std::make_shared<Button>(Rect(Screen::kWidth - 70, 27, 60, 30), ButtonType::System);
    doneButton_->addTarget(this, &DocumentPreviewController::done, ControlEvent::TouchUpInside);
    bar_->addSubview(doneButton_);
    applyBarLook();

    body_ = std::make_shared<Label>(Rect(10, kPreviewBarHeight + 10, Screen::kWidth - 20, 0));
    body_->setNumberOfLines(0);
    body_->setAccessibilityIdentifier("previewBody");
    root->addSubview(body_);
    root->addSubview(bar_);
    setView(root);

    switch (kindOf(path_)) {
    case Kind::Text:
        if (auto text = FileSystem::readFile(path_)) {
            body_->setText(*text);
            break;
        }
        showNotice(kCannotPreview);
        break;
    case Kind::Picture:
        loadPicture();
        break;
    case Kind::Pdf:
        loadPdf();
        break;
    case Kind::Other:
        showNotice(kCannotPreview);
        break;
    }
}

void DocumentPreviewController::setBarBackgroundImage(ImagePtr image)
{
    barPicture_ = std::move(image);
    applyBarLook();
}

void DocumentPreviewController::setBarItemTintColor(const Color& color)
{
    barItemTint_ = color;
    applyBarLook();
}

bool DocumentPreviewController::showsBarPicture() const
{
    // A name that found no picture would leave the bar bare under light text.
    return barPicture_ && barPicture_->pixelWidth() > 0;
}

StatusBarStyle DocumentPreviewController::preferredStatusBarStyle() const
{
    return showsBarPicture() ? StatusBarStyle::LightContent : StatusBarStyle::Default;
}

void DocumentPreviewController::applyBarLook()
{
    if (!bar_)
        return;
    const bool picture = showsBarPicture();
    bar_->setBackgroundColor(picture ? Color::clear() : Color(0.97, 0.97, 0.97, 1));
    barPictureView_->setImage(picture ? barPicture_ : nullptr);
    barPictureView_->setHidden(!picture);
    barRule_->setHidden(picture);
    // On a picture the name is white with a dark shadow, as on the skinned bars.
    name_->setTextColor(picture ? Color::white() : Color::black());
    name_->setShadowColor(picture ? Color(0, 0, 0, 0.5) : Color::clear());
    name_->setShadowOffset(Size{0, picture ? 1.0 : 0.0});
    // The tint first: the title takes its colour when it is set.
    if (barItemTint_)
        doneButton_->setTintColor(*barItemTint_);
    doneButton_->setTitle("完成");
    if (isVisible() || appearanceState() == AppearanceState::Appearing)
        Application::sharedApplication().setStatusBarStyle(preferredStatusBarStyle());
}

void DocumentPreviewController::loadPicture()
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    auto bytes = !error && size <= kMaxPictureFileBytes ? FileSystem::readFile(path_) : std::nullopt;
    if (!bytes) {
        showNotice(kCannotPreview);
        return;
    }
    loading_ = true;
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner->startAnimating();
    spinner_ = spinner;
    view()->addSubview(spinner_);
    Image::decodeInBackground(std::vector<std::uint8_t>(bytes->begin(), bytes->end()),
        [weak = weak_from_this()](ImagePtr picture, Image::Refusal) {
            auto self = std::static_pointer_cast<DocumentPreviewController>(weak.lock());
            if (!self)
                return;
            self->loading_ = false;
            if (picture)
                self->showPictures({picture}, false, "");
            else
                self->showNotice(kCannotPreview);
        });
}

void DocumentPreviewController::loadPdf()
{
    loading_ = true;
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner->startAnimating();
    spinner_ = spinner;
    view()->addSubview(spinner_);
    // A page can be slow to draw: the pages are drawn on a thread of their own,
    // which stops between pages once the preview is gone.
    const double width = Screen::kWidth - 2 * kPageGap;
    // The pages are an answer the screen awaits (a screenshot waits for them)
    // until they are shown or will never be.
    AwaitedAnswers::raise();
    auto shown = std::shared_ptr<void>(nullptr, [](void*) { AwaitedAnswers::lower(); });
    pdfDrawingQueue().async([path = path_, width, stop = stop_, weak = weak_from_this(), shown] {
        auto result = std::make_shared<PdfPages::Result>(PdfPages::render(path, width, *stop));
        RunLoop::main().post([weak, result, shown] {
            auto self = std::static_pointer_cast<DocumentPreviewController>(weak.lock());
            if (!self)
                return;
            self->loading_ = false;
            if (result->pages.empty()) {
                self->showNotice(kCannotPreview);
                return;
            }
            std::string footnote;
            if (result->pageCount > int(result->pages.size()))
                footnote = "仅显示前 " + std::to_string(result->pages.size()) + " 页，共 "
                    + std::to_string(result->pageCount) + " 页";
            self->showPictures(result->pages, true, footnote);
        });
    });
}

void DocumentPreviewController::showPictures(
    const std::vector<ImagePtr>& pictures, bool asPages, const std::string& footnote)
{
    asPages_ = asPages;
    if (spinner_)
        spinner_->removeFromSuperview();
    spinner_ = nullptr;
    pages_ = std::make_shared<ScrollView>(Rect(0, kPreviewBarHeight, Screen::kWidth, 0));
    // Pages stand out on grey as sheets; a picture stands on white.
    pages_->setBackgroundColor(asPages ? Color(0.9, 0.9, 0.9, 1) : Color::white());
    pages_->setAccessibilityIdentifier("previewPages");
    for (const auto& picture : pictures) {
        auto page = std::make_shared<ImageView>(picture);
        page->setContentMode(ContentMode::ScaleAspectFit);
        pages_->addSubview(page);
        pageViews_.push_back(page);
    }
    if (!footnote.empty()) {
        footnote_ = std::make_shared<Label>(Rect(0, 0, Screen::kWidth, 30));
        footnote_->setText(footnote);
        footnote_->setFont(Font::systemFont(13));
        footnote_->setTextColor(Color::darkGray());
        footnote_->setTextAlignment(TextAlignment::Center);
        pages_->addSubview(footnote_);
    }
    view()->insertSubviewBelow(pages_, bar_.get());
    layoutContent();
}

void DocumentPreviewController::showNotice(const std::string& text)
{
    if (spinner_)
        spinner_->removeFromSuperview();
    spinner_ = nullptr;
    body_->setText(text);
    body_->setTextColor(Color::gray());
    body_->setTextAlignment(TextAlignment::Center);
    if (isViewLoaded())
        layoutContent();
}

void DocumentPreviewController::layoutContent()
{
    const Rect bounds = view()->bounds();
    // The bar reaches up to the window's top, whether the view starts there
    // (presented) or under the status bar (in a stack whose bar it hides).
    double originY
        = view()->window() ? view()->convertPointToView(Point{0, 0}, nullptr).y : view()->frame().y();
    originY = std::clamp(originY, 0.0, Screen::kStatusBarHeight);
    bar_->setFrame(Rect(0, -originY, bounds.width(), kPreviewBarHeight));
    const double top = kPreviewBarHeight - originY;
    const Rect content(0, top, bounds.width(), std::max(0.0, bounds.height() - top));
    const double width = content.width() - 20;
    if (body_->textAlignment() == TextAlignment::Center) {
        // The notice in the middle of the page.
        body_->setFrame(Rect(10, content.y(), width, content.height() * 0.8));
    } else {
        body_->setFrame(Rect(10, top + 10, width,
            std::min(content.height() - 20, body_->sizeThatFits(Size{width, content.height() - 20}).height)));
    }
    if (spinner_)
        spinner_->setCenter(Point{content.midX(), content.midY()});
    if (!pages_)
        return;
    pages_->setFrame(content);
    double y = kPageGap;
    if (!asPages_ && pageViews_.size() == 1) {
        // One picture: fitted into the page, never enlarged, in its middle.
        const Size size = pageViews_[0]->image()->size();
        const double room = content.height() - 2 * kPageGap;
        const double fit
            = std::min({1.0, width / std::max(size.width, 1.0), room / std::max(size.height, 1.0)});
        const Size shown{size.width * fit, size.height * fit};
        pageViews_[0]->setFrame(Rect((content.width() - shown.width) / 2,
            std::max(kPageGap, (content.height() - shown.height) / 2), shown.width, shown.height));
        y = pageViews_[0]->frame().maxY() + kPageGap;
    } else {
        // Pages one under the other at the width of the screen.
        for (const auto& page : pageViews_) {
            const Size size = page->image()->size();
            const double height = size.height * width / std::max(size.width, 1.0);
            page->setFrame(Rect(kPageGap, y, width, height));
            y += height + kPageGap;
        }
    }
    if (footnote_) {
        footnote_->setFrame(Rect(0, y, content.width(), 30));
        y += 30 + kPageGap;
    }
    pages_->setContentSize(Size{content.width(), std::max(y, content.height())});
}

void DocumentPreviewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    layoutContent();
}

void DocumentPreviewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) {
        if (!stackBarHidden_)
            stackBarHidden_ = nav->isNavigationBarHidden();
        nav->setNavigationBarHidden(true);
    }
    auto& app = Application::sharedApplication();
    if (!programStatusBar_)
        programStatusBar_ = app.statusBarStyle();
    app.setStatusBarStyle(preferredStatusBarStyle());
}

void DocumentPreviewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController* nav = navigationController(); nav && stackBarHidden_)
        nav->setNavigationBarHidden(*stackBarHidden_);
    stackBarHidden_.reset();
    if (programStatusBar_)
        Application::sharedApplication().setStatusBarStyle(*programStatusBar_);
    programStatusBar_.reset();
}

} // namespace platform
