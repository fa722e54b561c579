/*
 * Shows one pushed notice, as plain text or as a web page, in a navigation stack presented over
 * the front screen. The presenting function fills the public fields first, because the view reads
 * them a single time as it loads and picks its layout from the kind. On the web path the delegate
 * callbacks then drive the progress display and, when a load fails, the failure text.
 */
#include "news/PushMessageViewController.h"

#include "screenkit/Skin.h"

#include "platform/net/URLEncoding.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace hs {

using namespace platform;

namespace {

// The label starts with no size and takes it from its text, so the text and font must be set
// before sizeToFit.
std::shared_ptr<Label> pushNoticeLabel(const std::string& text, Point origin)
{
    auto label = std::make_shared<Label>(Rect(origin.x, origin.y, 0, 0));
    label->setText(text);
    label->setFont(Font("HelveticaNeue", 14));
    label->setTextColor(Color(0.5, 0.5, 0.5, 1));
    label->setBackgroundColor(Color::clear());
    label->sizeToFit();
    return label;
}

} // namespace

PushMessageViewController::PushMessageViewController() = default;

PushMessageViewController::~PushMessageViewController() = default;

// Needs a key window with a presented or root screen; without one the notice is dropped silently.
// A screen already presented is preferred over the root, so the notice opens on top of it.
void PushMessageViewController::present(const std::string& title, const std::string& text,
    const std::string& time, const std::string& url, unsigned type)
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    auto top = window->topPresentedViewController();
    if (!top)
        top = window->rootViewController();
    if (!top)
        return;
    auto page = std::make_shared<PushMessageViewController>();
    page->pushtitle = title;
    page->content = text;
    page->push_time = time;
    // The address is kept for kind 1 alone. A kind of 2, say, still takes the web layout in
    // viewDidLoad, but with an empty address.
    if (type == 1)
        page->requesturl = url;
    page->pushMessageType = type;
    // Presented last, since fields set after the view has loaded would not be shown.
    top->presentViewController(std::make_shared<NavigationController>(page), true);
}

bool PushMessageViewController::loadable(const std::string& url)
{
    return URLEncoding::isWebAddress(url);
}

void PushMessageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The page lies below the bar, as the base screen's do.
    setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::white());
    // The bar exists only when the page sits in a navigation stack, as it does when opened through
    // present.
    if (auto* stack = navigationController())
        Skin::applyToBar(*stack->navigationBar(), "HelveticaNeue-Bold", 20);
    auto back = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    back->setImage(Image::named("title_btn_back"), ControlState::Normal);
    back->setAccessibilityIdentifier("back");
    back->addTarget(this, &PushMessageViewController::onBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));

    // Kind 0 builds the text layout and returns early, so webView_ stays null for it; on the web
    // path contentView_ stays null instead. Callers of the two accessors must expect either.
    if (pushMessageType == 0) {
        setTitle(kTextTitle);
        view()->addSubview(pushNoticeLabel(kSender, Point{10, 10}));
        view()->addSubview(pushNoticeLabel(kTimePrefix + push_time, Point{10, 30}));
        contentView_ = std::make_shared<TextView>(Rect(10, 50, 300, 300));
        contentView_->setText(content);
        contentView_->setFont(Font("HelveticaNeue", 16));
        contentView_->setTextColor(Color::black());
        contentView_->setBackgroundColor(Color::white());
        contentView_->layer().cornerRadius = 6;
        contentView_->layer().borderWidth = 1;
        contentView_->layer().borderColor = Color(0.6, 0.6, 0.6, 1);
        contentView_->setEditable(false);
        contentView_->setBounces(false);
        view()->addSubview(contentView_);
        return;
    }
    setTitle(kPageTitle);
    webView_ = std::make_shared<WebView>();
    webView_->setFrame(view()->bounds());
    webView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Set before loadURL so that the start of the load already reaches webViewDidStartLoad.
    // sharedAs needs the page to be owned by a shared_ptr, which present sees to.
    webView_->setDelegate(sharedAs<PushMessageViewController>());
    view()->addSubview(webView_);
    // An address from the socket: only web pages load.
    if (!loadable(requesturl)) {
        // No load has begun here, so there is no progress display to hide, unlike in
        // didFailLoadWithError.
        showFailure();
        return;
    }
    webView_->loadURL(requesturl);
}

void PushMessageViewController::onBack()
{
    // Dismisses rather than pops, because the page is the root of its own presented stack.
    dismissViewController(true);
}

void PushMessageViewController::webViewDidStartLoad(WebView&)
{
    // The display is attached to the page's view, and both the finish and the failure callback
    // hide it from that same view.
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoading);
}

void PushMessageViewController::webViewDidFinishLoad(WebView&)
{
    ProgressHud::hideHUDForView(*view(), true);
}

void PushMessageViewController::didFailLoadWithError(WebView&, const NetError&)
{
    ProgressHud::hideHUDForView(*view(), true);
    showFailure();
}

void PushMessageViewController::showFailure()
{
    // The label doubles as the flag that a failure is already shown, so repeated failures add no
    // second label over the first.
    if (failureLabel_)
        return;
    failureLabel_ = std::make_shared<Label>(Rect());
    failureLabel_->setText(kLoadFailed);
    failureLabel_->setFont(Font("HelveticaNeue", 20));
    failureLabel_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    failureLabel_->sizeToFit();
    // Centred after sizeToFit, once the label has its final size: in a view 320 wide the middle
    // lies at 160, whatever the text's length.
    failureLabel_->setCenter(Point{view()->bounds().width() / 2, view()->bounds().height() / 2});
    view()->addSubview(failureLabel_);
}

} // namespace hs
