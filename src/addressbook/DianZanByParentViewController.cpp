/*
 * Shows a list of teachers with their like counts and lets the user like one. The base class
 * drives the list: startLoading() opens the header, requestPage() fetches and parses the records,
 * and `done` hands them back or leads to pageFailed(). cellForRecord() then draws a row and stores
 * its teacher on the like button. A tap goes to prise(), which sends the like and, once answered,
 * starts a new load, so counts are not changed locally. loadHud_ spans a load and must be hidden
 * on both the success and the failure path.
 */
#include "addressbook/DianZanByParentViewController.h"

#include "addressbook/ContactGroupViewController.h"

#include "clients/addressbook/PraiseNumberModel.h"
#include "clients/community/CommunityClient.h"
#include "clients/familyschool/SMSClinet.h"
#include "core/ServerConfig.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

// The teacher each like button stands for, kept on the button so that a reused
// row's button always likes the teacher it shows now.
class ParentLikeButton : public platform::Button {
public:
    ParentLikeButton() : platform::Button(platform::ButtonType::Custom) { }
    PraiseClassModel teacher;
};

std::shared_ptr<Label> parentLikesLabel(const Rect& frame, double size, const Color& color, int tag)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setTag(tag);
    return label;
}

} // namespace

DianZanByParentViewController::DianZanByParentViewController()
    : draw_(std::make_shared<DailyDrawHook>(kDrawMenuCode, kDrawDayKeyCode, DailyDrawHook::DayTest::AtLoad))
{
    setTitle(kTitle);
}

DianZanByParentViewController::~DianZanByParentViewController() = default;

void DianZanByParentViewController::viewDidLoad()
{
    // The base class goes first, because the table and the refresh header used below come from it.
    RecordListVC<PraiseClassModel>::viewDidLoad();
    setTitle(kTitle);
    const Rect bounds = view()->bounds();
    auto& table = *tableView();
    // The table gets a fixed frame that starts under the band; with autoresizing off, that frame
    // is not stretched when the parent view changes size.
    table.setAutoresizingMask(platform::Autoresizing::None);
    table.setFrame(Rect(0, kBandHeight, bounds.width(), bounds.height() - kBandHeight - 64));
    table.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    setExtraCellLineHidden(table);

    band_ = std::make_shared<platform::View>(Rect(0, 0, bounds.width(), kBandHeight));
    band_->setBackgroundColor(Color::white());
    auto rule = std::make_shared<Label>(band_->bounds());
    rule->setText(kRuleText);
    rule->setTextAlignment(platform::TextAlignment::Center);
    rule->setFont(Font::systemFont(16));
    rule->setTextColor(Color::redColor());
    band_->addSubview(rule);
    view()->addSubview(band_);

    // The header's own texts, with the time of the last refresh under them.
    setTextPull(kPullText);
    setTextRelease(kReleaseText);
    setTextLoading(kLoadingTextOfHeader);
    // Without a refresh header lastUpdatedLabel_ stays null, which is why requestPage() tests it
    // before use.
    if (const auto& header = refreshHeaderView()) {
        const double headerWidth = header->bounds().width();
        const double bottom = header->bounds().height();
        // Both labels are placed up from the header's bottom edge. The state text covers bottom -
        // 48 to bottom - 28 and the time bottom - 26 to bottom - 10, so they do not overlap
        // whatever the header's height.
        refreshLabel()->setFrame(Rect(0, bottom - 48, headerWidth, 20));
        refreshLabel()->setText(kPullText);
        lastUpdatedLabel_ = std::make_shared<Label>(Rect(0, bottom - 26, headerWidth, 16));
        lastUpdatedLabel_->setFont(Font::systemFont(12));
        lastUpdatedLabel_->setTextColor(Color::gray());
        lastUpdatedLabel_->setBackgroundColor(Color::clear());
        lastUpdatedLabel_->setTextAlignment(platform::TextAlignment::Center);
        header->addSubview(lastUpdatedLabel_);
    }

    // The draw's box stays in front of the band and the list.
    draw_->setUp(*this);
    // The pull-down header opens from code and runs the first load.
    startLoading();
}

void DianZanByParentViewController::setExtraCellLineHidden(platform::TableView& table)
{
    ContactGroupViewController::setExtraCellLineHidden(table);
}

void DianZanByParentViewController::viewWillAppear(bool animated)
{
    RecordListVC<PraiseClassModel>::viewWillAppear(animated);
    draw_->viewWillAppear();
}

// The page number is ignored: a load asks for the same list whichever page is wanted. The
// operation is returned to the base class, while the HUD stays up until the reply has been
// handled.
platform::HttpRequestOperation::Ptr DianZanByParentViewController::requestPage(int, PageDone done)
{
    // An earlier load's HUD is hidden first, since loadHud_ can keep track of one HUD only.
    if (loadHud_)
        loadHud_->hide(false);
    loadHud_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
    loadHud_->setLabelText(kLoadingText);
    return SMSClinet::sharedClient().getmypraisenum(
        "", false, [this, done = std::move(done)](ServiceResult<platform::Json> result) {
            // `done` runs only while this screen lives and still wants the list.
            if (!result)
                return done(result.error());
            // The time changes only after a successful reply, so after a failed refresh the label
            // still tells how old the shown list is.
            if (lastUpdatedLabel_) {
                const std::string now = platform::DateFormat::format(platform::WallClock::now(), "yyyy-MM-dd HH:mm");
                std::string line = kLastUpdatedFormat;
                // The format must contain "%@", whose two characters are replaced by the time.
                // Without it find() would return npos and replace() would throw std::out_of_range.
                lastUpdatedLabel_->setText(line.replace(line.find("%@"), 2, now));
            }
            // A reply that cannot be turned into a model counts as a success with an empty page,
            // so it leads to an empty list and not to the failure message.
            auto model = PraiseNumberModel::fromDict(result.value());
            done(model ? std::move(model->msglist) : Page{});
            hideLoading();
            tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
        });
}

