/*
 * Lays out a header and a three-column board, fills them from UserDefaults and turns taps on the
 * board into notifications. viewDidLoad() builds both parts before it sets the names and hides
 * entries, and the appearance methods rely on the same views. The stored class name is read again
 * on each appearance and after a switch of class, and the switch's arrow is placed anew after it.
 * The board's actions open no page themselves: each hands a code to post(), and whoever observes
 * kShowPageNotification decides what to show.
 */
#include "classspace/TabClassSpaceViewController.h"

#include "core/LoginerUtil.h"
#include "screenkit/Skin.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

namespace {

// The header reaches under the status bar; what it shows starts below it.
constexpr double kClassTabStatusBar = 20;
// This comes to 73 points. The board starts 20 below it, at 93, so a change here moves both parts.
constexpr double kClassTabHeaderHeight = kClassTabStatusBar + 53;
constexpr double kClassTabCell = 80;

// One button of the board. The title serves as the caption and also as the accessibility label
// that boardButton() searches, so renaming an entry changes what callers have to ask for. The
// action is a member pointer, bound to the controller in buildBoard().
struct ClassTabEntry {
    const char* title;
    const char* icon;
    void (TabClassSpaceViewController::*action)();
    bool teacherOnly;
};

// The board in order; the last two are bt6 (address book) and bt7 (dial).
constexpr ClassTabEntry kClassTabEntries[] = {
    {"发帖", "ic_discuss_area", &TabClassSpaceViewController::addDissus, false},
    {"讨论区", "ic_class_dynamic", &TabClassSpaceViewController::disscuss, false},
    {"说说", "ic_face_comment", &TabClassSpaceViewController::mood, false},
    {"传图", "ic_new_photo", &TabClassSpaceViewController::addPhoto, false},
    {"相册", "ic_album", &TabClassSpaceViewController::photoList, false},
    {"网盘", "ic_personal_network_disk", &TabClassSpaceViewController::netDisk, false},
    {"小记者站", "ic_notice", &TabClassSpaceViewController::reporterStation, false},
    // The bar's white compose picture would vanish on the white board.
    {"聊天", "ic_class_chat", &TabClassSpaceViewController::addChat, false},
    {"通讯录", "ic_class_addressbook", &TabClassSpaceViewController::addrlist, true},
    {"拨号", "ic_relevant", &TabClassSpaceViewController::FamTab, true},
};

// The clear background lets the header or page picture behind the label show through.
std::shared_ptr<Label> classTabLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

TabClassSpaceViewController::TabClassSpaceViewController() = default;
TabClassSpaceViewController::~TabClassSpaceViewController() = default;

void TabClassSpaceViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    // Added first, so that it lies under everything else. It has no picture until viewDidAppear()
    // finds one.
    skin_bg_ = std::make_shared<ImageView>(view()->bounds());
    skin_bg_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(skin_bg_);
    // This notification carries the picture's address as its object, whereas "reloadProfile" makes
    // loadProfile() work the address out from the stored id. Both handlers use imageView_, which
    // buildHeader() makes further down in this same call.
    observeNotification("updataPic", [this](const Notification& notification) {
        RemoteImage::setImage(*imageView_, notification.objectText(), nullptr, RemoteImageLoader::RetryFailed);
    });
    observe("reloadProfile", &TabClassSpaceViewController::loadProfile);
    buildHeader();
    buildBoard();
    auto& defaults = UserDefaults::standard();
    userName_->setText(defaults.stringForKey("userName"));
    className_->setText(defaults.stringForKey("classname"));
    // Only the exact text "1" keeps the teacher's entries; any other value hides them. The call
    // has to follow buildBoard(), which fills the list that hideAddrlist() walks through.
    if (defaults.stringForKey("type") != "1")
        hideAddrlist();
}

// Builds the header from back to front: the coloured image first, then the photo and labels, and
// the button last. The colour is what shows until viewDidAppear() sets a picture.
void TabClassSpaceViewController::buildHeader()
{
    const double width = view()->bounds().width();
    skin_top_ = std::make_shared<ImageView>(Rect(0, 0, width, kClassTabHeaderHeight));
    skin_top_->setBackgroundColor(Color(0.16, 0.55, 0.85, 1));
    view()->addSubview(skin_top_);
    constexpr double top = kClassTabStatusBar;
    imageView_ = std::make_shared<ImageView>(Rect(8, top + 6, 40, 40));
    imageView_->setImage(Image::named("avatar_0"));
    view()->addSubview(imageView_);
    userName_ = classTabLabel(Rect(56, top + 4, 200, 22), 15, Color::white());
    view()->addSubview(userName_);
    className_ = classTabLabel(Rect(56, top + 27, 200, 20), 12, Color::white());
    view()->addSubview(className_);
    // The button has no title or picture. It lies over the class name and makes it tappable: it
    // spans 44 to 70 from the top, around the label's 47 to 67.
    changeClass_ = std::make_shared<Button>(Rect(52, top + 24, 150, 26));
    changeClass_->setAccessibilityIdentifier("changeClass");
    changeClass_->addTarget(this, &TabClassSpaceViewController::changeclass, ControlEvent::TouchUpInside);
    view()->addSubview(changeClass_);
    // Runs when the switch reports a change, and relies on "classid" and "classname" being stored
    // by then. The label is set before placeArrow(), because the arrow is positioned by that
    // label.
    classSwitch_ = OlderClassSwitch::create(view(), bindWeakCall(this, [this] {
        // The class space's pages read the class under "CLASS_ID" as well.
        auto& defaults = UserDefaults::standard();
        defaults.setString("CLASS_ID", defaults.stringForKey("classid"));
        className_->setText(defaults.stringForKey("classname"));
        placeArrow();
    }));
    skin_top_->addSubview(classSwitch_->arrow());
}

