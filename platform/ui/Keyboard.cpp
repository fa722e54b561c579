#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemKeysView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

Json rectJson(const Rect& r)
{
    return Json{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// The system keys on screen: taps there type into the input.
std::shared_ptr<SystemKeysView>& systemKeysView()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::shared_ptr<SystemKeysView>& keys
        = *new std::shared_ptr<SystemKeysView>(std::make_shared<SystemKeysView>());
    return keys;
}

std::shared_ptr<View> systemKeys()
{
    return systemKeysView();
}

// Splits UTF-8 text into its code points.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Scrolls each scrolling view around `input`, the innermost first, so that the
// input shows in the part of it the keyboard leaves uncovered (as far as the
// view scrolls at rest): a field tapped in a list's last rows is not typed into
// blind. A view wholly under the keyboard leaves the work to those around it.
void revealAboveKeyboard(View& input, double keyboardTop)
{
    for (View* v = input.superview(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->isScrollEnabled() || scroll->isHidden())
            continue;
        const Rect field = input.convertRectToView(input.bounds(), scroll);
        Rect shown = scroll->bounds();
        const double coveredFrom = scroll->convertPointFromView(Point{0, keyboardTop}, nullptr).y;
        shown.size.height = std::min(shown.height(), coveredFrom - shown.y());
        if (shown.height() <= 0)
            continue;
        // Past an edge by `over`, back by no more than brings the field's start in.
        const auto moveBy = [](double start, double end, double shownStart, double shownEnd) {
            if (end > shownEnd)
                return std::max(0.0, std::min(end - shownEnd, start - shownStart));
            return start < shownStart ? start - shownStart : 0.0;
        };
        const Point least = scroll->minimumContentOffset(), most = scroll->maximumContentOffset();
        Point offset = scroll->contentOffset();
        offset.x = std::clamp(offset.x + moveBy(field.minX(), field.maxX(), shown.minX(), shown.maxX()),
            std::min(least.x, offset.x), std::max(most.x, offset.x));
        offset.y = std::clamp(offset.y + moveBy(field.minY(), field.maxY(), shown.minY(), shown.maxY()),
            std::min(least.y, offset.y), std::max(most.y, offset.y));
        if (!(offset == scroll->contentOffset()))
            scroll->setContentOffset(offset);
    }
}

// A view that shows something: neither hidden nor wholly transparent.
bool drawn(const View& view)
{
    return !view.isHidden() && view.alpha() > 0.01;
}

} // namespace

double Keyboard::keysTopIn(const View& view) const
{
    if (!visible_ || !view.window())
        return std::numeric_limits<double>::infinity();
    // A page's bar riding on the keys (a composer's tools) is their top too.
    double top = frame_.y();
    if (auto* input = dynamic_cast<const View*>(client()); input && input->window() == view.window())
        top = std::min(top, coverTop(*input));
    return view.convertRectFromView(Rect(frame_.x(), top, frame_.width(), frame_.maxY() - top), nullptr).y();
}

double Keyboard::coverTop(const View& input) const
{
    constexpr double kNone = std::numeric_limits<double>::infinity();
    if (!visible_ || !input.window() || dynamic_cast<const View*>(client()) != &input)
        return kNone;
    const Rect box = input.convertRectToView(input.bounds(), nullptr);
    double top = frame_.y();
    // A bar in front rides on what covers below it: raise the cover to its top,
    // then look again for one riding on that bar. Views behind the input, and
    // whole-page layers that start above its top, are not its foot's cover.
    constexpr double kSlack = 1;
    for (bool raised = true; raised;) {
        raised = false;
        for (const View* v = &input; v->superview(); v = v->superview()) {
            const auto& siblings = v->superview()->subviews();
            auto at
                = std::find_if(siblings.begin(), siblings.end(), [v](const auto& s) { return s.get() == v; });
            for (auto s = at == siblings.end() ? at : at + 1; s != siblings.end(); ++s) {
                if (!drawn(**s))
                    continue;
                const Rect r = (*s)->convertRectToView((*s)->bounds(), nullptr);
                if (r.x() <= box.x() + kSlack && r.maxX() >= box.maxX() - kSlack && r.y() > box.y()
                    && r.y() < top - kSlack && r.maxY() >= top - kSlack) {
                    top = r.y();
                    raised = true;
                }
            }
        }
    }
    return top;
}

