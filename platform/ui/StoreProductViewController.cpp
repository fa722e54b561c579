/*
 * Carries a product request from waiting to answered. loadProductWithParameters() stores the
 * parameters and the completion; answerLoad() takes the completion out, records the outcome and
 * posts the callback to the main loop. fillPage() redraws the labels from that state once the view
 * is loaded. A non-empty completion_ is what marks a load as waiting. The list of requested
 * identifiers and the automatic-answer switch are shared by all instances until reset().
 */
#include "platform/ui/StoreProductViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {
std::vector<std::string>& requested()
{
    static std::vector<std::string> list;
    return list;
}
bool answersAutomatically = false;
} // namespace

std::string StoreProductViewController::productIdentifier() const
{
    return jsonText(parameters_, kParameterITunesItemIdentifier);
}

void StoreProductViewController::loadProductWithParameters(const Json& parameters, LoadCompletion completion)
{
    // Anything but a JSON object becomes an empty one, so the identifier lookup has an object to
    // work on.
    parameters_ = parameters.is_object() ? parameters : Json::object();
    loaded_ = false;
    // An empty callback is replaced by one that does nothing, because isLoading() and answerLoad()
    // read an empty completion_ as no load waiting.
    completion_ = completion ? std::move(completion) : [](bool, const std::optional<std::string>&) {};
    requested().push_back(productIdentifier());
    if (isViewLoaded())
        fillPage();
    if (answersAutomatically) {
        // The page may be gone before the loop turns, so the task holds it weakly and then does
        // nothing.
        std::weak_ptr<Responder> weak = weak_from_this();
        RunLoop::main().post([weak] {
            if (auto self = std::dynamic_pointer_cast<StoreProductViewController>(weak.lock()))
                self->answerLoad(!self->productIdentifier().empty(), "没有此商品");
        });
    }
}

bool StoreProductViewController::answerLoad(bool loaded, const std::string& error)
{
    if (!completion_)
        return false;
    // Taken out and set to null before fillPage(), so the page no longer draws itself as loading
    // and a second answer returns false.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    loaded_ = loaded;
    if (isViewLoaded())
        fillPage();
    std::optional<std::string> err;
    if (!loaded)
        err = error.empty() ? "无法连接到 App Store" : error;
    // The callback is posted, so it runs after this call has returned. It runs even if the page
    // has gone by then; if the page still exists, keep holds it until the callback ends.
    std::weak_ptr<Responder> weak = weak_from_this();
    RunLoop::main().post([weak, completion = std::move(completion), loaded, err] {
        auto keep = weak.lock();
        completion(loaded, err);
    });
    return true;
}

void StoreProductViewController::done()
{
    // The delegate may drop the last reference to the page while dismissing it, so keep holds it
    // until this method returns.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->productViewControllerDidFinish(*this);
}

void StoreProductViewController::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::white());
    auto bar = std::make_shared<View>(Rect(0, 0, Screen::kWidth, 64));
    bar->setBackgroundColor(Color(0.97, 0.97, 0.97));
    root->addSubview(bar);
    auto title = std::make_shared<Label>(Rect(60, 20, Screen::kWidth - 120, 44));
    title->setText("App Store");
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);
    auto doneButton = std::make_shared<Button>(Rect(250, 27, 60, 30), ButtonType::System);
    doneButton->setTitle("完成");
    doneButton->addTarget(this, &StoreProductViewController::done, ControlEvent::TouchUpInside);
    bar->addSubview(doneButton);
    auto artwork = std::make_shared<View>(Rect(15, 79, 80, 80));
    artwork->setBackgroundColor(Color(0.85, 0.88, 0.92));
    artwork->layer().cornerRadius = 16;
    artwork->setAccessibilityIdentifier("storeArtwork");
    root->addSubview(artwork);
    auto product = std::make_shared<Label>(Rect(110, 84, Screen::kWidth - 125, 24));
    product->setFont(Font::boldSystemFont(16));
    product->setAccessibilityIdentifier("storeProduct");
    root->addSubview(product);
    auto status = std::make_shared<Label>(Rect(110, 112, Screen::kWidth - 125, 40));
    status->setFont(Font::systemFont(13));
    status->setTextColor(Color::gray());
    status->setNumberOfLines(2);
    status->setAccessibilityIdentifier("storeStatus");
    root->addSubview(status);
    // The view is set first because fillPage() finds the labels through view().
    setView(root);
    fillPage();
}

void StoreProductViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    statusBar_.take(StatusBarStyle::Default);
}

void StoreProductViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    statusBar_.giveBack();
}

void StoreProductViewController::fillPage()
{
    // Looks only at direct children of the root, so both labels must stay there and keep their
    // identifiers.
    auto root = view();
    for (auto& v : root->subviews()) {
        auto* label = dynamic_cast<Label*>(v.get());
        if (!label)
            continue;
        if (label->accessibilityIdentifier() == "storeProduct")
            label->setText(productIdentifier().empty() ? "" : "商品 " + productIdentifier());
        else if (label->accessibilityIdentifier() == "storeStatus")
            label->setText(isLoading() ? "正在载入…"
                    : loaded_          ? "应用商店的商品页（此设备不能购买或安装）"
                                       : "");
    }
}

const std::vector<std::string>& StoreProductViewController::requestedProducts()
{
    return requested();
}

void StoreProductViewController::setAnswersAutomatically(bool on)
{
    answersAutomatically = on;
}

void StoreProductViewController::reset()
{
    requested().clear();
    answersAutomatically = false;
}

} // namespace platform
