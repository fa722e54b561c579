/*
 * Shows one moment as a card with title, masked author, activity and praise line, and keeps its
 * comments in a panel that slides up over the card. viewDidLoad builds both and starts
 * loadNetWork, which asks for detail, comments and praises separately, so each part fills in as
 * its own answer comes. One flag, flipped by the panel's header button, decides the panel's place,
 * the title and whether the input bar shows. A praise or comment the service accepts runs
 * loadNetWork again instead of being added to the screen locally.
 */
#include "activity/JCSJDetailVC.h"

#include "activity/JCSJDetaiCell.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "core/SentText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace hs {

using platform::Rect;

namespace {

constexpr double kMomentCardHeight = 220;
constexpr double kMomentBarHeight = 55;
// What stays in view of the lowered panel: the 40-point header button and 12 points of the table
// below it.
constexpr double kMomentPanelTab = 52;

// Adds a caption and its value side by side and returns only the value label, as the caption never
// changes. The value starts where the caption ends, at 82, and keeps a 12-point margin on the
// right: on a card 320 wide it is 226 wide and ends at 308.
std::shared_ptr<platform::Label> momentCardLabel(platform::View& card, double top, const std::string& caption)
{
    auto captionLabel = std::make_shared<platform::Label>(Rect(12, top, 70, 24));
    captionLabel->setFont(platform::Font::systemFont(14));
    captionLabel->setTextColor(platform::Color::gray());
    captionLabel->setText(caption);
    card.addSubview(captionLabel);
    auto value = std::make_shared<platform::Label>(Rect(82, top, card.frame().width() - 94, 24));
    value->setFont(platform::Font::systemFont(14));
    card.addSubview(value);
    return value;
}

} // namespace

JCSJDetailVC::JCSJDetailVC(MomentsInfo_sq momentsInfo)
    : momentsInfo_(std::move(momentsInfo))
{
    setTitle(kTitle);
}

JCSJDetailVC::~JCSJDetailVC() = default;

// Writes to the log only. A caller that wants the user to know of the failure has to show an alert
// itself, as commentAnswered does.
void JCSJDetailVC::logError(const CallError& error)
{
    platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
}

// Hides at most the first two UTF-16 units and keeps the rest: "ab" gives "*b", "abc" gives "**c",
// "abcd" gives "**cd". An empty or one-unit name comes back unchanged.
std::string JCSJDetailVC::maskedAuthor(const std::string& name)
{
    const auto length = platform::Utf16::length(name);
    if (length == 2)
        return "*" + platform::Utf16::substringFrom(name, 1);
    if (length > 2)
        return "**" + platform::Utf16::substringFrom(name, 2);
    return name;
}

// Joins names in the given order while they fit. When all fit, the last separator is cut off
// again: "A" and "B" build "A、B、" and give "A、B觉得很赞". The early return for an empty list also
// keeps that cut from running on an empty line.
std::string JCSJDetailVC::praiseLine(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    std::string line;
    size_t shown = 0;
    for (const auto& name : names) {
        // The separators already in the line count towards the limit, but not the one that would
        // follow this name. The first name that does not fit ends the loop, even if a shorter one
        // comes later.
        if (platform::Utf16::length(line) + platform::Utf16::length(name) > kPraiseLineLength)
            break;
        line += name + "、";
        ++shown;
    }
    // Everyone named: the names alone ("等0人", or a count below the names, would be false).
    if (shown == names.size())
        return line.substr(0, line.size() - std::string("、").size()) + "觉得很赞";
    // Nobody fits: how many in all.
    if (shown == 0)
        return std::to_string(names.size()) + "人觉得很赞";
    return line + "等" + std::to_string(names.size() - 1) + "人觉得很赞";
}

void JCSJDetailVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(ColorHelper::colorWithHex(0xF2F2F2));
    const double width = viewWidth;

    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, width, kMomentCardHeight + 20));
    contentView_ = std::make_shared<platform::View>(Rect(0, 0, width, kMomentCardHeight));
    contentView_->setBackgroundColor(platform::Color::white());
    contentView_->layer().borderWidth = 1;
    contentView_->layer().borderColor = platform::Color::lightGray();
    contentView_->layer().cornerRadius = 5;
    contentLabel_ = momentCardLabel(*contentView_, 14, "标题：");
    authorLabel_ = momentCardLabel(*contentView_, 44, "作者：");
    huodongNameLabel_ = momentCardLabel(*contentView_, 74, "活动：");
    dianZanNameLabel_ = std::make_shared<platform::Label>(Rect(12, 110, width - 24, 24));
    dianZanNameLabel_->setFont(platform::Font::systemFont(13));
    dianZanNameLabel_->setTextColor(ColorHelper::colorWithHex(0x3F6FA8));
    contentView_->addSubview(dianZanNameLabel_);
    dianZanButton_ = std::make_shared<platform::Button>(Rect(12, 150, 90, 34));
    dianZanButton_->setTitle("赞一下");
    dianZanButton_->setTitleColor(platform::Color::white());
    dianZanButton_->setBackgroundColor(ColorHelper::colorWithHex(0xE85340));
    dianZanButton_->layer().cornerRadius = 4;
    dianZanButton_->addTarget(this, &JCSJDetailVC::dianZanBtnDown, platform::ControlEvent::TouchUpInside);
    contentView_->addSubview(dianZanButton_);
    scrollView_->addSubview(contentView_);
    scrollView_->setContentSize(platform::Size(width, kMomentCardHeight));
    view()->addSubview(scrollView_);

    commentView_ = std::make_shared<platform::View>();
    commentView_->setBackgroundColor(platform::Color::white());
    commentView_->layer().borderWidth = 0.5;
    commentView_->layer().borderColor = platform::Color::lightGray();
    commentUpButton_ = std::make_shared<platform::Button>(Rect(0, 0, width, 40));
    commentUpButton_->setTitle("评论");
    commentUpButton_->setTitleColor(ColorHelper::colorWithHex(0x333333));
    commentUpButton_->setBackgroundColor(ColorHelper::colorWithHex(0xEDEFF2));
    commentUpButton_->addTarget(this, &JCSJDetailVC::commentUpBtnDown, platform::ControlEvent::TouchUpInside);
    commentView_->addSubview(commentUpButton_);
    // The height of 100 is provisional, and the panel itself has no frame yet; placeCommentView
    // sets both.
    tableView_ = std::make_shared<platform::TableView>(Rect(0, 40, width, 100));
    tableView_->registerCell(JCSJDetaiCell::kReuseIdentifier, [] { return std::make_shared<JCSJDetaiCell>(); });
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setDataSource(sharedAs<JCSJDetailVC>());
    tableView_->setDelegate(sharedAs<JCSJDetailVC>());
    commentView_->addSubview(tableView_);
    view()->addSubview(commentView_);

    inputBar_ = std::make_shared<QuickInputBar>(Rect(0, 0, width, kMomentBarHeight));
    inputBar_->setBackgroundColor(platform::Color(211 / 255.0, 211 / 255.0, 211 / 255.0));
    inputBar_->textField()->setPlaceholder(kInputPlaceholder);
    inputBar_->textField()->setFont(platform::Font::systemFont(14));
    inputBar_->textField()->setAccessibilityIdentifier("moment-comment");
    inputBar_->sendBtn()->setBackgroundColor(platform::Color(131 / 255.0, 207 / 255.0, 56 / 255.0));
    inputBar_->sendBtn()->titleLabel()->setFont(platform::Font::systemFont(15));
    inputBar_->delegate = sharedAs<JCSJDetailVC>();
    // The typed comment stays until the service took it.
    inputBar_->clearInputWhenSend = false;
    inputBar_->resignFirstResponderWhenSend = true;
    // The panel starts lowered, so the bar stays hidden until commentUpBtnDown raises it.
    inputBar_->setHidden(true);
    commentView_->addSubview(inputBar_);
    // Must come after the panel, table and input bar exist, because it sets the frames of all
    // three.
    placeCommentView(false);
    loadNetWork();
}

void JCSJDetailVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // Placed again because the view's bounds may differ from those at load. The flag is left
    // alone, so a raised panel is still raised when the user comes back.
    placeCommentView(false);
}

void JCSJDetailVC::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    inputBar_->resignFirstResponder();
}

// Raised or lowered, the panel has the view's full height, so only its top edge moves. With a
// height of 504, the lowered panel starts at 452; in both places the table is 504 - 40 - 55 = 409
// high and the input bar starts at 449, right below it.
void JCSJDetailVC::placeCommentView(bool animated)
{
    // The view's height as laid out below the bars (viewHeight is the size it loaded with).
    const double height = view()->bounds().height();
    // Lowered, the panel shows its header (the "评论" button) above the bottom edge.
    const Rect frame = isDefaultShowComment_ ? Rect(0, 0, viewWidth, height)
                                             : Rect(0, height - kMomentPanelTab, viewWidth, height);
    // The frame is captured by value, so the block does not depend on this call's locals.
    auto apply = [this, frame] {
        commentView_->setFrame(frame);
        tableView_->setFrame(Rect(0, 40, frame.width(), frame.height() - 40 - kMomentBarHeight));
        inputBar_->setFrame(Rect(0, frame.height() - kMomentBarHeight, viewWidth, kMomentBarHeight));
    };
    if (animated)
        platform::View::animate(0.2, apply);
    else
        apply();
}