Keyboard& Keyboard::sharedKeyboard()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static Keyboard& keyboard = *new Keyboard;
    return keyboard;
}

KeyboardInput* Keyboard::client() const
{
    return clientLife_.expired() ? nullptr : client_;
}

Rect Keyboard::frame() const
{
    return frame_;
}

Rect Keyboard::frameFor(const std::shared_ptr<View>& input, const std::shared_ptr<View>& accessory) const
{
    double h = (input ? input->bounds().height() : kHeight) + (accessory ? accessory->bounds().height() : 0);
    double screen = Screen::mainScreen().height();
    return Rect(0, screen - h, Screen::kWidth, h);
}

ReturnKeyType Keyboard::returnKeyType() const
{
    auto* c = client();
    return c ? c->keyboardTraits().returnKeyType : ReturnKeyType::Default;
}

KeyboardType Keyboard::keyboardType() const
{
    auto* c = client();
    return c ? c->keyboardTraits().keyboardType : KeyboardType::Default;
}

bool Keyboard::isReturnKeyEnabled() const
{
    auto* c = client();
    if (!c)
        return false;
    return !c->keyboardTraits().enablesReturnKeyAutomatically || c->hasText();
}

Rect Keyboard::frameFromUserInfo(const Json& info, const char* key)
{
    if (!info.is_object() || !info.contains(key))
        return Rect();
    const Json& r = info[key];
    return Rect(jsonDouble(r, "x"), jsonDouble(r, "y"), jsonDouble(r, "width"), jsonDouble(r, "height"));
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end)
{
    Json info{{kFrameBeginKey, rectJson(begin)}, {kFrameEndKey, rectJson(end)},
        {kAnimationDurationKey, kAnimationDuration}, {kAnimationCurveKey, 7}};
    NotificationCenter::defaultCenter().post(name, {}, info);
}

void Keyboard::inputDidBecomeFirstResponder(KeyboardInput* input, Responder* responder)
{
    client_ = input;
    clientLife_ = responder->lifeToken();
    hidePending_ = false;
    // An input focused before it is in a window (a screen focusing its field as
    // it loads) gets its keys when it enters one: its didMoveToWindow calls here again.
    if (auto* view = dynamic_cast<View*>(responder); view && !view->window())
        return;
    auto iv = input->inputView();
    auto av = input->inputAccessoryView();
    Rect next = frameFor(iv, av);
    bool changed = !visible_ || !(next == frame_) || iv != inputView_.lock() || av != accessoryView_.lock();

    // Put what shows of the keyboard into the input's window.
    for (auto old : {inputView_.lock(), accessoryView_.lock(), systemKeys()})
        if (old && old != iv && old != av)
            old->removeFromSuperview();
    inputView_ = iv;
    accessoryView_ = av;
    if (auto* view = dynamic_cast<View*>(responder)) {
        if (Window* w = view->window()) {
            double accessoryHeight = av ? av->bounds().height() : 0;
            if (!iv)
                systemKeysView()->startFor(input->keyboardTraits().keyboardType, input->keyboardTraits().returnKeyType);
            auto keys = iv ? iv : systemKeys();
            Rect keysFrame(
                next.x(), next.y() + accessoryHeight, next.width(), next.height() - accessoryHeight);
            keys->setFrame(w->convertRectFromView(keysFrame, nullptr));
            w->addSubview(keys);
            if (av) {
                av->setFrame(
                    w->convertRectFromView(Rect(next.x(), next.y(), next.width(), accessoryHeight), nullptr));
                w->addSubview(av);
            }
        }
    }
    // The input shows above the keys once the page has made its room for them
    // (the will-show observers below), and at once when the keyboard stays up.
    const std::weak_ptr<void> life = clientLife_;
    const auto reveal = [this, input, life, responder] {
        auto* view = dynamic_cast<View*>(responder);
        if (!life.expired() && client() == input && view && view->window() && view->isVisibleOnScreen()) {
            revealAboveKeyboard(*view, frame_.y());
            input->keyboardDidCover();
        }
    };
    if (!changed) {
        reveal();
        return;
    }
    Rect begin
        = visible_ ? frame_ : Rect(next.x(), Screen::mainScreen().height(), next.width(), next.height());
    visible_ = true;
    frame_ = next;
    unsigned long g = ++generation_;
    post(kWillChangeFrameNotification, begin, next);
    post(kWillShowNotification, begin, next);
    reveal();
    Animator::after(kAnimationDuration, [this, g, begin, next] {
        if (g == generation_ && visible_) {
            post(kDidShowNotification, begin, next);
            post(kDidChangeFrameNotification, begin, next);
        }
    });
}

