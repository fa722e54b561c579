/*
 * Builds a message table and an input toolbar once, then ties them to whichever conversation the
 * user defaults name, which setUp can do again while the screen is open. A received notification
 * becomes a record with a finished bubble view in chatArray, and the table takes its row count,
 * heights and cells from that array, so a change to it needs a reloadData. The bubble comes from
 * bubbleView, which has assembleMessageAtIndex place the pieces cut by getImageRange. viewDidLoad
 * must have built the widgets before the appear methods and notification handlers use them.
 */
#include "chat/ChatViewController.h"

#include "clients/account/IMOAuthClient.h"
#include "chat/ChatCustomCell.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatListDB.h"
#include "clients/chat/IMEmotionTable.h"
#include "clients/chat/IMRevMsgInfo.h"
#include "core/ServerConfig.h"
#include "core/UserScoped.h"
#include "core/ViewUtil.h"
#include "widgets/FaceBoard.h"
#include "widgets/PhotoSourceSheet.h"

#include "widgets/ShownText.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/WeakBind.h"

#include <cstdio>

namespace hs {

using platform::Rect;

namespace {

// Reads the defaults afresh on each call, so a conversation stored while the screen is open is
// picked up the next time setUp or viewWillAppear runs.
std::string olderChatDefault(const char* key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

// The length in bytes of the UTF-8 character that starts with `lead`.
size_t olderChatCharLength(unsigned char lead)
{
    // The tests go from the highest lead byte down, so the first match decides: 0xE5 is below 0xF0
    // but not below 0xE0 and gives 3. A stray continuation byte such as 0x85 counts as 1, so a
    // caller stepping through text moves forward on malformed input too.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool olderChatIsCode(const std::string& piece)
{
    // The shortest code is "(#)", hence the minimum of 3. The test matches the pieces
    // getImageRange cuts out; an unclosed "(#abc" is plain text.
    return piece.size() >= 3 && piece.compare(0, 2, "(#") == 0 && piece.back() == ')';
}

std::string olderChatSize(double width, double height)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", width, height);
    return text;
}

} // namespace

ChatViewController::~ChatViewController()
{
    // The board and the field refer to each other while the board is the field's keys.
    if (faceBoard)
        faceBoard->inputTextField.reset();
    if (messageTextField)
        messageTextField->setInputView(nullptr);
}

platform::StatusBarStyle ChatViewController::preferredStatusBarStyle() const
{
    return platform::StatusBarStyle::LightContent;
}

void ChatViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The view starts below the navigation bar, as the bars' positions assume.
    setEdgesForExtendedLayout(platform::RectEdge::None);
    buildInterface();
    setUp();
}

// The screen's interface: the message table (tag 300) above the input toolbar
// (tag 200) with the text field and the send, emotion and picture buttons.
void ChatViewController::buildInterface()
{
    auto& root = *view();
    root.setBackgroundColor(platform::Color::white(0.95));
    // The frames are worked out from the current height: at 416 the table covers 0 to 372 and the
    // toolbar 372 to 416. The autoresizing masks keep that split when the root view changes size,
    // the table by stretching and the toolbar by staying at the bottom.
    const double height = root.bounds().height();

    chatTableView = std::make_shared<platform::TableView>(
        Rect(0, 0, 320, height - kToolbarHeight), platform::TableViewStyle::Plain);
    chatTableView->setTag(kTableTag);
    chatTableView->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    chatTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    chatTableView->setBackgroundColor(platform::Color::clear());
    chatTableView->setDataSource(sharedAs<platform::TableViewDataSource>());
    chatTableView->setDelegate(sharedAs<platform::TableViewDelegate>());
    root.addSubview(chatTableView);

    toolbar_ = std::make_shared<platform::View>(Rect(0, height - kToolbarHeight, 320, kToolbarHeight));
    toolbar_->setTag(kToolbarTag);
    toolbar_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    toolbar_->setBackgroundColor(platform::Color::pattern("toolbar_bottom_bar.png"));
    root.addSubview(toolbar_);

    // Across the 320 points the emotion button takes 4 to 34, the picture button 38 to 68, the
    // field 72 to 258 and the send button 262 to 316. Widening one of them means moving its
    // neighbours.
    emotionButton_ = std::make_shared<platform::Button>(Rect(4, 7, 30, 30));
    emotionButton_->setImage(platform::Image::named("face"));
    emotionButton_->setImage(platform::Image::named("face_HL"), platform::ControlState::Highlighted);
    emotionButton_->addTarget(
        this, &ChatViewController::showPhraseInfo, platform::ControlEvent::TouchUpInside);
    toolbar_->addSubview(emotionButton_);

    pictureButton_ = std::make_shared<platform::Button>(Rect(38, 7, 30, 30));
    pictureButton_->setImage(platform::Image::named("photo_dt.png"));
    pictureButton_->addTarget(this, &ChatViewController::uploadPic, platform::ControlEvent::TouchUpInside);
    toolbar_->addSubview(pictureButton_);

    messageTextField = std::make_shared<platform::TextField>(Rect(72, 7, 186, 30));
    messageTextField->setBorderStyle(platform::TextBorderStyle::RoundedRect);
    messageTextField->setDelegate(sharedAs<platform::TextFieldDelegate>());
    toolbar_->addSubview(messageTextField);

    sendButton_ = std::make_shared<platform::Button>(Rect(262, 7, 54, 30));
    if (auto face = platform::Image::named("rightIconBg.png"))
        sendButton_->setBackgroundImage(face->stretchable(6, 6));
    sendButton_->setTitle("发送");
    sendButton_->setTitleColor(platform::Color::white());
    sendButton_->addTarget(
        this, &ChatViewController::sendMessage_Click, platform::ControlEvent::TouchUpInside);
    toolbar_->addSubview(sendButton_);
}

// Ties the screen to the conversation now in the defaults. It runs on load and again from
// ShowNotifitionPage, so it replaces what an earlier run left: the rows, the draft, the emotion
// board and the keyboard observers.
void ChatViewController::setUp()
{
    auto& defaults = platform::UserDefaults::standard();
    setTitle(olderChatDefault("chat_name"));
    faceMap = IMEmotionTable::read();
    defaults.setString(FaceBoard::kEmotionFlagKey, "IM");
    // The bar is styled only when the screen sits in a navigation controller, and an empty
    // "skin_title" leaves the bar's background as it is.
    if (auto* navigation = navigationController()) {
        auto& bar = *navigation->navigationBar();
        const std::string skin = olderChatDefault("skin_title");
        if (!skin.empty())
            bar.setBackgroundImage(platform::Image::named(skin));
        platform::TextAttributes title;
        title.font = platform::Font::boldSystemFont(20);
        title.color = platform::Color::white();
        title.shadowColor = platform::Color::black();
        bar.setTitleTextAttributes(title);
    }
    // The outgoing board lets go of the field before it is replaced. The new one is linked to the
    // field in showPhraseInfo, when the user asks for it.
    if (faceBoard)
        faceBoard->inputTextField.reset();
    faceBoard = std::make_shared<FaceBoard>();
    auto& item = navigationItem();
    item.setLeftBarButtonItem(ViewUtil::backButtonItemWithTarget(this, &ChatViewController::backPage));
    item.setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "删除", this, &ChatViewController::deleteChat, Rect(0, 0, 52, 30)));
    chatArray.clear();
    messageString_.clear();
    lastTime = platform::WallClock::now();

    auto& center = platform::NotificationCenter::defaultCenter();
    keyboardShowToken_ = center.addObserver(platform::Keyboard::kWillShowNotification,
        platform::bindWeak(this, &ChatViewController::keyboardWillShow));
    // A frame change shares the handler of the show notification, so the bars also move when the
    // keyboard changes height while it is up.
    keyboardChangeToken_ = center.addObserver(platform::Keyboard::kWillChangeFrameNotification,
        platform::bindWeak(this, &ChatViewController::keyboardWillShow));
    keyboardHideToken_ = center.addObserver(platform::Keyboard::kWillHideNotification,
        platform::bindWeak(this, &ChatViewController::keyboardWillHide));

    // "post_chatid" repeats the id of the open conversation until backPage blanks it.
    defaults.setString("post_chatid", olderChatDefault("chat_id"));
    // The stored history is only counted: the list starts empty.
    ChatDetailDB store;
    store.createDataBase();
    const auto stored = store.findWithName(olderChatDefault("chat_id"), olderChatDefault("login_name"));
    platform::Log::line(std::to_string(stored.size()));
}

void ChatViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    setTitle(olderChatDefault("chat_name"));
    // messageString() hands out the draft by reference, so it may have been changed while another
    // screen was on top; the field takes it over here.
    messageTextField->setText(messageString_);
    chatTableView->reloadData();
}

void ChatViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both tokens are emptied before new observers are added, and viewWillDisappear empties them
    // again, so messages are taken in while the screen is on show. The keyboard observers from
    // setUp are not tied to appearing.
    revMsgToken_ = {};
    showToken_ = {};
    revMsgToken_
        = center.addObserver(kRevMsgNotification, platform::bindWeak(this, &ChatViewController::imRevMsg));
    showToken_ = center.addObserver(
        kShowNotification, platform::bindWeak(this, &ChatViewController::ShowNotifitionPage));
}

void ChatViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    revMsgToken_ = {};
    showToken_ = {};
}

void ChatViewController::ShowNotifitionPage()
{
    // setUp empties chatArray, so the table has to reload before it asks about rows that are gone.
    setUp();
    chatTableView->reloadData();
}

// --- sending

void ChatViewController::sendMessage_Click()
{
    sendMsg();
}

bool ChatViewController::textFieldShouldReturn(platform::TextField&)
{
    sendMsg();
    return false;
}

void ChatViewController::sendMsg()
{
    const std::string typed = messageTextField->text();
    // Trimming decides whether there is anything to hand over: "  hi " goes on as "hi", while a
    // text of spaces becomes empty and brings up the alert. The field is cleared and the keyboard
    // closed in both cases.
    const std::string text(platform::TextTrim::trimmed(typed));
    messageString_ += typed;
    if (!text.empty())
        sendMassage(text, "txt");
    else
        platform::AlertView::show("发送失败！", "发送的内容不能为空！", "确定");
    messageTextField->setText("");
    messageString_ += messageTextField->text();
    closeKeyboard();
}

