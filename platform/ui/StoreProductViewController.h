#pragma once
// The application store's product page. There is no store behind this desktop
// stand-in: the page records the product it was asked to load, and the load
// is answered by the driver (answerLoad) or, when the program or a test says
// so, at once. Shown, it draws the product's identifier, an artwork
// placeholder and a "完成" button that tells the delegate the user is done.
#include "platform/foundation/Json.h"
#include "platform/ui/StatusBarHold.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    virtual void productViewControllerDidFinish(StoreProductViewController&) { }
};

class StoreProductViewController : public ViewController {
public:
    // Parameter key of the product's store item identifier.
    static constexpr const char* kParameterITunesItemIdentifier = "id";
    // (loaded, error text when not)
    using LoadCompletion = std::function<void(bool result, const std::optional<std::string>& error)>;

    StoreProductViewController() = default;

    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> d) { delegate_ = std::move(d); }
    // Records the request; the completion runs on the main loop when the load is answered.
    void loadProductWithParameters(const Json& parameters, LoadCompletion completion);
    const Json& parameters() const { return parameters_; }
    std::string productIdentifier() const;
    bool isLoading() const { return static_cast<bool>(completion_); }
    bool isLoaded() const { return loaded_; }

    // The "完成" button.
    void done();

    // --- the store (the driver). False when no load is waiting.
    bool answerLoad(bool loaded, const std::string& error = {});
    // Every product page asked to load so far (identifiers, oldest first).
    static const std::vector<std::string>& requestedProducts();
    // Loads answer by themselves on the next turn of the main loop (the desktop program).
    static void setAnswersAutomatically(bool on);
    static void reset();

    void loadView() override;
    // Its bar is light: dark status-bar text while it is up, the program's look again after.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void fillPage();

    Json parameters_ = Json::object();
    StatusBarHold statusBar_;
    LoadCompletion completion_;
    bool loaded_ = false;
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
};

} // namespace platform
