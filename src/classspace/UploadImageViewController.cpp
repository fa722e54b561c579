/*
 * Lets the user send one picture with a caption into an album. The opener's settings are read when
 * the view loads; unless the type is 0, the personal albums are then requested, and one is created
 * if the list is empty. The opener, that list and the chooser all feed the same album record,
 * which sending turns into an album number. The end of the upload either reopens the page for
 * another try or tells the opener and closes the page.
 */
#include "classspace/UploadImageViewController.h"

#include "classspace/AlbumFolderChooseView.h"
#include "widgets/KeyboardMotion.h"
#include "clients/community/CommunityClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

UploadImageViewController::UploadImageViewController() = default;
UploadImageViewController::~UploadImageViewController() = default;

// The opener must set type, picture and album name before the view loads, because the controls are
// filled from them here and the setters don't touch the controls. A picture set later would be
// sent but not shown.
void UploadImageViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();

    writeButton_ = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    writeButton_->setImage(Image::named("title_btn_ok"));
    writeButton_->setAccessibilityIdentifier("send");
    writeButton_->addTarget(this, &UploadImageViewController::onSend, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(writeButton_));

    // The lower controls are placed up from the bottom edge. With a height of 460 the photo ends
    // at 335, the album line runs from 340 to 370, the caption from 375 to 405 and the hint from
    // 410 to 446.
    imageView_ = std::make_shared<ImageView>(Rect(0, 0, width, height - 125));
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    imageView_->setAutoresizingMask(Autoresizing::FlexibleHeight | Autoresizing::FlexibleWidth);
    imageView_->setImage(image_);
    view()->addSubview(imageView_);

    folderTextField_ = std::make_shared<TextField>(Rect(10, height - 120, 240, 30));
    folderTextField_->setFont(Font::systemFont(16));
    folderTextField_->setTextColor(Color::gray());
    // Disabled because it serves as a label: the album changes through the chooser, not by typing.
    folderTextField_->setEnabled(false);
    folderTextField_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    folderTextField_->setPlaceholder(kFolderPrefix);
    view()->addSubview(folderTextField_);
    // For other types the line has no text yet, so the placeholder shows the bare prefix until an
    // album is known.
    if (type_ == 0)
        folderTextField_->setText(kFolderPrefix + albumName_);
    else
        requestPersonalAlbums(true);

    // The album field reaches x 250 and this button starts at 220, so it must be added after the
    // field to lie on top where they overlap.
    chooseButton_ = std::make_shared<Button>(Rect(220, height - 125, 84, 37), ButtonType::Custom);
    chooseButton_->setImage(Image::named("folderchooseButton"));
    chooseButton_->setAccessibilityIdentifier("chooseAlbum");
    chooseButton_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    chooseButton_->addTarget(this, &UploadImageViewController::onChooseFolder, ControlEvent::TouchUpInside);
    view()->addSubview(chooseButton_);
    // For type 0 the flag lets onSend proceed even when the opener gave a name but no album
    // record. Type 1 leaves it clear so that the first album of the list can be filled in.
    if (type_ != 1)
        didChooseFolder_ = true;

    textField_ = std::make_shared<TextField>(Rect(10, height - 85, 300, 30));
    textField_->setFont(Font::systemFont(16));
    textField_->setBorderStyle(TextBorderStyle::RoundedRect);
    textField_->setTextColor(Color::black());
    textField_->setPlaceholder("给图片写个描述吧~");
    textField_->setReturnKeyType(ReturnKeyType::Done);
    textField_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    textField_->setDelegate(self_.as<TextFieldDelegate>(this));
    view()->addSubview(textField_);

    albumHint_ = std::make_shared<Label>(Rect(10, height - 50, width - 20, 36));
    albumHint_->setFont(Font::systemFont(12));
    albumHint_->setTextColor(Color::gray());
    albumHint_->setNumberOfLines(2);
    albumHint_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    view()->addSubview(albumHint_);
    showAlbumHint();

    observe(Keyboard::kWillShowNotification, &UploadImageViewController::keyboardShow);
    observe(Keyboard::kWillHideNotification, &UploadImageViewController::keyboardHide);
}

// Return just ends editing and sends nothing; the page comes back down through keyboardHide.
bool UploadImageViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// The flag limits creation to one attempt: viewDidLoad passes true, and the reread after a
// creation passes false, so a list that is still empty ends the sequence instead of creating album
// after album.
void UploadImageViewController::requestPersonalAlbums(bool mayCreate)
{
    albums_.start([&](auto done) { return CommunityClient::sharedClient().getPhotoAlbumsPersonFolderList(1, done); },
        [this, mayCreate](ServiceResult<std::vector<PersonPhotoGetAlbumsModel>> albums) {
            // A failed list leaves the album unset; the chooser still offers one.
            if (!albums)
                return;
            // Replaces the earlier list as a whole, so the reread after a creation leaves no
            // duplicates.
            arrayList_.assign(albums.value().begin(), albums.value().end());
            // A choice the user made meanwhile stands.
            if (!arrayList_.empty() && !didChooseFolder_) {
                // This is a copy, so it stays valid when a later reply refills the list. The
                // chosen flag stays clear, since this is a default and not the user's pick.
                entity_ = arrayList_.front();
                folderTextField_->setText(kFolderPrefix + entity_->name);
            } else if (arrayList_.empty() && mayCreate) {
                createAlbum();
            }
        });
}

