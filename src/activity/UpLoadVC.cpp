/*
 * Builds a scrolling form for one work, fills its three choices from the server, and sends the
 * typed texts with one picked file. viewDidLoad lays out the controls and then asks for the lists;
 * each list selects its first entry when it arrives. Later choices come back from the shared sheet
 * as notifications, whose row is looked up in the same list. Each choice keeps an id beside the
 * text on its button, and upLoadWithData sends the ids. One slot, send_, carries the upload, and
 * uploaded decides whether the form may be sent again or closes.
 */
#include "activity/UpLoadVC.h"

#include "activity/WorkChoice.h"
#include "activity/WorkFormRow.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "widgets/BorderBtn.h"

#include <algorithm>

namespace hs {

using platform::Rect;

namespace {

// The controls take rows 0 to 8, starting 10 down, so a little under two rows stay free below the
// file row.
constexpr double kUploadFormHeight = 11 * WorkFormRow::kHeight;
// The text fields' own distance of their text from their border.
constexpr double kFileNameInset = 7;

// The words for the log: a transport failure carries its text in netError, other failures in desc.
// The upload alert shows the fixed kUploadFailed instead.
std::string upLoadErrorText(const CallError& error)
{
    return error.isTransport() ? error.netError.localizedDescription() : error.desc;
}

} // namespace

UpLoadVC::UpLoadVC()
{
    setTitle(kTitle);
}

UpLoadVC::~UpLoadVC() = default;

// "a?id=AB12&ext=JPG" gives "AB12": "id=" is at 2, the name starts at 5 and "&ext" is at 9. If
// either mark is missing, the text after the last slash is used, so "x/photo.JPG" gives
// "photo.JPG"; with no slash the whole text comes back.
std::string UpLoadVC::itemName(const std::string& referenceURL)
{
    const auto id = referenceURL.find("id=");
    if (id != std::string::npos) {
        const auto start = id + 3;
        const auto end = referenceURL.find("&ext", start);
        if (end != std::string::npos)
            return referenceURL.substr(start, end - start);
    }
    const auto slash = referenceURL.find_last_of('/');
    return slash == std::string::npos ? referenceURL : referenceURL.substr(slash + 1);
}

// Adds a caption and, in the space the caption leaves, a choice button. The title is set and laid
// out before awakeFromNib runs and is cleared only after it, so keep these calls in this order.
std::shared_ptr<BorderBtn> UpLoadVC::choiceButton(double top, const std::string& caption, const std::string& title)
{
    auto button = std::make_shared<BorderBtn>(WorkFormRow::addCaption(*contentView_, top, caption));
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->layoutIfNeeded();
    button->awakeFromNib();
    button->setTitle(""); // the choice shows in the button's own label
    contentView_->addSubview(button);
    return button;
}

void UpLoadVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    hiddenTabbar();
    setTitle(kTitle);
    view()->setBackgroundColor(platform::Color::white());