// Runs at load, when the panel is lowered, and after an accepted praise or comment. The three
// requests do not wait for each other, and one that fails leaves its part of the screen as it was.
void JCSJDetailVC::loadNetWork()
{
    const std::string momentId = momentsInfo_.m_strmomentId;
    // The starting lambda holds momentId by reference and so has to run before this method
    // returns; the answering one captures only this.
    detail_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getshowdetailWithMomentId(momentId, done); },
        [this](ServiceResult<ShowDetailInfo> result) {
            if (!result)
                return; // the detail's failure is not reported
            const auto& detail = result.value();
            contentLabel_->setText(detail.m_strMomentTitle.text());
            huodongNameLabel_->setText(detail.m_strMomentAct.text());
            authorLabel_->setText(maskedAuthor(detail.m_strMomentUser.text()));
        });
    comments_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getMomentcomsWithMomentId(momentId, "0", kCommentsPageSize, done);
        },
        [this](ServiceResult<MomentcomsList_sq> result) {
            if (!result)
                return logError(result.error());
            // A refusal by the service is shown to the user, while a failed call above is only
            // logged. Both return before the list is touched, so the comments already shown stay.
            if (result.value().responseStatus != 1)
                return showAlert(result.value().m_strDesc.text());
            commentArray_ = std::move(result.value().momentComsList);
            // Keeps one page at most, even if the answer holds more. Without the check, resize
            // would pad a shorter list with blank comments.
            if (commentArray_.size() > static_cast<size_t>(kCommentsPageSize))
                commentArray_.resize(static_cast<size_t>(kCommentsPageSize));
            // The row count comes from commentArray_, so the table has to be reloaded whenever the
            // array is replaced.
            tableView_->reloadData();
        });
    praises_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getMomentPraisesWithMomentId(momentId, done); },
        [this](ServiceResult<MomentPraisesList_sq> result) {
            if (!result)
                return logError(result.error());
            if (result.value().responseStatus != 1)
                return showAlert(result.value().m_strDesc.text());
            reloadDianZanLabelShow(result.value());
        });
}

// An empty list gives an empty line, which clears names left from an earlier answer.
void JCSJDetailVC::reloadDianZanLabelShow(const MomentPraisesList_sq& praises)
{
    std::vector<std::string> names;
    for (const auto& praise : praises.momentPraisesComsList)
        names.push_back(praise.m_strPraiseName.text());
    dianZanNameLabel_->setText(praiseLine(names));
}

void JCSJDetailVC::commentUpBtnDown()
{
    // Flipped first, because the title, the input bar and placeCommentView below all read the new
    // value.
    isDefaultShowComment_ = !isDefaultShowComment_;
    setTitle(isDefaultShowComment_ ? kCommentTitle : kTitle);
    inputBar_->setHidden(!isDefaultShowComment_);
    // Lowering brings the card back into view, so the keyboard is put away and the card and
    // comments are fetched afresh. Raising shows the comments already loaded.
    if (!isDefaultShowComment_) {
        inputBar_->resignFirstResponder();
        loadNetWork();
    }
    placeCommentView(true);
}

// The praise line is not changed here; the reload after an accepted praise brings the new names. A
// refused praise shows the service's text and reloads nothing.
void JCSJDetailVC::dianZanBtnDown()
{
    const std::string momentId = momentsInfo_.m_strmomentId;
    praise_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().postworkpraiseWithMomentId(momentId, done); },
        [this](ServiceResult<HuoDongUsual_sq> result) {
            if (!result)
                return logError(result.error());
            if (result.value().responseStatus != 1)
                return showAlert(result.value().m_strDesc.text());
            showToast(result.value().m_strDesc.text());
            loadNetWork();
        });
}

void JCSJDetailVC::inputBar(QuickInputBar&, platform::Button&, const std::string& inputString)
{
    if (inputString.empty())
        return showToast(kEmptyComment);
    const std::string momentId = momentsInfo_.m_strmomentId;
    // The answer comes later, so its lambda holds its own copy of the text; commentAnswered needs
    // exactly what was sent to tell it from what was typed since.
    comment_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().postworkcomWithMomentId(momentId, inputString, done);
        },
        [this, inputString](ServiceResult<HuoDongUsual_sq> result) { commentAnswered(result, inputString); });
}

// Three outcomes: a failed call is logged and alerted, a refusal shows the service's text, and
// only an accepted comment changes the input field and reloads. The first two leave the field
// untouched.
void JCSJDetailVC::commentAnswered(const ServiceResult<HuoDongUsual_sq>& result, const std::string& sent)
{
    if (!result) {
        logError(result.error());
        // The comment stays in the bar to be sent again.
        return showAlert("评论发送失败，请重试");
    }
    if (result.value().responseStatus != 1)
        return showAlert(result.value().m_strDesc.text());
    // Only the sent comment leaves the bar: what was typed while it went stays.
    auto& field = *inputBar_->textField();
    field.setText(textLeftAfterSending(field.text(), sent));
    showToast(result.value().m_strDesc.text());
    loadNetWork();
}

int JCSJDetailVC::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(commentArray_.size());
}

double JCSJDetailVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return JCSJDetaiCell::kHeight;
}

platform::TableViewCell::Ptr JCSJDetailVC::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(JCSJDetaiCell::kReuseIdentifier, indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    // A row beyond the array is returned unfilled instead of reading past its end.
    if (auto comment = std::dynamic_pointer_cast<JCSJDetaiCell>(cell); comment && row < commentArray_.size())
        comment->configCell(commentArray_[row]);
    return cell;
}

// A tap on a comment opens nothing: it clears the selection and puts the keyboard away.
void JCSJDetailVC::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, false);
    inputBar_->resignFirstResponder();
}

} // namespace hs
