/*
 * Shows one resource's details and lets the user download its file or open it. viewDidLoad()
 * builds empty labels and starts the request; show() fills them, moves the blocks to suit the
 * introduction's length, and picks the bar button by whether the file is on disk. Until show() has
 * stored resourcedetail_, localPath() has no answer, and startDown() and open() do nothing.
 * fileName() links the two halves: the same name is given to the download and looked for on disk.
 */
#include "resources/ResoureDetailViewController.h"

#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

// The order is shared with the `facts` array in show(): index 3 is the view count in both. A new
// fact needs an entry in both arrays and a place in facts_.
const char* const kResourceFactCaptions[]
    = {"年级：", "教材版本：", "科目：", "浏览次数：", "下载次数：", "上传时间：", "资源大小："};
constexpr double kResourceFactHeight = 26;

std::shared_ptr<Label> resourceDetailLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

} // namespace

ResoureDetailViewController::ResoureDetailViewController(std::string rscid) : rscid_(std::move(rscid))
{
    setTitle(kTitle);
}

ResoureDetailViewController::~ResoureDetailViewController() = default;

void ResoureDetailViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color(0.95, 0.95, 0.95, 1));
    const double width = view()->bounds().width();
    const Color dark(0.2, 0.2, 0.2, 1);
    const Color grey(0.45, 0.45, 0.45, 1);

    name_ = resourceDetailLabel(Rect(12, 10, width - 24, 44), 17, dark);
    name_->setFont(Font::boldSystemFont(17));
    name_->setNumberOfLines(2);
    view()->addSubview(name_);

    resourceIntroView_ = std::make_shared<View>(Rect(10, 60, width - 20, kIntroCaptionHeight + 2));
    // The band behind the text ends in the card's rounded corners.
    resourceIntroView_->layer().cornerRadius = 4;
    resourceIntroView_->setClipsToBounds(true);
    // The block's white card, and a faint band behind the introduction's text.
    resourceIntroBg_ = std::make_shared<ImageView>(Rect(0, 0, width - 20, kIntroCaptionHeight));
    resourceIntroBg_->setBackgroundColor(Color::white());
    resourceIntroBg_->layer().cornerRadius = 4;
    resourceIntroContentBg_ = std::make_shared<ImageView>(Rect(84, 0, width - 20 - 84, kIntroCaptionHeight));
    resourceIntroContentBg_->setBackgroundColor(Color(0.98, 0.98, 0.98, 1));
    resourceIntroLabel_ = resourceDetailLabel(Rect(8, 0, 80, kIntroCaptionHeight), 14, dark);
    resourceIntroLabel_->setText(kIntroCaption);
    desc_ = resourceDetailLabel(Rect(88, 0, width - 20 - 96, kIntroCaptionHeight), 14, grey);
    desc_->setNumberOfLines(0);
    desc_->setLineBreakMode(LineBreakMode::WordWrap);
    // Added from back to front: the card, the band, then the two labels, which the backgrounds
    // would otherwise cover.
    for (const View::Ptr& part : {View::Ptr(resourceIntroBg_), View::Ptr(resourceIntroContentBg_),
             View::Ptr(resourceIntroLabel_), View::Ptr(desc_)})
        resourceIntroView_->addSubview(part);
    view()->addSubview(resourceIntroView_);

    // Seven rows of 26 plus 8 make 190. The rows start 4 down, so the last runs from 160 to 186
    // and leaves 4 below it.
    const double factsHeight = kResourceFactHeight * std::size(kResourceFactCaptions) + 8;
    otherInfoView_
        = std::make_shared<View>(Rect(10, resourceIntroView_->frame().maxY(), width - 20, factsHeight));
    otherInfoView_->setBackgroundColor(Color::white());
    otherInfoView_->layer().cornerRadius = 4;
    for (size_t i = 0; i < std::size(kResourceFactCaptions); ++i) {
        const double y = 4 + kResourceFactHeight * static_cast<double>(i);
        auto caption = resourceDetailLabel(Rect(8, y, 80, kResourceFactHeight), 14, dark);
        caption->setText(kResourceFactCaptions[i]);
        facts_[i] = resourceDetailLabel(Rect(88, y, width - 20 - 96, kResourceFactHeight), 14, grey);
        otherInfoView_->addSubview(caption);
        otherInfoView_->addSubview(facts_[i]);
    }
    view()->addSubview(otherInfoView_);
    // Comes last, since show() writes into the labels and frames made above.
    loadDetail();
}

void ResoureDetailViewController::loadDetail()
{
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    const int resId = static_cast<int>(textIntValue(rscid_));
    detail_.start([&](auto done) { return CommunityClient::sharedClient().getResourceDetail(resId, done); },
        [this](ServiceResult<std::optional<ResourceObj>> result) {
            if (hud_)
                hud_->hide(true);
            hud_.reset();
            // A request that succeeds without a resource counts as a failure too; show() is
            // skipped, and with it the choice of a bar button.
            if (!result.ok() || !result.value()) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            show(*result.value());
        });
}