void ChatViewController::sendMassage(const std::string&, const std::string&) { }

void ChatViewController::closeKeyboard()
{
    messageTextField->resignFirstResponder();
}

void ChatViewController::showPhraseInfo()
{
    // The order matters. The draft is saved first, then the keyboard is closed, because
    // keyboardWillHide takes the input view away; only then is the board set as the input view,
    // and becoming first responder brings it up in place of the keys.
    messageString_ = messageTextField->text();
    closeKeyboard();
    faceBoard->inputTextField = messageTextField;
    messageTextField->setInputView(faceBoard);
    messageTextField->becomeFirstResponder();
}

// --- keyboard

void ChatViewController::keyboardWillShow(const platform::Notification& notification)
{
    const Rect end
        = platform::Keyboard::frameFromUserInfo(notification.userInfo, platform::Keyboard::kFrameEndKey);
    moveBars(end.height());
}

void ChatViewController::keyboardWillHide(const platform::Notification&)
{
    // With the input view removed, the next tap on the field brings the ordinary keyboard rather
    // than the emotion board.
    messageTextField->setInputView(nullptr);
    moveBars(0);
}

void ChatViewController::moveBars(double keyboardHeight)
{
    // The toolbar sits on the keyboard (on the bottom edge without one); the
    // table fills what is above it.
    const double top = view()->bounds().height() - keyboardHeight - kToolbarHeight;
    if (auto bar = view()->viewWithTag(kToolbarTag))
        bar->setFrame(Rect(0, top, 320, kToolbarHeight));
    if (auto table = view()->viewWithTag(kTableTag))
        table->setFrame(Rect(0, 0, 320, top));
}

// --- pictures

void ChatViewController::uploadPic()
{
    auto options = PhotoSourceSheet::noCameraOptions();
    options.libraryBarTint = platform::Color::rgb255(72, 106, 154);
    PhotoSourceSheet::show(*this, PhotoSourceSheet::stackView(*this), options,
        sharedAs<platform::ImagePickerControllerDelegate>());
}

void ChatViewController::didFinishPickingMedia(
    platform::ImagePickerController& picker, const platform::PickedMedia& media)
{
    picker.dismissViewController(true);
    image = media.originalImage;
    messageTextField->setText("");
    // A pick that carries no original image ends here, with the picker closed and the field
    // cleared.
    if (image)
        startUpload();
}