    uploadButton_ = std::make_shared<platform::Button>(Rect(0, 0, 40, 30), platform::ButtonType::Custom);
    uploadButton_->setImage(platform::Image::named(kUploadImage));
    uploadButton_->setAccessibilityIdentifier("upload-send");
    uploadButton_->addTarget(this, &UpLoadVC::upload, platform::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(uploadButton_));

    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, viewWidth, viewHeight));
    // At least the page's height, so that a touch anywhere beside the controls lands on the form.
    contentView_ = std::make_shared<platform::View>(
        Rect(0, 0, viewWidth, std::max<double>(kUploadFormHeight, viewHeight)));
    scrollView_->addSubview(contentView_);
    // The scrollable area equals the form's frame. On a page taller than the eleven rows it is
    // just the page, so there is nothing to scroll to.
    scrollView_->setContentSize(contentView_->frame().size);
    view()->addSubview(scrollView_);

    // Behind the controls: a touch on the form between them closes the keyboard.
    auto background = std::make_shared<platform::Control>(contentView_->bounds());
    background->setAccessibilityIdentifier("upload-form");
    background->addTarget(this, &UpLoadVC::closeKeyBoard, platform::ControlEvent::TouchUpInside);
    // Has to be added before the fields and buttons: views added later lie above it and get their
    // touches first. Added last, it would cover them and take every tap.
    contentView_->addSubview(background);

    const double row = WorkFormRow::kHeight;
    huoBtn_ = choiceButton(10, "活动：", "请选择活动");
    // The activity's start and end with their seconds take two lines of the row.
    timeLabel_ = std::make_shared<platform::Label>(
        Rect(10 + WorkFormRow::kCaptionWidth, 8 + row, viewWidth - 20 - WorkFormRow::kCaptionWidth, row - 4));
    timeLabel_->setFont(platform::Font::systemFont(12));
    timeLabel_->setNumberOfLines(2);
    timeLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
    timeLabel_->setTextColor(platform::Color::redColor());
    contentView_->addSubview(timeLabel_);
    zpTypeBtn_ = choiceButton(10 + 2 * row, "作品类型：", "请选择作品类型");
    placeBtn_ = choiceButton(10 + 3 * row, "地市：", "请选择地市");
    // Held weakly because the screen owns the fields; a strong pointer back would keep both alive.
    // It needs the screen to be owned by a shared pointer already, which is why this can't move to
    // the constructor.
    const auto delegate = std::weak_ptr<platform::TextFieldDelegate>(sharedAs<UpLoadVC>());
    scrollTF_ = WorkFormRow::addField(*contentView_, 10 + 4 * row, "学校：", "请输入学校名称", delegate);
    classTF_ = WorkFormRow::addField(*contentView_, 10 + 5 * row, "班级：", "请输入班级名称", delegate);
    nameTF_ = WorkFormRow::addField(*contentView_, 10 + 6 * row, "姓名：", "请输入学生姓名", delegate);
    workTF_ = WorkFormRow::addField(*contentView_, 10 + 7 * row, "作品名称：", "请输入作品名称", delegate);
    scrollTF_->setAccessibilityIdentifier("upload-school");
    classTF_->setAccessibilityIdentifier("upload-class");
    nameTF_->setAccessibilityIdentifier("upload-name");
    workTF_->setAccessibilityIdentifier("upload-work");
    const Rect fileRow = WorkFormRow::addCaption(*contentView_, 10 + 8 * row, "文件：");
    // The picked item's name sits inside its bordered box, off the border as
    // the fields' texts are.
    auto fileBox = std::make_shared<platform::View>(Rect(fileRow.x(), fileRow.y(), fileRow.width() - 86, fileRow.height()));
    fileBox->layer().borderWidth = 0.5;
    fileBox->layer().borderColor = platform::Color::lightGray();
    fileBox->layer().cornerRadius = 2;
    contentView_->addSubview(fileBox);
    // Placed in the box's own coordinates: 7 in from the left, and 14 narrower than the box so
    // that the right side keeps the same distance.
    filePathLabel_ = std::make_shared<platform::Label>(Rect(kFileNameInset, 0, fileBox->bounds().width() - 2 * kFileNameInset, fileRow.height()));
    filePathLabel_->setFont(platform::Font::systemFont(13));
    filePathLabel_->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    fileBox->addSubview(filePathLabel_);
    // 80 wide at the right end of the row. The box before it was cut by 86, which leaves a gap of
    // 6.
    fileButton_ = std::make_shared<platform::Button>(Rect(fileRow.maxX() - 80, fileRow.y(), 80, fileRow.height()));
    fileButton_->setTitle(kChooseFileTitle);
    fileButton_->titleLabel()->setFont(platform::Font::systemFont(14));
    fileButton_->setTitleColor(platform::Color::white());
    fileButton_->setBackgroundColor(ColorHelper::colorWithHex(0x3FA9F5));
    fileButton_->layer().cornerRadius = 3;
    fileButton_->addTarget(this, &UpLoadVC::selectFile, platform::ControlEvent::TouchUpInside);
    contentView_->addSubview(fileButton_);

    huoBtn_->addTarget(this, &UpLoadVC::huoDongTypeBtnDown, platform::ControlEvent::TouchUpInside);
    zpTypeBtn_->addTarget(this, &UpLoadVC::zuoPingTypeBtnDown, platform::ControlEvent::TouchUpInside);
    placeBtn_->addTarget(this, &UpLoadVC::selectPlace, platform::ControlEvent::TouchUpInside);

    observe(WorkChoice::kActivityNotification, &UpLoadVC::huodongChanged);
    observe(WorkChoice::kWorkTypeNotification, &UpLoadVC::zuopingTypeChanged);
    observe(WorkChoice::kPlaceNotification, &UpLoadVC::placeChanged);
    observe(platform::Keyboard::kWillShowNotification, &UpLoadVC::keyboardShow);
    observe(platform::Keyboard::kWillHideNotification, &UpLoadVC::keyboardHide);
    // Comes last because the answers write into the choice buttons and the time label, which must
    // exist by then.
    loadNetWork();
}

void UpLoadVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // The style belongs to the whole application, so it is set at each appearance and not once at
    // load.
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