void ResoureDetailViewController::show(const ResourceObj& resource)
{
    name_->setText(resource.res_name);
    desc_->setText(resource.res_info);
    adjustView(resource.res_info);
    const std::string facts[]
        = {resource.grade, resource.version, resource.subject, std::to_string(resource.view_count),
            std::to_string(resource.down_count), resource.upload_time, resource.res_size};
    for (size_t i = 0; i < std::size(facts); ++i)
        facts_[i]->setText(facts[i]);
    // Stored before localPath() is called, which reads it; the other way round, a file already on
    // disk would get the download button on the first load.
    resourcedetail_ = resource;
    const auto path = localPath();
    setButton(path && FileSystem::exists(*path));
}

// On a view 320 wide the label is 204 wide and the text is measured at 188; a measured height of
// 51 becomes 61.
double ResoureDetailViewController::heightForLabel(const Label& label, const std::string& text)
{
    // Measured a little narrower than the label, so a wrapped line never falls short.
    return TextMeasure::measure(text, label.font(), label.frame().width() - 16).height + 10;
}

// A short or empty text never shrinks the block below the caption's height. With 120 for the text,
// the block becomes 122 high; from y 60 it ends at 182, which is where the facts then start.
void ResoureDetailViewController::adjustView(const std::string& text)
{
    const double height = std::max(heightForLabel(*desc_, text), kIntroCaptionHeight);
    for (const View::Ptr& part : {View::Ptr(desc_), View::Ptr(resourceIntroLabel_), View::Ptr(resourceIntroBg_),
             View::Ptr(resourceIntroContentBg_)}) {
        const Rect frame = part->frame();
        part->setFrame(Rect(frame.x(), frame.y(), frame.width(), height));
    }
    const Rect intro = resourceIntroView_->frame();
    resourceIntroView_->setFrame(Rect(intro.x(), intro.y(), intro.width(), height + 2));
    // The other facts follow at the introduction's bottom edge, however long it grew.
    const Rect other = otherInfoView_->frame();
    otherInfoView_->setFrame(
        Rect(other.x(), resourceIntroView_->frame().maxY(), other.width(), other.height()));
}

// Makes a new button at each call instead of changing the old one, so it carries a single action:
// open() or download(), never both.
void ResoureDetailViewController::setButton(bool downloaded)
{
    download_btn_ = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    download_btn_->setImage(Image::named(downloaded ? kOpenImage : kDownloadImage), ControlState::Normal);
    download_btn_->setAccessibilityIdentifier(downloaded ? "open" : "download");
    if (downloaded)
        download_btn_->addTarget(this, &ResoureDetailViewController::open, ControlEvent::TouchUpInside);
    else
        download_btn_->addTarget(this, &ResoureDetailViewController::download, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(download_btn_));
}

// The id in front keeps apart resources with the same name: ids 12 and 15, both "Maths" with a
// .pdf address, become "12_Maths.pdf" and "15_Maths.pdf".
std::string ResoureDetailViewController::fileName(const ResourceObj& resource)
{
    return std::to_string(resource.res_id) + "_" + documentName(resource);
}

// Joins the resource's name to the extension found in its address: "Maths" with "a/b.pdf?x=1"
// gives "Maths.pdf".
std::string ResoureDetailViewController::documentName(const ResourceObj& resource)
{
    std::string path = resource.res_url.substr(0, resource.res_url.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    // Cut to the last segment before looking for a dot, so "v1.2/file" yields no extension rather
    // than ".2/file".
    const std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = segment.rfind('.');
    // No dot, or a dot as the last character, gives no extension: "file." adds nothing to the
    // name.
    const std::string extension
        = dot == std::string::npos || dot + 1 == segment.size() ? "" : segment.substr(dot);
    return resource.res_name + extension;
}

std::optional<std::string> ResoureDetailViewController::localPath() const
{
    if (!resourcedetail_)
        return std::nullopt;
    return DownloadFolder::targetPath(fileName(*resourcedetail_));
}

void ResoureDetailViewController::download()
{
    startDown();
}

void ResoureDetailViewController::startDown()
{
    if (!resourcedetail_)
        return;
    // The sheet gets this screen as its delegate, and shared_from_this() needs the screen to be
    // owned by a shared_ptr already.
    auto sheet = std::make_shared<DownloadView>(kSheetTitle, resourcedetail_->res_url,
        fileName(*resourcedetail_), std::dynamic_pointer_cast<DownloadViewDelegate>(shared_from_this()));
    sheet->setDisplayName(resourcedetail_->res_name);
    sheet->setDismissesOnTapOutside(dismissOnBackTap());
    sheet->showInViewController(*this);
}

void ResoureDetailViewController::downloadViewCompleted(DownloadView&)
{
    // Swaps the download button for the open one without looking at the disk again; open() makes
    // that check itself.
    setButton(true);
}

void ResoureDetailViewController::open()
{
    const auto path = localPath();
    // The file may have gone since the button was set, so it is looked for again. A path also
    // proves that resourcedetail_ is set, which the documentName() call below relies on.
    if (!path || !FileSystem::exists(*path))
        return;
    // The preview has its own bar with its "完成" button.
    auto preview = std::make_shared<DocumentPreviewController>(*path);
    preview->setDocumentName(documentName(*resourcedetail_));
    presentViewController(preview, true);
}

} // namespace hs