void ChatViewController::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void ChatViewController::startUpload()
{
    const auto picture = image;
    // The slot refuses a second upload while one is running, so a picture picked meanwhile is not
    // sent. The ticket is taken before the progress display goes up; a refused pick would
    // otherwise leave one with no reply of its own to remove it.
    auto ticket = upload_.begin();
    if (!ticket)
        return;
    auto hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setMode(platform::HudMode::Indeterminate);
    hud->setLabelText("正在发送...");
    IMOAuthClient::sharedClient().uploadPic(
        picture, ticket->wrap([this](ServiceResult<IMUploadResult> result) {
            // The progress display goes first, since showMsg puts its own on the same view and a
            // later hide could take that one down instead.
            platform::ProgressHud::hideHUDForView(*view(), true);
            // Three outcomes are told apart: a request that failed, a reply whose result is "1",
            // and a refusal, which shows the reply's desc. On success a different field,
            // description, is handed on as the picture's content.
            if (!result.ok()) {
                showMsg("通讯失败");
            } else if (result.value().result == "1") {
                sendMassage(result.value().description, "picture");
            } else {
                platform::AlertView::show("发送失败", result.value().desc, "确定");
            }
            messageTextField->setText("");
        }));
}

void ChatViewController::showMsg(const std::string& text)
{
    // Unlike the display in startUpload, this one hides itself, and it leaves the view once hidden
    // so that repeated messages do not pile up.
    auto hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setMode(platform::HudMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(150);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1);
}

// --- leaving and deleting

void ChatViewController::deleteChat()
{
    // The cancel button has index 0 and "确定" index 1. The owner is captured when the question is
    // put and checked again when it is answered.
    platform::AlertView::show("删除", "您确定要删除?", "取消", {"确定"},
        platform::bindWeakCall(this, [this, owner = UserScope::owner()](platform::AlertView&, int buttonIndex) {
            // Answered after its user left: the chat to delete is not the next user's.
            if (buttonIndex != 1 || !owner.current())
                return;
            const std::string chatId = olderChatDefault("chat_id");
            const std::string login = olderChatDefault("login_name");
            // The entry in the chat list and the stored messages live in separate stores, so both
            // are deleted. The login is part of the key, which leaves another account's copy of
            // the chat alone.
            ChatListDB list;
            list.createDataBase();
            list.deleteWithName(chatId, login);
            ChatDetailDB messages;
            messages.createDataBase();
            messages.deleteWithName(chatId, login);
            dismissViewController(true);
        }));
}

// Leaving by the back button also blanks the stored conversation, so later readers of these
// defaults find no open chat. dismissSelf closes the screen and keeps them.
void ChatViewController::backPage()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("post_chatid", "");
    defaults.setString("chat_id", "");
    defaults.setString("IMChangeUser", "");
    dismissViewController(true);
}

void ChatViewController::dismissSelf()
{
    dismissViewController(true);
}

// --- received messages

void ChatViewController::imRevMsg(const platform::Notification& notification)
{
    // The notification may carry a ready record or its JSON form; an object of another type is
    // ignored and adds no row.
    IMRevMsgInfo received;
    if (const auto* info = std::any_cast<IMRevMsgInfo>(&notification.object))
        received = *info;
    else if (const auto* dict = std::any_cast<platform::Json>(&notification.object))
        received = IMRevMsgInfo::fromDict(*dict);
    else
        return;
    ChatDetailInfo record;
    record.content = received.content;
    record.content_type = received.content_type;
    // The bubble shows a fixed text for a picture, while record.content keeps the original value,
    // which didSelectRowAtIndexPath opens and copyRow copies.
    const std::string shown
        = received.content_type == "picture" ? std::string(kPictureText) : received.content;
    // The bubble is built once, here, and kept with the row, so heights and cells need no new
    // layout while scrolling.
    Row row{record, "other", bubbleView(received.send_name + ":" + shown, false)};
    chatArray.push_back(std::move(row));
    // The table must know the new row before it can scroll to it. Rows count from 0, so with five
    // of them the last is row 4.
    chatTableView->reloadData();
    chatTableView->scrollToRowAtIndexPath(platform::IndexPath::forRow(int(chatArray.size()) - 1, 0),
        platform::TableViewScrollPosition::Bottom, true);
}

