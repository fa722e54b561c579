#include "platform/ui/DocumentPreviewController.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/FileText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PdfDrawing.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextClusters.h"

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
constexpr double kCutNoticeHeight = 30;

// What is shown of the bytes read, in the encoding they are written in: all
// of it when the file ends there, else the characters before the one read
// last (a character as the eye sees it, which may go on past what was read:
// its accents, the rest of a joined emoji, its other bytes or units). When
// that one is the first (a chain of emoji joined past the bytes read, a letter
// under thousands of accents), the part of it read is shown, each code point
// whole: cut before it, nothing would be left to show.
std::string shownText(const std::string& read, bool fileGoesOn)
{
    std::u16string units = FileText::decode(read, fileGoesOn);
    if (fileGoesOn)
        if (const std::size_t cut = TextClusters::before(units, units.size()); cut > 0)
            units.resize(cut);
    return Utf16::fromUtf16(units);
}

// An answer the screen awaits (a screenshot waits for it) from now until the
// returned token is gone: shown, or dropped unshown.
std::shared_ptr<void> awaitedAnswer()
{
    AwaitedAnswers::raise();
    return std::shared_ptr<void>(nullptr, [](void*) { AwaitedAnswers::lower(); });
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
    stopDrawing();
}

void DocumentPreviewController::stopDrawing()
{
    if (drawing_)
        drawing_->cancel();
    drawing_ = nullptr;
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

void DocumentPreviewController::setDocumentName(const std::string& name)
{
    documentName_ = name;
    setTitle(documentName());
    if (name_)
        name_->setText(documentName());
}

void DocumentPreviewController::done()
{
    auto keep = weak_from_this().lock();
    // Nobody waits for its pages any more: the next preview is drawn at once.
    stopDrawing();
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
    name_->setText(documentName());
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
    body_->setAccessibilityIdentifier("previewNotice");
    root->addSubview(body_);
    root->addSubview(bar_);
    setView(root);

    switch (kindOf(path_)) {
    case Kind::Text:
        loadText();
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
        statusBar_.take(preferredStatusBarStyle());
}

void DocumentPreviewController::loadText()
{
    loading_ = true;
    dispatchBackground([path = path_, weak = weak_from_this(), shown = awaitedAnswer()] {
        // One byte past the most shown tells whether the file goes on.
        const auto read = FileSystem::readFirst(path, kMaxTextBytes + 1);
        // Decoded here too: telling the encoding weighs each reading of the
        // bytes, milliseconds the main loop would not draw in.
        const bool cut = read && read->size() > kMaxTextBytes;
        std::string text = read ? shownText(cut ? read->substr(0, kMaxTextBytes) : *read, cut) : std::string();
        RunLoop::main().post([weak, text = std::move(text), cut, shown] {
            auto self = std::static_pointer_cast<DocumentPreviewController>(weak.lock());
            if (!self)
                return;
            self->loading_ = false;
            // An unreadable or empty file has nothing to show: a notice, not
            // a blank page.
            if (text.empty())
                self->showNotice(kCannotPreview);
            else
                self->showText(text, cut);
        });
    });
}

void DocumentPreviewController::loadPicture()
{
    loading_ = true;
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner->startAnimating();
    spinner_ = spinner;
    view()->addSubview(spinner_);
    // Read and decoded off the main loop; kept at no more pixels than the screen shows.
    const Screen& screen = Screen::mainScreen();
    const Size screenPixels{screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale()};
    Image::decodeFileInBackground(
        path_,
        [weak = weak_from_this(), shown = awaitedAnswer()](ImagePtr picture, Image::Refusal) {
            auto self = std::static_pointer_cast<DocumentPreviewController>(weak.lock());
            if (!self)
                return;
            self->loading_ = false;
            if (picture)
                self->showPictures({picture}, false, "");
            else
                self->showNotice(kCannotPreview);
        },
        1, screenPixels);
}

void DocumentPreviewController::loadPdf()
{
    loading_ = true;
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner->startAnimating();
    spinner_ = spinner;
    view()->addSubview(spinner_);
    const double width = Screen::kWidth - 2 * kPageGap;
    drawing_ = PdfDrawing::start(path_, width,
        [weak = weak_from_this(), shown = awaitedAnswer()](PdfDrawing::Result result) {
            auto self = std::static_pointer_cast<DocumentPreviewController>(weak.lock());
            if (!self)
                return;
            self->loading_ = false;
            self->drawing_ = nullptr;
            if (result.pages.empty()) {
                self->showNotice(kCannotPreview);
                return;
            }
            std::string footnote;
            if (result.pageCount > int(result.pages.size()))
                footnote = "仅显示前 " + std::to_string(result.pages.size()) + " 页，共 "
                    + std::to_string(result.pageCount) + " 页";
            if (result.picturesLeftOff > 0)
                footnote += (footnote.empty() ? "" : "；") + std::string(kPicturesLeftOffNotice);
            self->showPictures(result.pages, true, footnote);
        });
}

void DocumentPreviewController::showText(const std::string& text, bool cut)
{
    textPage_ = std::make_shared<ScrollView>(Rect(0, kPreviewBarHeight, Screen::kWidth, 0));
    textPage_->setAccessibilityIdentifier("previewText");
    text_ = std::make_shared<Label>(Rect(10, 10, Screen::kWidth - 20, 0));
    text_->setNumberOfLines(0);
    text_->setText(text);
    text_->setAccessibilityIdentifier("previewBody");
    textPage_->addSubview(text_);
    view()->insertSubviewBelow(textPage_, bar_.get());
    if (cut) {
        cutNotice_ = std::make_shared<Label>(Rect(0, 0, Screen::kWidth, kCutNoticeHeight));
        cutNotice_->setText(kTextCutNotice);
        cutNotice_->setFont(Font::systemFont(13));
        cutNotice_->setTextColor(Color::darkGray());
        cutNotice_->setTextAlignment(TextAlignment::Center);
        cutNotice_->setBackgroundColor(Color(0.95, 0.95, 0.95, 1));
        view()->insertSubviewBelow(cutNotice_, bar_.get());
    }
    layoutContent();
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
    if (textPage_) {
        // The text scrolls above the notice, which stays in sight at the screen's foot.
        const double notice = cutNotice_ ? kCutNoticeHeight : 0;
        textPage_->setFrame(Rect(content.x(), content.y(), content.width(), content.height() - notice));
        if (cutNotice_)
            cutNotice_->setFrame(Rect(0, content.maxY() - notice, content.width(), notice));
        const double height = text_->sizeThatFits(Size{width, 1e9}).height;
        text_->setFrame(Rect(10, 10, width, height));
        textPage_->setContentSize(Size{content.width(), std::max(height + 20, textPage_->bounds().height())});
    }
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
    statusBar_.take(preferredStatusBarStyle());
}

void DocumentPreviewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController* nav = navigationController(); nav && stackBarHidden_)
        nav->setNavigationBarHidden(*stackBarHidden_);
    stackBarHidden_.reset();
    statusBar_.giveBack();
}

} // namespace platform