void Keyboard::inputDidResignFirstResponder(KeyboardInput* input)
{
    if (client_ != input)
        return;
    // A composition never outlives the keys: the next input starts without it.
    input->forgetMarkedText();
    client_ = nullptr;
    clientLife_.reset();
    if (switching_ > 0)
        hidePending_ = true;
    else
        hide();
}

void Keyboard::endSwitch()
{
    if (switching_ > 0)
        --switching_;
    if (switching_ == 0 && hidePending_) {
        hidePending_ = false;
        // The new first responder takes no keyboard.
        if (!client())
            hide();
    }
}

void Keyboard::hide()
{
    if (!visible_)
        return;
    visible_ = false;
    for (auto v : {inputView_.lock(), accessoryView_.lock(), systemKeys()})
        if (v)
            v->removeFromSuperview();
    inputView_.reset();
    accessoryView_.reset();
    Rect begin = frame_;
    Rect end(frame_.x(), Screen::mainScreen().height(), frame_.width(), frame_.height());
    unsigned long g = ++generation_;
    post(kWillChangeFrameNotification, begin, end);
    post(kWillHideNotification, begin, end);
    Animator::after(kAnimationDuration, [this, g, begin, end] {
        if (g == generation_ && !visible_) {
            post(kDidHideNotification, begin, end);
            post(kDidChangeFrameNotification, begin, end);
        }
    });
}

void Keyboard::reloadInputViews(KeyboardInput* input)
{
    if (client() != input || !visible_)
        return;
    if (auto* r = dynamic_cast<Responder*>(input))
        inputDidBecomeFirstResponder(input, r);
}

// While an alert or an action sheet is up it holds the keys: it has no text
// of its own to take them, so they reach nothing, never the field hidden
// behind it (a refusal's alert would otherwise be followed by more refusals,
// and by edits the person cannot see).
KeyboardInput* Keyboard::typingClient() const
{
    if (!AlertView::visibleAlerts().empty() || !ActionSheet::visibleSheets().empty())
        return nullptr;
    return client();
}

bool Keyboard::type(const std::string& text)
{
    for (auto& ch : characters(text)) {
        auto* c = typingClient();
        if (!c)
            return false;
        c->insertText(ch);
    }
    return true;
}

bool Keyboard::paste(const std::string& text)
{
    auto* c = typingClient();
    if (!c)
        return false;
    c->insertText(text);
    return true;
}

bool Keyboard::pressReturn()
{
    auto* c = typingClient();
    if (!c || !isReturnKeyEnabled())
        return false;
    c->insertText("\n");
    return true;
}

bool Keyboard::deleteBackward()
{
    auto* c = typingClient();
    if (!c)
        return false;
    c->deleteBackward();
    return true;
}

bool Keyboard::moveCaret(CaretMove move)
{
    auto* c = typingClient();
    return c && c->moveCaret(move);
}

bool Keyboard::setMarkedText(const std::string& text, std::size_t caret)
{
    // Ending a composition is no typing: it may reach the field behind.
    auto* c = text.empty() ? client() : typingClient();
    if (!c)
        return false;
    c->setMarkedText(text, caret);
    return true;
}

std::string Keyboard::markedText() const
{
    auto* c = client();
    return c ? c->markedText() : std::string();
}

std::optional<Rect> Keyboard::caretRect() const
{
    auto* c = client();
    return c ? c->caretRectInWindow() : std::nullopt;
}

void Keyboard::reset()
{
    ++generation_;
    for (auto v : {inputView_.lock(), accessoryView_.lock(), systemKeys()})
        if (v)
            v->removeFromSuperview();
    visible_ = false;
    client_ = nullptr;
    clientLife_.reset();
    inputView_.reset();
    accessoryView_.reset();
    switching_ = 0;
    hidePending_ = false;
    if (auto* r = Responder::currentFirstResponder())
        r->resignFirstResponder();
}

} // namespace platform