void ChatViewController::getImageRange(const std::string& text, std::vector<std::string>& pieces)
{
    // Cuts the text from left to right: for "hi(#1)yo", open is 2 and close is 5, which gives
    // "hi", "(#1)" and then "yo" from the rest. Empty text gives no pieces.
    std::string rest = text;
    while (!rest.empty()) {
        const size_t open = rest.find("(#");
        // The search for ")" starts behind the "(#", so an earlier bracket does not end a code. If
        // none follows, the whole rest is one plain piece.
        const size_t close = open == std::string::npos ? std::string::npos : rest.find(')', open + 2);
        if (close == std::string::npos) {
            pieces.push_back(rest);
            return;
        }
        if (open > 0)
            pieces.push_back(rest.substr(0, open));
        pieces.push_back(rest.substr(open, close + 1 - open));
        rest = rest.substr(close + 1);
    }
}

platform::View::Ptr ChatViewController::assembleMessageAtIndex(const std::string& text, bool)
{
    std::vector<std::string> pieces;
    getImageRange(text, pieces);
    auto content = std::make_shared<platform::View>();
    const platform::Font font = platform::Font::systemFont(kFontSize);
    double x = 0;
    double y = 0;
    double width = 0;
    // width follows x until it reaches kWrapWidth and then stays. Eight emotions of 18 give 144;
    // the ninth takes it to 162.
    const auto place = [&](double advance) {
        x += advance;
        if (width < kWrapWidth)
            width = x;
    };
    // Called before an item is placed, so a line is left only once it is full: an item starting at
    // 144 still goes on that line, and the one after it starts at x 0, 18 lower. From the first
    // wrap on, the width is set to 150.
    const auto wrapIfFull = [&] {
        if (x >= kWrapWidth) {
            y += kLineHeight;
            x = 0;
            width = kWrapWidth;
        }
    };
    for (const auto& piece : pieces) {
        platform::Log::line("str--->" + piece);
        if (olderChatIsCode(piece)) {
            wrapIfFull();
            auto picture = std::make_shared<platform::ImageView>(Rect(x, y, kLineHeight, kLineHeight));
            // A code missing from faceMap still takes up its 18 by 18 square, only without an
            // image.
            const auto found = faceMap.find(piece);
            const std::string name = found == faceMap.end() ? std::string() : found->second;
            platform::Log::line("str(image)---->" + name);
            if (!name.empty())
                picture->setImage(platform::Image::named(name));
            content->addSubview(picture);
            place(kLineHeight);
            continue;
        }
        for (size_t at = 0; at < piece.size();) {
            // The step is limited to the bytes left, so a character cut off at the end of the
            // piece is not read past its end.
            const size_t length
                = std::min(olderChatCharLength(static_cast<unsigned char>(piece[at])), piece.size() - at);
            const std::string character = piece.substr(at, length);
            at += length;
            wrapIfFull();
            // Each character is measured and gets a label of its own, which lets text and emotions
            // share a line and wrap by the same rule.
            const platform::Size size = platform::TextMeasure::measure(character, font, kWrapWidth);
            auto label
                = std::make_shared<platform::Label>(Rect(x, y, size.width, std::min(size.height, 40.0)));
            label->setFont(font);
            label->setBackgroundColor(platform::Color::clear());
            label->setText(character);
            content->addSubview(label);
            place(size.width);
        }
    }
    // y is the top of the last line, not its bottom: one line gives a height of 0 and two give 18.
    // bubbleView relies on this, as the 30 it adds to the height holds the last line.
    content->setFrame(Rect(15, 1, width, y));
    platform::Log::line(olderChatSize(width, y));
    return content;
}

