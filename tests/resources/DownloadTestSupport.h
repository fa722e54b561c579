#pragma once
// Shared steps of the download tests: a signed-in login name, reading files, and
// running a download of the download manager to its end or to a byte count.
#include "clients/resources/DownloadManager.h"
#include "clients/resources/DownloadTask.h"
#include "platform/ui/Color.h"
#include "support/SamplePdf.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct DownloadRun {
    std::shared_ptr<hs::DownloadTask> task;
    hs::DownloadTask::Token token;
    std::vector<std::pair<long long, long long>> progress;
    bool progressOnMain = true;
    std::optional<hs::DownloadTask::Outcome> outcome;
};

using testsupport::pdfWithPages;

void setLoginName(const std::string& loginName);
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& content);
// Starts (or joins) the download and watches it.
std::shared_ptr<DownloadRun> startDownload(const std::string& url, const std::string& target);
// Runs the main loop until the download ended; false on a time-out.
bool waitForEnd(DownloadRun& run);
// Runs the main loop until at least `bytes` are on disk.
bool waitForBytes(DownloadRun& run, long long bytes);

// What every way of opening the document preview shows alike: its own bar at
// the top of the screen with the name centred and "完成", no stack bar or tab
// bar. By default (`barPicture` "") the bar is light with a dark name, a blue
// "完成" and dark status-bar text; an opener that gives it the bundle picture
// `barPicture` and the item colour `itemTint` gets that picture across the whole
// bar, a white name, "完成" in that colour and light status-bar text.
class UiDriver;
struct PreviewBarLook {
    std::string barPicture;
    std::optional<platform::Color> itemTint;
};
void expectPreviewLook(const UiDriver& ui, const std::string& name, const PreviewBarLook& look = {});
