/*
 * Runs a paged feed for one class at a time. viewDidLoad builds the class bar, the list and the
 * entry bar; the class bar owns the current class id, and requestPage reads it whenever a page is
 * asked for. An appearance of the page, a class change and the publishing page's upload callback
 * each ask for page 1 again. moveEntryBar ties the entry bar's top to the list's foot, so code
 * that shows, opens or hides the bar goes through it. The page also answers comment strips as
 * their data source and finds the item through the strip itself.
 */
#include "classspace/ClassDiscussionViewController.h"

#include "classspace/ClassDiscussionCell.h"
#include "classspace/FeedInput.h"
#include "classspace/PhotoUploadPicker.h"
#include "classspace/TalkPublishViewController.h"
#include "clients/community/CommunityClient.h"
#include "clients/community/FDModel.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RichTextView.h"

#include <algorithm>

namespace hs {

using namespace platform;

ClassDiscussionViewController::ClassDiscussionViewController()
    : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

ClassDiscussionViewController::~ClassDiscussionViewController() = default;

namespace {

// The comments of the item a strip carries (none for another collection).
const std::vector<CommentFDModel>* stripComments(CollectionView& strip)
{
    // The item may be null, and the returned pointer leads into that item, so it is valid only
    // while the item lives.
    auto* comments = dynamic_cast<CommentStrip*>(&strip);
    return comments && comments->item() ? &comments->item()->comments.comment : nullptr;
}

} // namespace

void ClassDiscussionViewController::ImageBtnClicked(
    const std::shared_ptr<ImageView>& tapped, const AttachmentFDModel& attachment)
{
    auto photo = std::make_shared<VistaPhoto>();
    photo->url = ClassDiscussionCell::withoutPathExtension(attachment.scr);
    photo->setSrcImageView(tapped);
    VistaPhotoBrowser::showOverlay({photo});
}

std::shared_ptr<CommentStrip> ClassDiscussionViewController::commentStrip(
    std::shared_ptr<const FDModel> item, const Point& origin)
{
    auto strip = CommentStrip::make(std::move(item), origin);
    strip->setDataSource(sharedAs<ClassDiscussionViewController>());
    return strip;
}

int ClassDiscussionViewController::numberOfItemsInSection(CollectionView& strip, int section)
{
    const auto* comments = stripComments(strip);
    return section == 0 && comments ? static_cast<int>(comments->size()) : 0;
}

CollectionViewCell::Ptr ClassDiscussionViewController::cellForItemAtIndexPath(
    CollectionView& strip, const IndexPath& path)
{
    auto cell = strip.dequeueReusableCell(CommentCollectionViewCell::kReuseIdentifier, path);
    const auto* comments = stripComments(strip);
    auto* commentCell = dynamic_cast<CommentCollectionViewCell*>(cell.get());
    // A strip without comments or a path beyond them still gets a cell back, only not filled.
    if (commentCell && comments && path.row >= 0 && static_cast<size_t>(path.row) < comments->size())
        commentCell->configure((*comments)[static_cast<size_t>(path.row)]);
    return cell;
}

void ClassDiscussionViewController::viewDidLoad()
{
    FeedListVC::viewDidLoad();
    setTitle(kTitle);
    setEmptyText("班级还没有动态");
    draw_->setUp(*this);
    picker_ = std::make_shared<PhotoUploadPicker>(*this);

    auto write = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    write->setImage(Image::named("title_btn_write"));
    write->setAccessibilityIdentifier("write");
    write->addTarget(this, &ClassDiscussionViewController::onWrite, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(write));

    const Rect bounds = view()->bounds();
    // The page owns the class bar and the bar owns this callback, so a strong pointer would keep
    // the page alive for ever.
    std::weak_ptr<ClassDiscussionViewController> weak = sharedAs<ClassDiscussionViewController>();
    classBar_ = std::make_shared<ClassSwitchBar>(bounds.width(), [weak] {
        // Page 1 of the new class replaces whatever page request still runs.
        if (auto feed = weak.lock())
            feed->reloadFirstPage();
    });
    view()->addSubview(classBar_);
    tableView()->setFrame(Rect(0, kHeadHeight, bounds.width(), bounds.height() - kHeadHeight - kBarHeight));

    // The entry bar's media panel lies below its bar: the bar is only as tall as
    // what shows of it above the view's foot, and cuts off the rest, so no part
    // of it waits half out of the window.
    inputMediaView_ = MessageInputView::initWithMediaFrame(Rect(0, bounds.height() - kBarHeight, bounds.width(), kEntryBarHeight));
    inputMediaView_->setClipsToBounds(true);
    // The frame made above is 158 high; this cuts it to the kBarHeight that shows at rest and fits
    // the list to it.
    moveEntryBar(bounds.height() - kBarHeight, false);
    inputMediaView_->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    inputMediaView_->delegate = menuSelf_.as<MessageInputViewDelegate>(this);
    view()->addSubview(inputMediaView_);
    // The typing bar must stay above the entry bar, which was just added on top of it.
    view()->bringSubviewToFront(inputView().get());

    // The first class of the community user; none: the empty class id.
    classBar_->showClass(0);
}

void ClassDiscussionViewController::viewWillAppear(bool animated)
{
    FeedListVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    Application::sharedApplication().setStatusBarStyle(preferredStatusBarStyle());
    // Also the first load: loadsFirstPageOnLoad() is false, and showClass in viewDidLoad does not
    // call the change callback.
    reloadFirstPage();
}

Rect ClassDiscussionViewController::restingBarFrame()
{
    // The typing bar shows only over the keyboard; at rest the entry bar stands in for it.
    const Rect bounds = view()->bounds();
    return Rect(0, bounds.height(), bounds.width(), kBarHeight);
}

bool ClassDiscussionViewController::isBlank(const std::string& text) const
{
    return FeedInput::isBlank(text, " \t");
}

HttpRequestOperation::Ptr ClassDiscussionViewController::requestPage(int page, PageDone done)
{
    // The class id is read at call time, so a request started after a switch already asks for the
    // new class; with no class it is empty.
    return CommunityClient::sharedClient().fetchClassDynamicWithType(
        "0", currentClassId(), 0, std::to_string(page), std::to_string(kPageThreshold), feedPageDone(std::move(done)));
}

void ClassDiscussionViewController::pageFailed(int, const CallError&)
{
    showToast(kFailed);
}

void ClassDiscussionViewController::onWrite()
{
    setCommentTarget(nullptr);
    // Puts the bar back at rest, whether its media panel was open or a scroll had sent it away.
    moveEntryBar(view()->bounds().height() - kBarHeight, true);
    auto publish = std::make_shared<TalkPublishViewController>();
    publish->setClass_id(currentClassId());
    std::weak_ptr<ClassDiscussionViewController> weak = sharedAs<ClassDiscussionViewController>();
    publish->setUploadBlock([weak] {
        if (auto feed = weak.lock())
            feed->reloadFirstPage();
    });
    if (NavigationController* nav = navigationController())
        nav->pushViewController(publish, true);
}

void ClassDiscussionViewController::moveEntryBar(double top, bool animated)
{
    auto bar = inputMediaView_;
    auto table = tableView();
    const double foot = view()->bounds().height();
    // The views are captured as shared pointers and the numbers by value, so the animation does
    // not depend on this page. With a view 500 high, a list starting at 36 and top 460, the bar
    // becomes 40 high and the list 424; with top 500 they become 0 and 464.
    auto move = [bar, table, top, foot] {
        Rect frame = bar->frame();
        frame.origin.y = top;
        frame.size.height = std::clamp(foot - top, 0.0, kEntryBarHeight);
        bar->setFrame(frame);
        // The list ends where the bar begins: sent away, the bar leaves no
        // empty band at the foot; back, it covers no row.
        Rect list = table->frame();
        // The outer maximum keeps the height from going negative when the bar would rise above the
        // list's start.
        list.size.height = std::max(0.0, std::min(top, foot) - list.y());
        table->setFrame(list);
    };
    if (animated)
        View::animate(0.3, move);
    else
        move();
}

void ClassDiscussionViewController::hiddeChatView()
{
    inputMediaView_->textView->resignFirstResponder();
    moveEntryBar(view()->bounds().height(), false);
}

void ClassDiscussionViewController::messageInputViewDidBeginEditing(MessageInputView& bar)
{
    // The entry bar's field only brings the keyboard: the typing bar above it takes the text.
    if (&bar == inputMediaView_.get())
        inputView()->textView->becomeFirstResponder();
}

void ClassDiscussionViewController::messageInputViewShowMediaBtnDown()
{
    // Raises the top by the bar's full 158 points, so the panel shows whole.
    moveEntryBar(view()->bounds().height() - kEntryBarHeight, true);
}

void ClassDiscussionViewController::messageInputViewShowPhotoUploadBtnDown()
{
    // The bar is put away before the picker opens, so it is not left raised when the picker
    // closes.
    hiddeChatView();
    picker_->pick(ImagePickerSourceType::PhotoLibrary);
}

void ClassDiscussionViewController::messageInputViewShowCameraBtnDown()
{
    hiddeChatView();
    picker_->pick(ImagePickerSourceType::Camera);
}

void ClassDiscussionViewController::scrollViewWillBeginDecelerating(ScrollView&)
{
    // hiddeChatView handles only the entry bar; the typing bar and its keyboard need the second
    // call.
    hiddeChatView();
    closeKeyboard();
}

} // namespace hs
