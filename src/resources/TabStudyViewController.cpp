/*
 * Builds a header with photo, name and class above a three-column grid of buttons, and turns
 * presses into notifications instead of opening pages itself. Most buttons post a page code; the
 * four study buttons first store a type in UserDefaults, which all of them follow with the same
 * code. Values that can change elsewhere, such as the class name, photo and skin, are read again
 * as the page appears. viewDidLoad has to run before the other view callbacks, as they use the
 * labels and the class switch without null checks.
 */
#include "resources/TabStudyViewController.h"

#include "core/LoginerUtil.h"
#include "screenkit/Skin.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

namespace {

constexpr double kStudyHeaderHeight = 110;
constexpr double kStudyEntryWidth = 100;
constexpr double kStudyEntryHeight = 86;

std::shared_ptr<Label> studyHeaderLabel(const Rect& frame, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

TabStudyViewController::TabStudyViewController() = default;

TabStudyViewController::~TabStudyViewController() = default;

// Subviews are added from back to front: the background, the header strip, then the photo, labels
// and buttons. Changing that order could hide the texts behind the images.
void TabStudyViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto& defaults = UserDefaults::standard();
    view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->setBackgroundColor(Color::white());
    const double width = view()->bounds().width();
    skin_bg_ = std::make_shared<ImageView>(view()->bounds());
    skin_bg_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(skin_bg_);
    skin_top_ = std::make_shared<ImageView>(Rect(0, 0, width, kStudyHeaderHeight));
    skin_top_->setBackgroundColor(Color(0.16, 0.55, 0.85, 1));
    view()->addSubview(skin_top_);
    imageView_ = std::make_shared<ImageView>(Rect(16, 25, 60, 60));
    imageView_->setImage(Image::named("avatar_0"));
    view()->addSubview(imageView_);
    userName_ = studyHeaderLabel(Rect(90, 30, width - 100, 24), 17);
    userName_->setText(defaults.stringForKey("userName"));
    view()->addSubview(userName_);
    className_ = studyHeaderLabel(Rect(90, 60, width - 120, 20), 14);
    view()->addSubview(className_);
    // An otherwise empty button lies over the class label to make it tappable. It reaches 4 points
    // past the label on the left, top and bottom and 6 on the right.
    class_label_ = std::make_shared<Button>(Rect(86, 56, width - 110, 28));
    class_label_->setAccessibilityIdentifier("study-class");
    class_label_->addTarget(this, &TabStudyViewController::class_label, ControlEvent::TouchUpInside);
    view()->addSubview(class_label_);
    // After a class change the name is read back from UserDefaults, and the arrow is placed only
    // then, because it is positioned against the label that has just got its new text.
    classSwitch_ = OlderClassSwitch::create(view(), bindWeakCall(this, [this] {
        className_->setText(UserDefaults::standard().stringForKey("classname"));
        placeArrow();
    }));
    // The arrow sits in the header strip while the label sits in the page's view. The strip starts
    // at (0, 0), so the label's coordinates hold in both.
    skin_top_->addSubview(classSwitch_->arrow());

    addEntry(0, "名校题库", "ic_question_bankl", &TabStudyViewController::study_mxtk);
    addEntry(1, "每周一练", "ic_week_practice", &TabStudyViewController::study_mzyl);
    addEntry(2, "一天一练", "ic_day_practice", &TabStudyViewController::study_mtyl);
    addEntry(3, "自主学习", "ic_auto_learn", &TabStudyViewController::study_zzxx);
    addEntry(4, "视频分享", "ic_video_share", &TabStudyViewController::videoshow);
    addEntry(5, "已下载", "ic_local_disk", &TabStudyViewController::downloaded);
    addEntry(6, "修改密码", "ic_msg_alter", &TabStudyViewController::change_pwd);
    addEntry(7, "注销", "ic_logout", &TabStudyViewController::logout);
    addEntry(8, "关于", "ic_help", &TabStudyViewController::about);

    // This notification brings the picture's address as its object, whereas "reloadProfile" makes
    // the page work it out from the stored user id.
    observeNotification("updataPic", [this](const Notification& note) {
        RemoteImage::setImage(*imageView_, note.objectText(), nullptr, RemoteImageLoader::RetryFailed);
    });
    observe("reloadProfile", &TabStudyViewController::loadProfile);
}

// Places an entry by its index, row by row: the remainder by 3 is the column and the quotient is
// the row. At a width of 320 the gap is (320 - 300) / 4 = 5, so index 4 lands in column 1, row 1,
// at x = 5 + 105 = 110 and y = 130 + 98 = 228. The width is read once, so the grid keeps the
// layout it had at load. A width under 300 would give a negative gap.
void TabStudyViewController::addEntry(
    int index, const char* title, const char* icon, void (TabStudyViewController::*action)())
{
    const double width = view()->bounds().width();
    const double gap = (width - 3 * kStudyEntryWidth) / 4;
    const Rect frame(gap + (index % 3) * (kStudyEntryWidth + gap), kStudyHeaderHeight + 20 + (index / 3) * (kStudyEntryHeight + 12),
        kStudyEntryWidth, kStudyEntryHeight);
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(Color(1, 1, 1, 0.85));
    button->layer().cornerRadius = 6;
    auto image = std::make_shared<ImageView>(Rect((kStudyEntryWidth - 44) / 2, 10, 44, 44));
    image->setImage(Image::named(icon));
    image->setContentMode(ContentMode::ScaleAspectFit);
    button->addSubview(image);
    auto label = std::make_shared<Label>(Rect(0, 58, kStudyEntryWidth, 20));
    label->setText(title);
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color(0.2, 0.2, 0.2, 1));
    label->setTextAlignment(TextAlignment::Center);
    button->addSubview(label);
    button->addTarget(this, action, ControlEvent::TouchUpInside);
    view()->addSubview(button);
}

