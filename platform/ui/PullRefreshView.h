#pragma once
// A pull-to-refresh header (above the content) or load-more footer (below it)
// of a scroll view. Pulled past its height and released, it starts refreshing:
// it stays in view (the scroll view's inset grows by its height) and runs its
// action until endRefreshing(). Its label shows the pull, release or busy text.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Label;
class ScrollView;

class PullRefreshView : public View {
public:
    enum class Kind { Header, Footer };
    enum class State { Idle, Pulling, Refreshing };

    static constexpr double kHeight = 54;

    // Adds a new header or footer to the scroll view (replacing one of that kind).
    static std::shared_ptr<PullRefreshView> attach(
        ScrollView& scrollView, Kind kind, std::function<void()> action);
    // The header or footer of that kind the scroll view holds, if any.
    static std::shared_ptr<PullRefreshView> of(const ScrollView& scrollView, Kind kind);

    explicit PullRefreshView(Kind kind);
    ~PullRefreshView() override;

    Kind kind() const { return kind_; }
    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    void setTexts(std::string pull, std::string release, std::string busy);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // The text shown now.
    std::string text() const;

    // As if pulled and released: shows the busy text and runs the action.
    void beginRefreshing();
    // Back to rest; nothing happens when it is not refreshing.
    void endRefreshing();

    void layoutSubviews() override;
    std::string displayText() const override { return text(); }

private:
    class Watcher;
    ScrollView* scrollView() const;
    double overscroll() const;
    void dragMoved();
    void dragEnded();
    void setState(State state);

    Kind kind_;
    State state_ = State::Idle;
    std::string pull_, release_, busy_;
    std::function<void()> action_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Watcher> watcher_;
};

} // namespace platform
