/*
 * Lays out a contact row in code and reports taps on its call and message buttons. The constructor
 * builds every subview and registers the two handlers; each handler locks the weak delegate and
 * passes the cell itself, so a tap with no living delegate does nothing.
 */
#include "widgets/LPFriendCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

// One colour serves both title and border, so the two match.
std::shared_ptr<Button> friendCellButton(const std::string& title, const Rect& frame, const Color& color)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(Font::systemFont(13));
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = color;
    button->layer().cornerRadius = 4;
    return button;
}

} // namespace

LPFriendCell::LPFriendCell(TableViewCellStyle style, std::string reuseIdentifier)
    : LPBaseCell(style, std::move(reuseIdentifier))
{
    // The row's layout: background, avatar, name, then the three buttons at the right.
    setFrame(Rect(0, 0, 320, 54));
    View& content = *contentView();
    // Added first so that it lies behind the other subviews.
    cellBG_ = std::make_shared<ImageView>(Rect(0, 0, 320, 54));
    cellBG_->setImage(Image::named("list_bg"));
    cellBG_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    content.addSubview(cellBG_);
    headerView_ = std::make_shared<ImageView>(Rect(10, 7, 40, 40));
    headerView_->setImage(Image::named("avatar_0.png"));
    // Half of the 40-point side, which makes the avatar a circle; the clipping below is what cuts
    // the picture to it.
    headerView_->layer().cornerRadius = 20;
    headerView_->setClipsToBounds(true);
    content.addSubview(headerView_);
    nameLabel_ = std::make_shared<Label>(Rect(60, 7, 110, 40));
    nameLabel_->setFont(Font::systemFont(16));
    nameLabel_->setBackgroundColor(Color::clear());
    content.addSubview(nameLabel_);

    const Color teal = Color::rgb255(0, 150, 136);
    // The buttons are 42 wide with gaps of 6: 172 to 214, 220 to 262, 268 to 310, which leaves 10
    // at the right of a 320-wide row.
    invitationBtn_ = friendCellButton("邀请", Rect(172, 14, 42, 26), Color::rgb255(230, 120, 30));
    telButton_ = friendCellButton("电话", Rect(220, 14, 42, 26), teal);
    mailButton_ = friendCellButton("短信", Rect(268, 14, 42, 26), teal);
    telButton_->addTarget(this, &LPFriendCell::lpCellDidtelClicked, ControlEvent::TouchUpInside);
    mailButton_->addTarget(this, &LPFriendCell::lpCellDidmailClicked, ControlEvent::TouchUpInside);
    for (const auto& button : {invitationBtn_, telButton_, mailButton_}) {
        // The left margin takes up extra width, so the buttons stay at the right edge: in a
        // content view grown from 320 to 375, mailButton_ moves from x 268 to 323.
        button->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
        content.addSubview(button);
    }
}

LPFriendCell::~LPFriendCell() = default;

void LPFriendCell::lpCellDidtelClicked()
{
    if (auto delegate = delegate_.lock())
        delegate->lpCellDidtelClicked(*this);
}

void LPFriendCell::lpCellDidmailClicked()
{
    if (auto delegate = delegate_.lock())
        delegate->lpCellDidmailClicked(*this);
}

} // namespace hs