void TabClassSpaceViewController::buildBoard()
{
    const double width = view()->bounds().width();
    // Centres three cells of 80 with two gaps of 20. At a width of 320 this gives (320 - 240 - 40)
    // / 2 = 20, so the columns start at 20, 120 and 220.
    const double left = (width - 3 * kClassTabCell - 2 * 20) / 2;
    int index = 0;
    for (const auto& entry : kClassTabEntries) {
        // The index has to stay an integer, since the row comes from whole-number division. Index
        // 4 is column 1 of row 1: with left at 20, x is 20 + 100 = 120 and y is 73 + 20 + 90 =
        // 183.
        const double x = left + (index % 3) * (kClassTabCell + 20);
        const double y = kClassTabHeaderHeight + 20 + (index / 3) * (kClassTabCell + 10);
        // An icon of 48 leaves 16 on either side of the 80 wide cell, so it sits centred over its
        // caption.
        auto button = std::make_shared<Button>(Rect(x + 16, y, 48, 48));
        button->setImage(Image::named(entry.icon));
        button->setAccessibilityLabel(entry.title);
        button->addTarget(this, entry.action, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        auto caption = classTabLabel(Rect(x, y + 50, kClassTabCell, 20), 13, Color::darkGray());
        caption->setTextAlignment(TextAlignment::Center);
        caption->setText(entry.title);
        view()->addSubview(caption);
        board_.push_back(button);
        // Button and caption are both collected, otherwise the caption would stay behind on its
        // own. These buttons are in board_ too, so board() lists them even while they are hidden.
        if (entry.teacherOnly) {
            teacherOnly_.push_back(button);
            teacherOnly_.push_back(caption);
        }
        ++index;
    }
}

// Compares the whole title and returns the first match. A hidden button is still found.
std::shared_ptr<Button> TabClassSpaceViewController::boardButton(const std::string& title) const
{
    for (const auto& button : board_)
        if (button->accessibilityLabel() == title)
            return button;
    return nullptr;
}

// Hides without moving anything. The teacher's entries come last in the table, so no gap opens
// between the remaining buttons. Nothing in this class shows them again.
void TabClassSpaceViewController::hideAddrlist()
{
    for (const auto& view : teacherOnly_)
        view->setHidden(true);
}

// The stored class and user may have changed while another page was in front, so name and photo
// are read afresh. The arrow comes last, as it follows the name.
void TabClassSpaceViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    className_->setText(UserDefaults::standard().stringForKey("classname"));
    loadProfile();
    placeArrow();
}

void TabClassSpaceViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    auto& defaults = UserDefaults::standard();
    // The stored value is the name of a picture. If it leads to no picture, or to one without
    // pixels, the header keeps what it had: its colour or the earlier picture. The page background
    // below follows the same rule.
    if (auto top = Image::named(defaults.stringForKey(Skin::kTabTitleKey)); top && top->hasPixels())
        skin_top_->setImage(top);
    if (auto background = Image::named(defaults.stringForKey(Skin::kBgKey)); background && background->hasPixels())
        skin_bg_->setImage(background);
}

void TabClassSpaceViewController::placeArrow()
{
    // The arrow lives in the header image, which starts at the view's origin.
    classSwitch_->placeArrow(*className_);
}

// Uses the id stored at the time of the call, so a changed id takes effect at the next appearance
// or "reloadProfile".
void TabClassSpaceViewController::loadProfile()
{
    const std::string id = UserDefaults::standard().stringForKey("id");
    RemoteImage::setImage(
        *imageView_, LoginerUtil::imageOfUserWith(id), Image::named("avatar_0"), RemoteImageLoader::RetryFailed);
}

void TabClassSpaceViewController::changeclass()
{
    classSwitch_->changeclass();
}

// The code travels as the notification's object, in the form of a std::string. Nothing comes back,
// so an action cannot tell whether a page was opened.
void TabClassSpaceViewController::post(const char* code)
{
    NotificationCenter::defaultCenter().post(kShowPageNotification, std::string(code));
}

void TabClassSpaceViewController::addDissus()
{
    // Written before the post, because observers run inside post() and would otherwise still read
    // the earlier "o_id". The other actions store nothing.
    UserDefaults::standard().setString("o_id", "");
    post("11");
}

// Codes do not follow the board's order. Read along the board they are 11, 12, 21, 15, 16, 3, 7,
// 22, 20, 23, so a code cannot be worked out from a button's index.
void TabClassSpaceViewController::disscuss()
{
    post("12");
}

void TabClassSpaceViewController::addPhoto()
{
    post("15");
}

void TabClassSpaceViewController::photoList()
{
    post("16");
}

void TabClassSpaceViewController::FamTab()
{
    post("23");
}

void TabClassSpaceViewController::netDisk()
{
    post("3");
}

void TabClassSpaceViewController::reporterStation()
{
    post("7");
}

void TabClassSpaceViewController::addChat()
{
    post("22");
}

void TabClassSpaceViewController::addrlist()
{
    post("20");
}

void TabClassSpaceViewController::mood()
{
    post("21");
}

} // namespace hs
