// A case during which the page renderer crashes fails, though its page shows
// (as its words); one whose renderer ended at its limits passes. The renderer
// here is a stand-in that says it is ready and then ends as its case says.
#include "platform/foundation/RunLoop.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/PageRenderer.h"
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// Shows a page whose renderer ends by `how` (a shell command); its notice.
std::string noticeWhenTheRenderer(const std::string& how)
{
    const auto path
        = std::filesystem::temp_directory_path() / ("hs-fixture-renderer-" + std::to_string(::getpid()));
    std::ofstream(path) << "#!/bin/sh\necho ready\nread head\n" << how << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    PageRenderer::setProgramForTests(path.string());
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString("<p>页</p>", "");
    RunLoop::main().runUntil([&] { return web->page() != nullptr; }, 60);
    PageRenderer::setProgramForTests("");
    std::filesystem::remove(path);
    return web->page() ? web->page()->notice() : "(no page)";
}

} // namespace

TEST(RendererCrash, APageWhoseRendererAborts)
{
    EXPECT_EQ(noticeWhenTheRenderer("kill -ABRT $$"), HtmlBounds::kUnreadableNotice);
}

TEST(RendererLimit, APageWhoseRendererEndsAtItsTime)
{
    EXPECT_EQ(noticeWhenTheRenderer("kill -PROF $$"), HtmlBounds::kTooSlowNotice);
}
