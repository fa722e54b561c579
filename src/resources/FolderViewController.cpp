/*
 * Browses the folders under a fixed root, opens files in a preview and deletes entries after a
 * confirmation. filePaths_ holds the names found in basePath_, and the table shows them, after two
 * navigation rows when showRootAndUpperlayer_ is set. A move changes basePath_ and then calls
 * reload, which rereads the names before the table asks for rows, so the two stay in step. Opening
 * and deleting take their path from entryPath, which turns down a bad index or a path outside
 * rootPath_.
 */
#include "resources/FolderViewController.h"

#include "clients/resources/DownloadFolder.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>
#include <system_error>

namespace hs {

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderCellId = "CellID";
constexpr const char* kFolderDotStore = ".DS_Store";

} // namespace

// The copy into rootPath_ must come before the move. Members are initialised in the order of their
// declaration, so rootPath_ has to be declared ahead of basePath_.
FolderViewController::FolderViewController(std::string basePath, bool showRootAndUpperlayer)
    : rootPath_(basePath), basePath_(std::move(basePath)), showRootAndUpperlayer_(showRootAndUpperlayer)
{
    setTitle(kTitle);
    getFilePaths();
}

FolderViewController::~FolderViewController() = default;

void FolderViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    tableView_->setTableFooterView(std::make_shared<View>(Rect()));
    view()->addSubview(tableView_);
    emptyLabel_ = std::make_shared<Label>(Rect(0, 40, view()->bounds().width(), 30));
    emptyLabel_->setText(kEmpty);
    emptyLabel_->setFont(Font::systemFont(15));
    emptyLabel_->setTextColor(Color(0.55, 0.55, 0.55, 1));
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    // The notice shows only for an empty folder without navigation rows; with them the table is
    // never blank.
    emptyLabel_->setHidden(!filePaths_.empty() || showRootAndUpperlayer_);
    view()->addSubview(emptyLabel_);
}

void FolderViewController::getFilePaths()
{
    Log::line("用enumeratorAtPath:显示目录" + basePath_ + "的内容:");
    filePaths_.clear();
    // With an error code the iterator does not throw on file system errors: a folder that cannot
    // be opened gives an empty list, and an error on the way ends the loop with the names read so
    // far.
    std::error_code error;
    // One level only, in the order the file system gives.
    for (fs::directory_iterator it(basePath_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name != kFolderDotStore)
            filePaths_.push_back(name);
    }
}