platform::View::Ptr ChatViewController::bubbleView(const std::string& text, bool fromSelf)
{
    // A bubble shows as much as the service keeps of a message: a longer one
    // (from a peer) is cut before its characters are placed.
    auto content = assembleMessageAtIndex(ShownText::cut(text, ShownText::kLongestKept), fromSelf);
    content->setBackgroundColor(platform::Color::clear());
    // For content 150 wide and 18 high the bubble is 180 by 48 and the outer view 210 by 78. The
    // avatar's top is then 78 - 50 = 28, so it stands on the lower edge however tall the message
    // is.
    const double w = content->frame().width();
    const double h = content->frame().height();

    auto bubble = std::make_shared<platform::ImageView>(Rect(50, 12, w + 30, h + 30));
    if (auto picture = platform::Image::named("bubble"))
        bubble->setImage(picture->stretchable(20, 14));
    content->setFrame(Rect(65, 15, w, h));

    auto outer = std::make_shared<platform::View>(
        Rect(0, 0, bubble->frame().width() + 30, bubble->frame().height() + 30));
    outer->setBackgroundColor(platform::Color::clear());

    auto avatar = std::make_shared<platform::ImageView>(Rect(3, outer->frame().height() - 50, 50, 50));
    // The avatar belongs to the stored "chat_id", not to the message's sender, so bubbles built
    // for one conversation show the same picture.
    const std::string url = ServerConfig::entry(ServerConfig::kIMOAuthBaseURL) + "/avatar/"
        + olderChatDefault("chat_id") + "/small";
    platform::RemoteImage::setImage(
        *avatar, url, platform::Image::named("avatar1_bg.png"), platform::RemoteImageLoader::RetryFailed);

    // Later subviews lie on top, so the bubble has to go in before the text it carries.
    outer->addSubview(bubble);
    outer->addSubview(avatar);
    outer->addSubview(content);
    return outer;
}

// --- table

int ChatViewController::numberOfRowsInSection(platform::TableView&, int)
{
    return int(chatArray.size());
}

double ChatViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= chatArray.size())
        return 0;
    // The 10 is the gap to the next row: an outer view 78 high makes a row of 88.
    return chatArray[size_t(indexPath.row)].view->frame().height() + 10;
}

platform::TableViewCell::Ptr ChatViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    // The loop below walks a copy of the subviews, because removing one changes the cell's own
    // list. The date label is spared, as the cell creates it once.
    auto cell = std::dynamic_pointer_cast<ChatCustomCell>(
        table.dequeueReusableCellWithIdentifier(ChatCustomCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<ChatCustomCell>();
    // A reused row drops the bubble of the row it showed before.
    for (const auto& subview : std::vector<platform::View::Ptr>(cell->contentView()->subviews()))
        if (subview != cell->dateLabel())
            subview->removeFromSuperview();
    // This check follows the clearing, so a row outside the list gets an empty cell and not an old
    // bubble.
    if (indexPath.row < 0 || size_t(indexPath.row) >= chatArray.size())
        return cell;
    const size_t row = size_t(indexPath.row);
    cell->contentView()->addSubview(chatArray[row].view);
    // The action is set anew each time, since a reused cell would otherwise still copy the row it
    // showed before.
    cell->setCopyAction(platform::bindWeakCall(this, [this, row] { copyRow(row); }));
    return cell;
}

void ChatViewController::copyRow(size_t row)
{
    // The menu may be answered after setUp has emptied the list, so the row is checked again. What
    // is copied is the record's content, without the sender's name that the bubble puts in front.
    if (row < chatArray.size())
        platform::Pasteboard::generalPasteboard().setString(chatArray[row].text.content);
}

void ChatViewController::didSelectRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    if (indexPath.row >= 0 && size_t(indexPath.row) < chatArray.size()) {
        const ChatDetailInfo& record = chatArray[size_t(indexPath.row)].text;
        platform::Log::line("content_type:" + record.content_type);
        platform::Log::line("content:" + record.content);
        if (record.content_type == "picture") {
            // The address is stored before the gallery is created, because the gallery gets its
            // count and addresses back from this screen as its delegate.
            networkImages = {record.content};
            networkGallery = std::make_shared<platform::PhotoGalleryViewController>(
                sharedAs<platform::PhotoGalleryDelegate>());
            if (auto* navigation = navigationController())
                navigation->pushViewController(networkGallery, true);
        }
    }
    table.deselectRowAtIndexPath(indexPath, true);
    closeKeyboard();
}

int ChatViewController::numberOfPhotosForPhotoGallery(platform::PhotoGalleryViewController&)
{
    return int(networkImages.size());
}

platform::PhotoSourceType ChatViewController::sourceTypeForPhotoAtIndex(
    platform::PhotoGalleryViewController&, int)
{
    return platform::PhotoSourceType::Network;
}

std::string ChatViewController::urlForPhotoSize(
    platform::PhotoGalleryViewController&, platform::PhotoSize, int index)
{
    // The same address serves whatever size is asked for, and an index outside the list gets an
    // empty string.
    if (index < 0 || size_t(index) >= networkImages.size())
        return {};
    return networkImages[size_t(index)];
}

} // namespace hs