// Starts three independent requests, so the lists may arrive in any order and one failing doesn't
// hold up the others. A failed call or an empty list leaves that button's text and id as they
// were. A list that does arrive replaces the old one and moves the choice back to its first entry.
void UpLoadVC::loadNetWork()
{
    acts_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getAllActs(done); },
        [this](ServiceResult<ActsList_sq> result) {
            if (!result)
                return platform::Log::line(upLoadErrorText(result.error()));
            huodongArray_ = std::move(result.value().actsList);
            if (!huodongArray_.empty())
                chooseActivity(huodongArray_.front());
        });
    types_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getworktypes(done); },
        [this](ServiceResult<ActtypesList_sq> result) {
            if (!result)
                return platform::Log::line(upLoadErrorText(result.error()));
            zuipingTypeArray_ = std::move(result.value().actTypesList);
            if (!zuipingTypeArray_.empty()) {
                zpTypeBtn_->setTitleText(zuipingTypeArray_.front().m_strTypeName.text());
                zuopingTypeId_ = zuipingTypeArray_.front().m_strTypeId;
            }
        });
    cities_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getactcities(done); },
        [this](ServiceResult<ActCitiesList_sq> result) {
            if (!result)
                return platform::Log::line("error=" + upLoadErrorText(result.error()));
            placeArray_ = std::move(result.value().cityList);
            if (!placeArray_.empty()) {
                placeBtn_->setTitleText(placeArray_.front().m_strCityName.text());
                cityId_ = placeArray_.front().m_strCityId;
            }
        });
}

// Button text, id and time line change together, so that the activity on screen is the one sent.
// Both the first load and a choice on the sheet come through here.
void UpLoadVC::chooseActivity(const ActsInfo_sq& act)
{
    huoBtn_->setTitleText(act.m_strActName.text());
    eventTypeId_ = act.m_strActId;
    timeLabel_->setText("*活动时间：" + act.m_strStartTime.description() + "-" + act.m_strEndTime.description());
}

// The names go to the sheet in list order, so the row it answers is an index into huodongArray_.
// The button's present text tells the sheet what is chosen now.
void UpLoadVC::huoDongTypeBtnDown()
{
    WorkChoice::showSharedSheet(WorkChoice::kActivityTitle, WorkChoice::names(huodongArray_),
        huoBtn_->textLabel()->text(), weak_from_this(), WorkChoice::kActivityNotification, *view());
}

void UpLoadVC::zuoPingTypeBtnDown()
{
    WorkChoice::showSharedSheet(WorkChoice::kWorkTypeTitle, WorkChoice::names(zuipingTypeArray_),
        zpTypeBtn_->textLabel()->text(), weak_from_this(), WorkChoice::kWorkTypeNotification, *view());
}

void UpLoadVC::selectPlace()
{
    WorkChoice::showSharedSheet(WorkChoice::kPlaceTitle, WorkChoice::names(placeArray_),
        placeBtn_->textLabel()->text(), weak_from_this(), WorkChoice::kPlaceNotification, *view());
}

// Only a row inside the list is used: with three activities, "2" picks the last and "3" changes
// nothing.
void UpLoadVC::huodongChanged(const platform::Notification& notification)
{
    if (const auto row = WorkChoice::row(notification, huodongArray_.size()))
        chooseActivity(huodongArray_[*row]);
}

// The text and the id must come from the same row, since the user sees one and the server gets the
// other.
void UpLoadVC::zuopingTypeChanged(const platform::Notification& notification)
{
    if (const auto row = WorkChoice::row(notification, zuipingTypeArray_.size())) {
        zpTypeBtn_->setTitleText(zuipingTypeArray_[*row].m_strTypeName.text());
        zuopingTypeId_ = zuipingTypeArray_[*row].m_strTypeId;
    }
}

void UpLoadVC::placeChanged(const platform::Notification& notification)
{
    if (const auto row = WorkChoice::row(notification, placeArray_.size())) {
        placeBtn_->setTitleText(placeArray_[*row].m_strCityName.text());
        cityId_ = placeArray_[*row].m_strCityId;
    }
}

// Asks the window, not each field, so it needn't know which one is being edited. A view that is in
// no window has nothing to close.
void UpLoadVC::closeKeyBoard()
{
    if (auto* window = view()->window())
        window->endEditing(true);
}

// The lift is told here which field is edited and what scrolls it, since keyboardShow hands on
// only the page and the notification. Returning true lets the editing start.
bool UpLoadVC::textFieldShouldBeginEditing(platform::TextField& field)
{
    lift_.fieldWillEdit(field, *scrollView_);
    lift_.keyboardStaysUp(*view());
    return true;
}

