#pragma once
// Builds and lays out web pages off the main loop: one thread of its own, with
// a font map of its own (HtmlPage::measureOnThisThread), takes the pages asked
// for in order, builds each (HtmlPage, pictures not fetched: those it asks for
// are got on the main loop once it is there) and lays it out at its width, and
// hands the laid-out page to the main loop, which from then on alone draws and
// taps it. So a page the renderer process showed within its bounds shows as a
// page, however long its building and layout take, and the main loop only
// swaps it in. A page whose owner is gone is not built, or stops being built
// (PageWork asks), and is not handed over. Each page asked for is an awaited
// answer (AwaitedAnswers, and so work in flight) until its page was handed
// over or dropped, so a screenshot and a test program's end wait for it.
#include "platform/web/HtmlPage.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class PageBuilder {
public:
    struct Job {
        std::string html;
        std::string baseURL;
        double width = 320;
        double height = 480;
        HtmlPage::Hooks hooks; // called on the main loop only
        HtmlPage::Options options; // fetchPictures is off, the screen's size set, `abandoned` the owner's
    };
    using Built = std::function<void(std::shared_ptr<HtmlPage>)>;

    // Builds and lays out `job` on the builder's thread (main thread); `built`
    // runs on the main loop with the laid-out page, unless `owner` is gone by
    // then. A page whose owner is gone before its building starts is not
    // built, and one whose owner goes while it is built stops early.
    static void build(Job job, std::weak_ptr<const void> owner, Built built);

    // Pages built so far, and those whose building stopped or was skipped
    // because their owner was gone (any thread).
    static int built();
    static int abandoned();
    // Tests of an owner that goes while its page is being built: `hook` runs
    // on the builder's thread once each page's building has begun (nullptr: none).
    static void whileBuildingForTests(std::function<void()> hook);
};

} // namespace platform
