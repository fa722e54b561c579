#pragma once
// What the discussion composers share: a text of at most 140 UTF-16 units with
// the units left shown as "%d字", the limit held on every change (typing,
// pasting, emoticons: a change that would pass it is cut at a character
// boundary, an emoticon that does not fit is refused whole), a text kept as
// draft under the composer's key until it is sent, the "发送" button that is
// off while a request runs, and the check for an empty text.
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "core/UserScoped.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextView.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BarButtonItem;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DiscussionComposer : public HuoDongBaseVC, public platform::TextViewDelegate {
public:
    static constexpr std::size_t kTextLimit = 140;
    // Said where the text stops.
    static constexpr const char* kTooLong = "最多输入140字";
    static constexpr const char* kEmptyMessage = "内容不能为空";
    static constexpr const char* kSendTitle = "发送";
    static constexpr const char* kInputWindow = "input_window.png";

    // Runs after the service took what was sent.
    std::function<void()> onSent;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the composer is on
    // screen: the older chat screen over it (all four composers answer here).
    void ShowNotifitionPage();
    void viewWillAppear(bool animated) override;

    bool shouldChangeTextInRange(platform::TextView&, platform::Utf16Range range, const std::string& text) override;
    void textViewDidChange(platform::TextView&) override;

    // The "发送" action.
    virtual void send() = 0;
    // A touch on the background, anywhere between the text and the controls
    // (the text's frame, the counter and the blank page included): the
    // keyboard goes away through dismissKeyBoard.
    virtual void backgroundTap();
    // Ends editing of the whole page: the keyboard goes away.
    void dismissKeyBoard();

    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& textnum() const { return textnum_; }
    const std::shared_ptr<platform::ImageView>& TVBackView() const { return TVBackView_; }
    const std::shared_ptr<platform::BarButtonItem>& sendItem() const { return sendItem_; }
    bool isSending() const { return send_.isBusy(); }

    // The text trimmed of blanks and tabs at both ends (line breaks stay).
    static std::string trimmed(const std::string& text);
    // The draft text kept under `key` ("" when none).
    static std::string draftFor(const std::string& key);
    // Drafts live for the process; this drops them all (a new session, a test).
    static void forgetAllDrafts();

protected:
    explicit DiscussionComposer(std::string draftKey);
    ~DiscussionComposer() override;

    // The trimmed text, or nothing after emptyTextRefused().
    std::optional<std::string> textToSend();
    // Tells that an empty text is not sent: the alert "内容不能为空" unless a
    // composer says it its own way.
    virtual void emptyTextRefused();
    // The text to send with the button off and the overlay shown, or nothing
    // (a request runs, or the text is empty).
    std::optional<std::string> startSending(const std::string& overlayText = "");
    // A send that failed: the button back on, the service's description for a
    // refusal, else "通讯失败"; the text stays.
    void sendFailed(const CallError& error);
    // A send the service took: `message` shown, the opener told, and the screen
    // closed after `delay` with the button left off.
    void closeAfterSent(const std::string& message, double delay);
    // Holds the limit after a change of the whole text, then counts and keeps the draft.
    void textChanged();
    // The send button off and the overlay shown while sending, and back.
    void setSending(bool sending, const std::string& overlayText = "");
    // `done` that first forgets the draft when the service took `text` (and the
    // draft is still that text), also when the composer was left while it was
    // sent: the slot then drops the composer's own callback. It is the one place
    // a sent draft is forgotten: a text typed while it went stays the draft, and
    // a reply landing after another user signed in leaves that user's drafts.
    template<class Done>
    auto forgettingDraftOnceTaken(const std::string& text, Done done) const
    {
        return [key = draftKey_, text, owner = UserScope::owner(), done = std::move(done)](auto result) mutable {
            if (result.ok())
                forgetDraftIfStill(owner, key, text);
            done(std::move(result));
        };
    }
    // Only the drafts of the user who sent: after a sign-out or a switch, nothing.
    static void forgetDraftIfStill(const UserScope::Owner& owner, const std::string& key, const std::string& text);
    // The picture kept with the draft (nothing: none).
    platform::ImagePtr draftPicture() const;
    void keepDraftPicture(const platform::ImagePtr& picture);

    // Where subclasses put their own controls (below the counter).
    double controlsTop() const { return 200; }
    // The editor, made when the view loads: a plain text view unless a
    // composer edits rich text.
    virtual std::shared_ptr<platform::TextView> makeTextView(const platform::Rect& frame);

    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};

private:
    std::string draftKey_;
    UserScope::Owner owner_; // whose drafts this composer keeps
    std::string acceptedText_; // the last text within the limit
    std::shared_ptr<platform::ImageView> TVBackView_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> textnum_;
    std::shared_ptr<platform::BarButtonItem> sendItem_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