// The return key closes the keyboard; it doesn't move on to the next field.
bool UpLoadVC::textFieldShouldReturn(platform::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void UpLoadVC::keyboardShow(const platform::Notification& notification)
{
    lift_.keyboardShow(*view(), notification);
}

void UpLoadVC::keyboardHide(const platform::Notification& notification)
{
    lift_.keyboardHide(*view(), notification);
}

void UpLoadVC::selectFile()
{
    showImageChoicePhotoLibrary();
}

void UpLoadVC::showImageChoicePhotoLibrary()
{
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(platform::ImagePickerSourceType::PhotoLibrary);
    picker->setMediaTypes({platform::PickedMedia::kImage, platform::PickedMedia::kMovie});
    picker->setDelegate(sharedAs<UpLoadVC>());
    presentViewController(picker, true);
}

// take answers with a text when there is something to tell the user, and an empty one otherwise.
// The label goes by what file_ holds afterwards, so it is cleared when no file is held. The picker
// closes in either case.
void UpLoadVC::didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media)
{
    if (const std::string problem = file_.take(media); !problem.empty())
        showToast(problem);
    filePathLabel_->setText(hasFile() ? itemName(media.referenceURL) : "");
    picker.dismissViewController(true);
}

void UpLoadVC::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void UpLoadVC::upload()
{
    upLoadWithData(file_);
}

// All the checks come before the button is disabled, so an early return leaves the form ready for
// another try.
void UpLoadVC::upLoadWithData(const PickedWorkFile& data)
{
    if (send_.isBusy())
        return;
    UserWorkInfo info;
    info.m_strEventId = eventTypeId_;
    info.m_strWorkType = zuopingTypeId_;
    info.m_strWorkCity = cityId_;
    info.m_strWorkSchool = scrollTF_->text();
    info.m_strWorkClass = classTF_->text();
    info.m_strUserName = nameTF_->text();
    info.m_strWorkName = workTF_->text();
    // The order here is the order of the toasts, and the first empty field ends the attempt: with
    // class and name both empty, only kNeedClass shows. The pointers refer to info, which outlives
    // the loop.
    const std::pair<const std::string*, const char*> checks[] = {{&info.m_strWorkSchool, kNeedSchool},
        {&info.m_strWorkClass, kNeedClass}, {&info.m_strUserName, kNeedName}, {&info.m_strWorkName, kNeedWork}};
    for (const auto& [text, toast] : checks) {
        if (text->empty())
            return showToast(toast);
    }
    if (data.empty())
        return showToast(kNeedFile);
    // Preparing the file can fail too; the reason then comes back in problem and nothing is sent.
    std::string problem;
    auto upload = data.upload(problem);
    if (!problem.empty())
        return showToast(problem);
    // The file's kind (picture or film) names the part's type and file name.
    info.m_strMimeType = data.mimeType();
    info.m_strWorkFile = data.fileName();
    setUploadEnabled(false);
    // The request lambda borrows the local info and moves upload away, so it can serve one call
    // only, made before this method returns.
    send_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().uploadWorkWithWorkInfo(info, std::move(upload), done);
        },
        [this](ServiceResult<HuoDongUsual_sq> result) { uploaded(result); });
    // If no call is running once start returns, the button must not stay disabled.
    if (!send_.isBusy())
        setUploadEnabled(true);
}

void UpLoadVC::setUploadEnabled(bool enabled)
{
    uploadButton_->setEnabled(enabled);
    // A picture has no disabled look of its own: a resting button is dimmed.
    uploadButton_->setAlpha(enabled ? 1.0 : 0.5);
}

// Three outcomes: the call failed, the service answered with a status other than 1, or it took the
// work. The first two enable the button again before their alert; the second shows the service's
// own description.
void UpLoadVC::uploaded(const ServiceResult<HuoDongUsual_sq>& result)
{
    if (!result) {
        platform::Log::line("error=" + upLoadErrorText(result.error()));
        // The form stays filled: the same button sends it again.
        setUploadEnabled(true);
        showAlert(kUploadFailed);
        return;
    }
    if (result.value().responseStatus != 1) {
        setUploadEnabled(true);
        showAlert(result.value().m_strDesc.text());
        return;
    }
    // The button isn't enabled here, so a tap during the second before the form closes doesn't
    // send the work twice.
    showToast(kUploaded);
    afterDelay(kCloseDelay, [this] { onBack(); });
}

} // namespace hs