void UploadImageViewController::createAlbum()
{
    create_.start([&](auto done) {
        return CommunityClient::sharedClient().addPhotoAlbume(kNewAlbumName, kNewAlbumName, done);
    },
        [this](ServiceResult<Json> reply) {
            // The new album is not taken from this reply: the list is read again, which brings its
            // full record, number included. A failed call and a result other than 1 end in the
            // same message.
            if (reply && jsonInt(reply.value(), "result") == 1)
                requestPersonalAlbums(false);
            else
                OverlayHudHelper::showMsg("添加失败", *view());
        });
}

void UploadImageViewController::onChooseFolder()
{
    textField_->resignFirstResponder();
    // The chooser's callback can outlive the page, so it holds the page weakly, and a pick made
    // after the page has gone is dropped.
    std::weak_ptr<UploadImageViewController> weak = sharedAs<UploadImageViewController>();
    AlbumFolderChooseView::animateShowFolder([weak](const CommunityAlbumRecord& album) {
        if (auto page = weak.lock())
            page->choose(album);
    });
}

// The pick also overrides an album fixed by the opener. For a type 0 page opened on a class album,
// clearing the class flag switches the hint from the class text to the personal one.
void UploadImageViewController::choose(const CommunityAlbumRecord& album)
{
    entity_ = album;
    folderTextField_->setText(kFolderPrefix + album.name);
    didChooseFolder_ = true;
    // The chooser lists the personal albums.
    classAlbum_ = false;
    showAlbumHint();
}

void UploadImageViewController::showAlbumHint()
{
    // Type 1 looks up the personal albums; type 0 takes the opener's album.
    const bool classAlbum = type_ == 0 && classAlbum_;
    if (albumHint_)
        albumHint_->setText(classAlbum ? kClassAlbumHint : kPersonalAlbumHint);
}

// The busy check comes before any overlay goes up, so a repeated call can't stack a second one.
// The album check stops a type 1 page whose list has not arrived, came back empty or failed, as
// long as nothing was picked.
void UploadImageViewController::onSend()
{
    textField_->resignFirstResponder();
    if (upload_.isBusy())
        return;
    // The label shows an album once one is known (fixed, first, or chosen).
    if (!entity_ && !(type_ == 0 && didChooseFolder_)) {
        AlertView::show(kTitle, "请选择一个目录", "确定");
        return;
    }
    // Enabled again only after a failure. After a success it stays disabled, so the same picture
    // can't be sent twice while the page waits to close.
    writeButton_->setEnabled(false);
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("上传中...");
    // Without a record, which only type 0 gets this far with, the album number sent is 0.
    const int aid = entity_ ? entity_->aid : 0;
    const std::string caption = textField_->text();
    upload_.start([&](auto done) { return CommunityClient::sharedClient().uploadPhoto(image_, caption, aid, aid, done); },
        [this](ServiceResult<Json> reply) { uploadEnded(CommunityClient::refusal(reply, kUploadFailed)); });
}

void UploadImageViewController::uploadEnded(const std::optional<std::string>& refused)
{
    // onSend keeps no pointer to its overlay, so it is found again through the view. This happens
    // before the branch, so success and failure both clear it.
    ProgressHud::hideHUDForView(*view(), true);
    if (refused) {
        // Picture, album and caption stay, with the reason: the user may send again.
        writeButton_->setEnabled(true);
        OverlayHudHelper::showMsg(*refused, *view());
        return;
    }
    if (updateblock_)
        updateblock_();
    OverlayHudHelper::showMsg("上传成功", *view());
    // Closes once the message has gone.
    afterDelay(kMessageSeconds, [this] { onBack(); });
}

// The transform is set outright, not added to the current one. If the keyboard grows from 216 to
// 252 points while showing, the page moves to -252, not to -468.
void UploadImageViewController::keyboardShow(const Notification& notification)
{
    const double lift = Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndKey).height();
    // The whole page rises by the keyboard's height, its photo past the window's
    // top: so laid out on purpose, by that much and no more.
    view()->setPastWindowAllowance(EdgeInsets{lift, 0, 0, 0});
    View::animate(KeyboardMotion::duration(notification), [view = view(), lift] {
        view->setTransform(AffineTransform::translation(0, -lift));
    });
}

// Identity brings the page back to its place whatever the last lift was, so no height needs to be
// remembered between the two notifications.
void UploadImageViewController::keyboardHide(const Notification& notification)
{
    view()->setPastWindowAllowance(EdgeInsets{});
    View::animate(KeyboardMotion::duration(notification),
        [view = view()] { view->setTransform(AffineTransform::identity()); });
}

} // namespace hs
