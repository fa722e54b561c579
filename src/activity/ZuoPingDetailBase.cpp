/*
 * Builds a work's detail screen and fills it from one request. viewDidLoad creates the picture,
 * the labels and the preview button, puts up the spinner and then starts the request; an accepted
 * reply goes to configVCWithWorkInfo, which stores the detail, fills the views and takes the
 * spinner down. doPreView later reads the stored detail for the address it opens. Subclasses
 * supply the title and may add a button, both asked for during viewDidLoad.
 */
#include "activity/ZuoPingDetailBase.h"

#include "activity/ShowZuoPingContentVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/ScrollView.h"

namespace hs {

using platform::Rect;

namespace {

// The picture ends at 12 + 150 = 162, so the rows start 14 below it. Eight rows of 26 end at 384,
// the buttons take 392 to 426, and the box of 440 leaves 14 beneath. A new row needs a taller box.
constexpr double kDetailBoxHeight = 440;
constexpr double kDetailRowHeight = 26;
constexpr double kDetailRowsTop = 176;

// Read by the same index as labels_, so the order must follow the Field enum. A field added there
// without a caption here leaves a null pointer in the array.
constexpr std::array<const char*, ZuoPingDetailBase::kFieldCount> kDetailCaptions
    = {"作品名称：", "所属活动：", "地市：", "学校：", "班级：", "作者：", "票数：", "排名："};

void detailSetText(platform::Label& label, const HuoDongValue& value)
{
    if (value.isNull())
        return; // a null keeps the designed text
    label.setText(value.text());
}

// Unlike the overload for HuoDongValue, a missing value empties the label, so the designed text
// goes.
void detailSetText(platform::Label& label, const std::optional<std::string>& value)
{
    label.setText(value.value_or(""));
}

} // namespace

ZuoPingDetailBase::ZuoPingDetailBase(WorkInfo_sq info)
    : info_(std::move(info))
{
}

ZuoPingDetailBase::~ZuoPingDetailBase() = default;

std::shared_ptr<platform::Button> ZuoPingDetailBase::makeBoxButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(platform::Color::white());
    button->setBackgroundColor(ColorHelper::colorWithHex(0x3FA9F5));
    button->layer().cornerRadius = 4;
    return button;
}

void ZuoPingDetailBase::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(screenTitle());
    view()->setBackgroundColor(ColorHelper::colorWithHex(0xF2F2F2));
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, viewWidth, viewHeight));
    view()->addSubview(scrollView_);

    const double width = viewWidth - 20;
    contentView_ = std::make_shared<platform::View>(Rect(10, 10, width, kDetailBoxHeight));
    contentView_->setBackgroundColor(platform::Color::white());
    contentView_->layer().borderWidth = 1;
    contentView_->layer().borderColor = platform::Color::lightGray();
    iconIV_ = std::make_shared<platform::ImageView>(Rect((width - 200) / 2, 12, 200, 150));
    // The whole work, fitted: never stretched out of its proportions.
    iconIV_->setContentMode(platform::ContentMode::ScaleAspectFit);
    iconIV_->setImage(platform::Image::named("app_stub_image.png"));
    contentView_->addSubview(iconIV_);
    for (size_t i = 0; i < labels_.size(); ++i) {
        const double top = kDetailRowsTop + kDetailRowHeight * static_cast<double>(i);
        auto caption = std::make_shared<platform::Label>(Rect(12, top, 84, kDetailRowHeight));
        caption->setFont(platform::Font::systemFont(14));
        caption->setTextColor(platform::Color::gray());
        caption->setText(kDetailCaptions[i]);
        auto value = std::make_shared<platform::Label>(Rect(96, top, width - 108, kDetailRowHeight));
        value->setFont(platform::Font::systemFont(14));
        value->setText(kDesignedText);
        contentView_->addSubview(caption);
        contentView_->addSubview(value);
        labels_[i] = std::move(value);
    }
    const double buttonsTop = kDetailRowsTop + kDetailRowHeight * static_cast<double>(kFieldCount) + 8;
    previewButton_ = makeBoxButton(Rect(12, buttonsTop, (width - 36) / 2, 34), kPreviewTitle);
    previewButton_->addTarget(this, &ZuoPingDetailBase::doPreView, platform::ControlEvent::TouchUpInside);
    contentView_->addSubview(previewButton_);
    // The hook gets the preview's own top, so the free room is the right half: in a view 320 wide
    // the box is 300, the preview spans 12 to 144, and a button of the same width fits from 156 to
    // 288.
    addButtons(*contentView_, buttonsTop);

    // The spinner is made before the request starts, because the reply hides it through loading_.
    // It is added to the view, not the scroll view; the scroll view's origin is 0, 0, so the box's
    // frame fits it unchanged.
    loading_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
    loading_->setMode(platform::HudMode::Indeterminate);
    loading_->setRemoveFromSuperViewOnHide(true);
    loading_->setLabelText(kLoadingText);
    loading_->setFrame(contentView_->frame());

    detail_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getWorkDetailWithWorkId(info_.m_strWorkId, done); },
        [this](ServiceResult<WorkDetailInfo> result) {
            // A refused detail or a failed transfer leaves the spinner up.
            if (result && result.value().responseStatus == 1)
                configVCWithWorkInfo(result.value());
        });

    scrollView_->addSubview(contentView_);
    scrollView_->setContentSize(platform::Size(viewWidth, kDetailBoxHeight + 20));
}

platform::ImagePtr ZuoPingDetailBase::image() const
{
    return iconIV_ ? iconIV_->image() : nullptr;
}

// Needs the views from viewDidLoad, since iconIV_ and the labels are used unchecked. A second call
// refills them but skips the spinner, as loading_ is reset after the first.
void ZuoPingDetailBase::configVCWithWorkInfo(const WorkDetailInfo& detail)
{
    detailInfo_ = detail;
    // Without file text the picture set in viewDidLoad stays.
    const HuoDongValue& file = detail.m_strWorkFile;
    if (file.hasText() && !file.text().empty())
        platform::RemoteImage::setImage(*iconIV_, file.text(), platform::Image::named(kDefaultImage));
    detailSetText(*labels_[kTitle], detail.m_strWorkTitle);
    detailSetText(*labels_[kActivity], detail.m_strActName);
    detailSetText(*labels_[kPlace], detail.m_strWorkCity);
    detailSetText(*labels_[kSchool], detail.m_strWorkSchool);
    detailSetText(*labels_[kClass], detail.m_strWorkClass);
    detailSetText(*labels_[kAuthor], detail.m_strWorkUser);
    detailSetText(*labels_[kVotes], detail.m_strWorkVotes);
    detailSetText(*labels_[kRank], detail.m_strWorkRank);
    if (loading_) {
        loading_->hide(true);
        loading_.reset();
    }
}

void ZuoPingDetailBase::doPreView()
{
    // The page is pushed even when no detail has arrived; the stored detail gives an address just
    // when its file has text.
    const std::string address
        = detailInfo_ && detailInfo_->m_strWorkFile.hasText() ? detailInfo_->m_strWorkFile.text() : "";
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<ShowZuoPingContentVC>(address), true);
}

} // namespace hs