// The class may have changed while another page was in front, so the name is read again, and
// before the arrow is placed against it.
void TabStudyViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    className_->setText(UserDefaults::standard().stringForKey("classname"));
    loadProfile();
    placeArrow();
}

void TabStudyViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    auto& defaults = UserDefaults::standard();
    const std::string top = defaults.stringForKey(Skin::kTabTitleKey);
    // Without a stored skin name the image is left as it was, so at first the plain blue of the
    // strip shows.
    if (!top.empty())
        skin_top_->setImage(Image::named(top));
    const std::string background = defaults.stringForKey(Skin::kBgKey);
    if (!background.empty())
        skin_bg_->setImage(Image::named(background));
}

void TabStudyViewController::placeArrow()
{
    classSwitch_->placeArrow(*className_);
}

void TabStudyViewController::loadProfile()
{
    const std::string id = UserDefaults::standard().stringForKey("id");
    RemoteImage::setImage(*imageView_, LoginerUtil::imageOfUserWith(id), nullptr, RemoteImageLoader::RetryFailed);
}

void TabStudyViewController::post(const char* code)
{
    NotificationCenter::defaultCenter().post(kShowPageNotification, std::string(code));
}

// The type must be stored before the post, since the notification carries only the page code.
// study_mtyl, for example, stores "3" and then posts "9".
void TabStudyViewController::study(const char* type)
{
    UserDefaults::standard().setObject(kTypeKey, std::string(type));
    post("9");
}

void TabStudyViewController::study_mxtk() { study("1"); }
void TabStudyViewController::study_mzyl() { study("2"); }
void TabStudyViewController::study_mtyl() { study("3"); }
void TabStudyViewController::study_zzxx() { study("4"); }
void TabStudyViewController::change_pwd() { post("0"); }
void TabStudyViewController::videoshow() { post("17"); }
void TabStudyViewController::downloaded() { post("19"); }

void TabStudyViewController::logout()
{
    AlertView::show(kLogoutTitle, kLogoutMessage, "确定", {"取消"},
        bindWeakCall(this, [this](AlertView& alert, int index) {
            // Sign-out is posted only for button index 0 of this alert; other answers change
            // nothing.
            if (alert.title() == kLogoutTitle && index == 0)
                post("1");
        }));
}

void TabStudyViewController::about()
{
    AlertView::show(kAboutTitle, "星桥学苑家校通客户端\n版本 1.1.0", "确定");
}

void TabStudyViewController::class_label()
{
    classSwitch_->changeclass();
}

} // namespace hs