void DianZanByParentViewController::hideLoading()
{
    if (loadHud_)
        loadHud_->hide(true);
    loadHud_.reset();
}

void DianZanByParentViewController::pageFailed(int, const CallError&)
{
    // The error branch of requestPage() leaves the HUD up, so it is taken down here, before the
    // message is shown.
    hideLoading();
    OverlayHudHelper::showMsg(kFailureText, *view());
}

platform::TableViewCell::Ptr DianZanByParentViewController::cellForRecord(
    platform::TableView& table, const PraiseClassModel& record, int)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    // Views on the right are placed from the screen's width. At a width of 320 the count runs from
    // x 200 to 300 and the like button from x 250 to 284.
    const double width = platform::Screen::mainScreen().bounds().width();
    if (!cell) {
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kReuseIdentifier);
        auto avatar = std::make_shared<platform::ImageView>(Rect(5, 5, 50, 50));
        avatar->setImage(platform::Image::named(kPlaceholderAvatar));
        avatar->setTag(kAvatarTag);
        cell->contentView()->addSubview(avatar);
        cell->contentView()->addSubview(parentLikesLabel(Rect(60, 5, 160, 30), 18, Color::black(), kNameTag));
        cell->contentView()->addSubview(parentLikesLabel(Rect(60, 25, 160, 40), 14, Color::gray(), kClassTag));
        // The button gets no frame here; it is set further down each time a row is filled.
        auto like = std::make_shared<ParentLikeButton>();
        like->setImage(platform::Image::named("praise_pre"));
        like->setTag(kLikeTag);
        like->addTarget(this, &DianZanByParentViewController::prise, platform::ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(like);
        auto count = parentLikesLabel(Rect(width - 120, 32, 100, 30), 14, Color::gray(), kCountTag);
        count->setTextAlignment(platform::TextAlignment::Right);
        cell->contentView()->addSubview(count);
    }
    platform::View& content = *cell->contentView();
    // From here on everything that depends on the record is set again, for new and reused cells
    // alike. A field left out would keep the value of the teacher shown before.
    auto* avatar = dynamic_cast<platform::ImageView*>(content.viewWithTag(kAvatarTag));
    const auto placeholder = platform::Image::named(kPlaceholderAvatar);
    const auto communityId = CommunityClient::sharedClient().getCommunityWithId(record.teacherid);
    // A missing id and an empty one are treated the same, because an empty id would produce the
    // address "/avatar//big". With id "42" the path is "/avatar/42/big".
    if (communityId && !communityId->empty()) {
        const std::string url
            = ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + *communityId + "/big";
        platform::RemoteImage::setImage(*avatar, url, placeholder, platform::RemoteImageLoader::RetryFailed);
    } else {
        // A reused row must not keep, or later receive, another teacher's picture.
        platform::RemoteImage::cancel(*avatar);
        avatar->setImage(placeholder);
    }
    dynamic_cast<Label*>(content.viewWithTag(kNameTag))->setText(record.teachername);
    dynamic_cast<Label*>(content.viewWithTag(kClassTag))->setText(record.classname);
    // The count is inserted as the text the record holds, with no number parsing: "12" gives "点赞数
    // (12)".
    dynamic_cast<Label*>(content.viewWithTag(kCountTag))->setText("点赞数 (" + record.praisenum + ")");
    auto* like = dynamic_cast<ParentLikeButton*>(content.viewWithTag(kLikeTag));
    // Clear of the count below it.
    like->setFrame(Rect(width - 70, 2, 34, 34));
    // The record is copied into the button, so a tap does not depend on the row's position or on
    // the list still holding that record.
    like->teacher = record;
    // The teacher's id makes the identifier differ between rows: id "7" gives "like-7".
    like->setAccessibilityIdentifier("like-" + record.teacherid);
    return cell;
}

bool DianZanByParentViewController::isLiking() const
{
    // Slots stay in likes_ after their request has ended, so an entry alone does not mean a
    // running like; its state has to be asked.
    for (const auto& [teacher, slot] : likes_)
        if (slot->isBusy())
            return true;
    return false;
}

void DianZanByParentViewController::prise(platform::Control& button)
{
    auto* like = dynamic_cast<ParentLikeButton*>(&button);
    if (!like)
        return;
    // The id is copied out of the button, whose teacher may change when its row is reused.
    const std::string teacherId = like->teacher.teacherid;
    // Each teacher has a separate slot. A second tap for the same teacher is refused while the
    // first like is running, but likes for other teachers can run beside it. operator[] creates a
    // null pointer for a new id, so the slot is made on the first like.
    auto& slot = likes_[teacherId];
    if (!slot)
        slot = std::make_unique<RequestSlot>(RequestSlot::Policy::RefuseWhileBusy);
    // The first lambda borrows the local teacherId by reference, so it has to run before prise()
    // returns. The reply lambda captures only `this` and does not need the id.
    slot->start([&](auto done) { SMSClinet::sharedClient().praise(teacherId, done); },
        [this](ServiceResult<platform::Json> result) {
            // After a failed like the list is not loaded again; the user just gets the message and
            // the old counts stay.
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *view());
            // Whatever the service said, the counts are its own: load them again.
            startLoading();
            OverlayHudHelper::showMsg(platform::jsonText(result.value(), "desc"), *view());
        });
}

} // namespace hs
