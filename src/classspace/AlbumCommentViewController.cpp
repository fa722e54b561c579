#include "classspace/AlbumCommentViewController.h"

#include "classspace/CommentRows.h"
#include "classspace/TerminalAlbumLook.h"
#include "clients/classspace/AlbumClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

namespace {

// Emotion codes of a photo comment are measured as this text.
constexpr const char* kAlbumCommentStandIn = "....";

CommentRows::Layout albumCommentLayout()
{
    CommentRows::Layout layout;
    layout.emotionStandIn = kAlbumCommentStandIn;
    return layout;
}

} // namespace

AlbumCommentViewController::AlbumCommentViewController() = default;
AlbumCommentViewController::~AlbumCommentViewController() = default;

void AlbumCommentViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    TerminalAlbumLook::styleBar(*this, kTitle);
    tableView()->setSeparatorColor(Color::clear());
    getListData("0", false);
}

void AlbumCommentViewController::refresh()
{
    getListData("0", false);
}

void AlbumCommentViewController::getListData(const std::string& cursor, bool append)
{
    if (hud_)
        hud_->hide(false);
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(TerminalAlbumLook::kLoadingText);
    auto& defaults = UserDefaults::standard();
    const std::string aid = defaults.stringForKey("aid");
    const std::string pid = defaults.stringForKey("pid");
    list_.start(
        [&](auto done) {
            return AlbumClient::sharedClient().albumcommentlist(aid, pid, cursor, TerminalAlbumLook::kPageSize, done);
        },
        [this, append](ServiceResult<AlbumCommentList> reply) {
            hud_->hide(true);
            hud_.reset();
            stopLoading();
            if (!reply)
                return OverlayHudHelper::showMsg(TerminalAlbumLook::kFailureText, *view());
            if (!reply.value().succeeded()) {
                AlertView::show(TerminalAlbumLook::kLoadFailureTitle, reply.value().desc, TerminalAlbumLook::kOkTitle);
                return;
            }
            auto& received = reply.value().items;
            if (!append)
                tablist_ = std::move(received);
            else if (received.empty())
                OverlayHudHelper::showMsg(TerminalAlbumLook::kNoMoreText, *view());
            else
                tablist_.insert(tablist_.end(), received.begin(), received.end());
            tableView()->reloadData();
        });
}

TableViewCell::Ptr AlbumCommentViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= tablist_.size()) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
        cell->textLabel().setText(kMoreText);
        cell->textLabel().setFont(Font::systemFont(15));
        cell->textLabel().setTextAlignment(TextAlignment::Center);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
        spinner->setCenter(Point{table.bounds().width() / 2, 22});
        cell->contentView()->addSubview(spinner);
        return cell;
    }
    const AlbumCommentInfo& comment = tablist_[row];
    const auto layout = albumCommentLayout();
    auto cell = CommentRows::cell(table, layout);
    CommentRows::fill(*cell, {comment.username, comment.userimage, comment.time, comment.text},
        table.bounds().width(), layout);
    return cell;
}

double AlbumCommentViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= tablist_.size())
        return 44;
    return CommentRows::rowHeight(tablist_[row].text, kAlbumCommentStandIn);
}

void AlbumCommentViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Only the last row pages, and only after a comment.
    if (static_cast<size_t>(path.row) != tablist_.size() || tablist_.empty())
        return;
    getListData(tablist_.back().comment_id, true);
}

void AlbumCommentViewController::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &AlbumCommentViewController::ShowNotifitionPage));
}

void AlbumCommentViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    DragReloadTableViewController::viewWillDisappear(animated);
}

void AlbumCommentViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
