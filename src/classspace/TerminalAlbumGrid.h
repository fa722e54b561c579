#pragma once
// The grid screens of the first-generation albums (the album grid, the photo
// grid, the album chooser): records of one album command in the paging grid,
// a page of 20 after a cursor, with the overlay "加载中...". Each reply goes
// to the request that asked for it and is merged as that request said: the
// first page replaces the records (with the screen's empty text, where it has
// one, when there are none, as a toast and as a notice that stays in the middle
// of the empty grid),
// a next page is appended ("已没有更多数据" when it brings none).
// Pulls are ignored while a list request runs; a pull-up with no record held
// reads the first page. The page indicator under the grid follows its pages;
// the screens turn to portrait and both landscapes, not upside down.
#include "classspace/TerminalAlbumLook.h"
#include "clients/classspace/AlbumClient.h"
#include "core/RequestSlot.h"
#include "widgets/FlipGridView.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

template<class Record>
class TerminalAlbumGrid : public platform::ViewController, public FlipGridViewDataSource, public FlipGridViewDelegate {
public:
    using Page = AlbumReplyList<Record>;

    // One page after `cursor` ("0" the first); `append` merges it after the records held.
    void getListData(const std::string& cursor, bool append)
    {
        hideOverlay();
        hud_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
        hud_->setLabelText(TerminalAlbumLook::kLoadingText);
        list_.start([&](auto done) { return requestPage(cursor, done); },
            [this, append](ServiceResult<Page> reply) {
                hideOverlay();
                if (!reply) {
                    LoadDataFinished();
                    return OverlayHudHelper::showMsg(TerminalAlbumLook::kFailureText, *view());
                }
                if (!reply.value().succeeded()) {
                    LoadDataFinished();
                    platform::AlertView::show(
                        TerminalAlbumLook::kLoadFailureTitle, reply.value().desc, TerminalAlbumLook::kOkTitle);
                    return;
                }
                gotoShowList(std::move(reply.value().items), append);
            });
    }

    int numberOfCellsInGridView(FlipGridView&) override { return static_cast<int>(tablist_.size()); }
    void RefreshGrid() override
    {
        if (!list_.isBusy())
            getListData("0", false);
    }
    void loadMoreForGrid() override
    {
        if (list_.isBusy())
            return;
        if (tablist_.empty())
            return getListData("0", false);
        getListData(cursorAfter(tablist_.back()), true);
    }

    void gridViewChangedPageToIndex(FlipGridView&, int) override { setupPageControl(); }
    unsigned supportedInterfaceOrientations() const override { return platform::OrientationMask::AllButUpsideDown; }
    // The back button: the stack this screen is the root of goes.
    void backPage() { dismissViewController(true); }

    const std::vector<Record>& records() const { return tablist_; }
    const std::shared_ptr<FlipGridView>& gridView() const { return gridView_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    bool isLoading() const { return list_.isBusy(); }

protected:
    // Sends the screen's command for the page after `cursor`.
    virtual platform::HttpRequestOperation::Ptr requestPage(
        const std::string& cursor, AlbumClient::Reply<Page> done) = 0;
    // The cursor of the page after a record.
    virtual std::string cursorAfter(const Record& record) const = 0;
    // The toast of an empty first page ("" none).
    virtual std::string emptyText() const = 0;

    // The grid over the view with its page indicator at its foot; subclasses
    // call it from viewDidLoad.
    void makeGrid(const std::shared_ptr<TerminalAlbumGrid>& self)
    {
        gridView_ = TerminalAlbumLook::makeGrid(*this, self);
        pageControl_ = TerminalAlbumLook::makePageControl(*this, *gridView_);
        setupPageControl();
    }
    // The indicator shows the grid's pages and the one in view.
    void setupPageControl()
    {
        if (!gridView_ || !pageControl_)
            return;
        pageControl_->setNumberOfPages(static_cast<int>(gridView_->numberOfPages()));
        pageControl_->setCurrentPage(static_cast<int>(gridView_->currentPageIndex()));
    }
    // The record of a tapped cell, nullptr outside the list.
    const Record* recordAt(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < tablist_.size() ? &tablist_[static_cast<size_t>(index)]
                                                                          : nullptr;
    }
    // Redraws the grid and ends its pull states.
    void LoadDataFinished()
    {
        gridView_->reloadData();
        gridView_->loadMoreFinished();
        gridView_->isRefreshFinished();
        setupPageControl();
    }

    std::vector<Record> tablist_;

private:
    // Takes a page as the request that asked for it said: the first replaces, a next one extends.
    void gotoShowList(std::vector<Record> received, bool append)
    {
        if (!append) {
            tablist_ = std::move(received);
            if (tablist_.empty() && !emptyText().empty())
                OverlayHudHelper::showMsg(emptyText(), *view());
            // A screen without an empty text (the album chooser) stays a plain empty grid.
            showEmptyNotice(tablist_.empty() && !emptyText().empty());
        } else if (received.empty()) {
            OverlayHudHelper::showMsg(TerminalAlbumLook::kNoMoreText, *view());
        } else {
            tablist_.insert(tablist_.end(), received.begin(), received.end());
        }
        LoadDataFinished();
    }
    // An empty list is not a blank screen: the notice stays until records come.
    void showEmptyNotice(bool empty)
    {
        if (!empty) {
            if (emptyNotice_)
                emptyNotice_->setHidden(true);
            return;
        }
        if (!emptyNotice_) {
            emptyNotice_ = std::make_shared<platform::Label>(platform::Rect(0, 0, view()->bounds().width(), 30));
            emptyNotice_->setTextAlignment(platform::TextAlignment::Center);
            emptyNotice_->setTextColor(platform::Color::gray());
            emptyNotice_->setFont(platform::Font::systemFont(15));
            emptyNotice_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth
                | platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleBottomMargin);
            emptyNotice_->setCenter(platform::Point{view()->bounds().width() / 2, view()->bounds().height() / 2});
            view()->addSubview(emptyNotice_);
        }
        emptyNotice_->setText(emptyText());
        emptyNotice_->setHidden(false);
        view()->bringSubviewToFront(emptyNotice_.get());
    }
    void hideOverlay()
    {
        if (hud_)
            hud_->hide(true);
        hud_.reset();
    }

    std::shared_ptr<FlipGridView> gridView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::ProgressHud> hud_;
    std::shared_ptr<platform::Label> emptyNotice_;
    RequestSlot list_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