bool FolderViewController::isDirectory(const std::string& path)
{
    // A failed query gives false, so such an entry is treated as a file.
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string FolderViewController::entryPath(int index) const
{
    // An empty string means "no such entry", which previewCell and commitEditingStyle test before
    // they go on.
    if (index < 0 || index >= static_cast<int>(filePaths_.size()))
        return {};
    std::string path = basePath_ + "/" + filePaths_[static_cast<size_t>(index)];
    // A link that leads out of the downloads is not followed.
    return DownloadFolder::isInside(path, rootPath_) ? path : std::string();
}

void FolderViewController::reload()
{
    getFilePaths();
    // The table and the label exist only after viewDidLoad, while the names can be read before it.
    if (tableView_)
        tableView_->reloadData();
    if (emptyLabel_)
        emptyLabel_->setHidden(!filePaths_.empty() || showRootAndUpperlayer_);
}

void FolderViewController::gotoRoot()
{
    basePath_ = rootPath_;
    reload();
}

void FolderViewController::gotoUpperlayer()
{
    // Never above the folder the screen was opened on.
    const std::string parent = fs::path(basePath_).parent_path().string();
    // With root "/d", a move up from "/d/a/b" leads to "/d/a"; at "/d" the folder stays and is
    // only read again.
    if (basePath_ != rootPath_ && DownloadFolder::isInside(parent, rootPath_))
        basePath_ = parent;
    reload();
}

void FolderViewController::previewCell(int index)
{
    const std::string path = entryPath(index);
    if (path.empty())
        return;
    if (isDirectory(path)) {
        // A folder opens in this same screen, with no new controller pushed, so backPage leaves
        // the browser instead of going up a level.
        basePath_ = path;
        reload();
        return;
    }
    previewFile(path);
}

void FolderViewController::previewFile(const std::string& path)
{
    auto preview = std::make_shared<DocumentPreviewController>(path);
    // The file is opened by its stored path, while the name shown goes through documentName, as it
    // does in the rows.
    preview->setDocumentName(DownloadFolder::documentName(fs::path(path).filename().string()));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(preview, true);
}

void FolderViewController::backPage()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void FolderViewController::setupDocumentControllerWithURL(const std::string& path)
{
    // One controller is made on first use and then pointed at each next file, so whatever is read
    // from it belongs to the latest path.
    if (!docInteractionController_)
        docInteractionController_ = DocumentInteractionController::interactionControllerWithURL(path);
    else
        docInteractionController_->setURL(path);
}

int FolderViewController::numberOfRowsInSection(TableView&, int)
{
    // Three names give five rows with the navigation rows and three without.
    return static_cast<int>(filePaths_.size()) + (showRootAndUpperlayer_ ? 2 : 0);
}

TableViewCell::Ptr FolderViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kFolderCellId);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kFolderCellId);
        cell->textLabel().setFont(Font::systemFont(14));
        cell->textLabel().setNumberOfLines(0);
        cell->textLabel().setLineBreakMode(LineBreakMode::CharWrap);
    }
    // A reused cell may hold another entry's picture, which would stay on a file that has no
    // icons.
    cell->imageView().setImage(nullptr);
    if (showRootAndUpperlayer_ && path.row < 2) {
        cell->textLabel().setText(path.row == 0 ? "/" : "/..");
        cell->imageView().setImage(Image::named(kFolderIcon));
        return cell;
    }
    // From here on the row stands for an entry, so it is turned into an index into filePaths_ and
    // checked before use.
    const int index = entryIndexOfRow(path.row);
    if (index < 0 || index >= static_cast<int>(filePaths_.size()))
        return cell;
    const std::string full = basePath_ + "/" + filePaths_[static_cast<size_t>(index)];
    const bool folder = isDirectory(full);
    const std::string& name = filePaths_[static_cast<size_t>(index)];
    cell->textLabel().setText(folder ? name : DownloadFolder::documentName(name));
    if (folder) {
        cell->imageView().setImage(Image::named(kFolderIcon));
    } else {
        setupDocumentControllerWithURL(full);
        auto icons = docInteractionController_->icons();
        if (!icons.empty())
            cell->imageView().setImage(icons.back());
    }
    return cell;
}

void FolderViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (showRootAndUpperlayer_ && path.row == 0)
        gotoRoot();
    else if (showRootAndUpperlayer_ && path.row == 1)
        gotoUpperlayer();
    else
        previewCell(entryIndexOfRow(path.row));
}

bool FolderViewController::canEditRowAtIndexPath(TableView&, const IndexPath& path)
{
    // Editing is allowed only without the navigation rows, where a row number is also the index of
    // its name.
    return !showRootAndUpperlayer_ && path.row >= 0 && path.row < static_cast<int>(filePaths_.size());
}

void FolderViewController::commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& path)
{
    if (style != TableViewCellEditingStyle::Delete || showRootAndUpperlayer_)
        return;
    // The full path is fixed when the question is asked, so a list reread before the answer cannot
    // shift the deletion to another entry.
    deletePath_ = entryPath(path.row);
    if (deletePath_.empty())
        return;
    AlertView::show(kDeleteTitle, kDeleteMessage, kConfirm, {kCancel},
        [weak = std::weak_ptr<Responder>(shared_from_this())](AlertView& alert, int buttonIndex) {
            auto self = std::static_pointer_cast<FolderViewController>(weak.lock());
            // The confirming button is passed first and answers with index 0, so 0 means delete
            // here. The weak pointer covers a screen that closes before the answer.
            if (self && alert.title() == kDeleteTitle && buttonIndex == 0)
                self->confirmDelete();
        });
}

void FolderViewController::confirmDelete()
{
    std::error_code error;
    // Removes a folder with all it contains, but of a symbolic link only the link itself. A path
    // already gone is no error, so the list is still refreshed.
    fs::remove_all(deletePath_, error);
    if (!error)
        reload();
}

} // namespace hs
