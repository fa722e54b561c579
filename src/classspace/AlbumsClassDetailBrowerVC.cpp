/*
 * Shows one photo with its caption, time and comments, and lets a permitted user delete it. The
 * page works from the photo record passed to the constructor; viewDidLoad lays the picture and its
 * details above the comment table that PhotoCommentsBase provides, then starts loading the
 * comments, and commentsLoaded corrects the count. A tap on the picture pushes a larger view of
 * it. Deletion is confirmed here but carried out by the delegate, after this page has left the
 * navigation stack.
 */
#include "classspace/AlbumsClassDetailBrowerVC.h"

#include "widgets/BGPhoViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace hs {

using namespace platform;

namespace {

// Avatars of 48 points; emotion codes measured as four full stops; the time
// further in than on the comment lists.
const CommentRows::Layout kPhotoPageRows{
    .avatarSize = 48, .textLeft = 65, .emotionStandIn = "....", .textPadding = 10, .timeInset = 110};

} // namespace

AlbumsClassDetailBrowerVC::AlbumsClassDetailBrowerVC(ClassAlbumsPhoto photo)
    : PhotoCommentsBase(kPhotoPageRows), photoEntity_(std::move(photo))
{
}

AlbumsClassDetailBrowerVC::~AlbumsClassDetailBrowerVC() = default;

// The record keeps the id as text, so it is parsed on each call and narrowed to int.
int AlbumsClassDetailBrowerVC::photoId() const
{
    return static_cast<int>(textIntValue(photoEntity_.pid));
}

// Works one way: true is remembered, false is ignored and does not take the button away again.
// Before the view has loaded only the flag is set, and viewDidLoad adds the button; afterwards it
// is added at once.
void AlbumsClassDetailBrowerVC::setCanDelete(bool canDelete)
{
    if (!canDelete)
        return;
    canDelete_ = true;
    if (isViewLoaded())
        setRightNavItem();
}

void AlbumsClassDetailBrowerVC::setRightNavItem()
{
    auto button = std::make_shared<Button>(Rect(0, 0, 30, 30), ButtonType::Custom);
    button->setImage(Image::named("title_btn_delete"));
    button->setAccessibilityIdentifier("deletePhoto");
    button->addTarget(this, &AlbumsClassDetailBrowerVC::onDelete, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(button));
}

void AlbumsClassDetailBrowerVC::viewDidLoad()
{
    // Has to come first: the comment table and the input bar placed further down belong to the
    // base class.
    PhotoCommentsBase::viewDidLoad();
    hiddenTabbar();
    if (canDelete_)
        setRightNavItem();
    const Rect bounds = view()->bounds();
    const double width = bounds.width();

    imageVC_ = std::make_shared<ImageView>(Rect(0, 0, width, kPictureHeight));
    imageVC_->setBackgroundColor(Color::black());
    imageVC_->setContentMode(ContentMode::ScaleAspectFit);
    imageVC_->setUserInteractionEnabled(true);
    imageVC_->setAccessibilityIdentifier("photo");
    // The same url_large address serves this picture and the page that tapClick opens.
    RemoteImage::setImage(*imageVC_, photoEntity_.url_large);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &AlbumsClassDetailBrowerVC::pictureTapped);
    imageVC_->addTouchInterceptor(tap);
    view()->addSubview(imageVC_);

    captionLabel_ = std::make_shared<Label>(Rect(10, kPictureHeight + 6, width - 20, 20));
    captionLabel_->setFont(Font::systemFont(14));
    captionLabel_->setTextColor(Color::darkGray());
    captionLabel_->setText(photoEntity_.caption.empty() ? kNoCaption : photoEntity_.caption);
    view()->addSubview(captionLabel_);
    // The row is shared from the right edge. On a page 320 wide the time runs from 10 to 240, the
    // comment icon from 250 to 270 and the count from 274 to 314, so none overlap.
    timeLabel_ = std::make_shared<Label>(Rect(10, kPictureHeight + 28, width - 90, 18));
    timeLabel_->setFont(Font::systemFont(12));
    timeLabel_->setTextColor(Color::gray());
    timeLabel_->setText(kTakenPrefix + photoEntity_.time);
    view()->addSubview(timeLabel_);
    auto countIcon = std::make_shared<ImageView>(Image::named("ic_discuss_area"));
    countIcon->setFrame(Rect(width - 70, kPictureHeight + 27, 20, 20));
    view()->addSubview(countIcon);
    commentCountLabel_ = std::make_shared<Label>(Rect(width - 46, kPictureHeight + 28, 40, 18));
    commentCountLabel_->setFont(Font::systemFont(13));
    commentCountLabel_->setTextColor(Color::gray());
    // The count from the record stands until the comments have loaded; commentsLoaded then puts in
    // the number actually held.
    commentCountLabel_->setText(std::to_string(photoEntity_.comment_count));
    view()->addSubview(commentCountLabel_);
    const double lineY = kPictureHeight + kInfoHeight;
    auto line = std::make_shared<View>(Rect(0, lineY, width, 0.5));
    line->setBackgroundColor(Color::lightGray());
    view()->addSubview(line);

    const double tableTop = lineY + 1;
    // The table takes what is left between the dividing line and the input bar, so a change of
    // kPictureHeight or kInfoHeight makes it shorter or taller by itself.
    tableView()->setFrame(Rect(0, tableTop, width, bounds.height() - kBarHeight - tableTop));
    // The views added above would otherwise lie over the input bar, since later subviews are drawn
    // on top.
    view()->bringSubviewToFront(inputView().get());
    // Comes last because commentsLoaded writes to commentCountLabel_, which must exist by then.
    startLoading();
}

void AlbumsClassDetailBrowerVC::commentsLoaded()
{
    // A list that is not there counts as 0 instead of being dereferenced.
    commentCountLabel_->setText(std::to_string(arrayList() ? arrayList()->size() : 0));
}

void AlbumsClassDetailBrowerVC::tell(const std::string& text)
{
    showToast(text);
}

void AlbumsClassDetailBrowerVC::pictureTapped(GestureRecognizer&)
{
    tapClick();
}

void AlbumsClassDetailBrowerVC::tapClick()
{
    // The keyboard belongs to this page's input bar, so it is closed before another page covers
    // it.
    closeKeyBoard();
    auto picture = std::make_shared<BGPhoViewController>();
    picture->setImageUrl(photoEntity_.url_large);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picture, true);
}

void AlbumsClassDetailBrowerVC::onDelete()
{
    closeKeyBoard();
    // The alert keeps the handler, and the page may be gone when it is answered; the weak pointer
    // then makes the answer do nothing.
    std::weak_ptr<AlbumsClassDetailBrowerVC> weak = sharedAs<AlbumsClassDetailBrowerVC>();
    AlertView::show(kDeleteTitle, kDeleteQuestion, "取消", {"确认"}, [weak](AlertView& alert, int index) {
        auto page = weak.lock();
        if (!page || index == alert.cancelButtonIndex())
            return;
        // The page goes first; the grid sends the deletion and reports it.
        const ClassAlbumsPhoto photo = page->photoEntity_;
        // Locked before the pop, so the delegate stays alive until it has been told. Without a
        // delegate the page still closes, but no deletion is asked for.
        auto delegate = page->delegate_.lock();
        if (NavigationController* nav = page->navigationController())
            nav->popViewController(true);
        if (delegate)
            delegate->deletePhotoWithEntity(photo);
    });
}

} // namespace hs
