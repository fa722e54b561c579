// Text fields, text views and the keyboard, typed into as a person would.
#include "support/UiDriver.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemKeysView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A nickname field that takes at most 8 UTF-16 units, as the app's forms do.
struct FormScreen : ViewController, TextFieldDelegate, RichTextViewDelegate {
    std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect(10, 80, 300, 31));
    std::shared_ptr<TextField> code = std::make_shared<TextField>(Rect(10, 120, 300, 31));
    std::shared_ptr<TextView> notes = std::make_shared<TextView>(Rect(10, 160, 300, 60));
    std::shared_ptr<RichTextView> chat = std::make_shared<RichTextView>(Rect(10, 230, 300, 30));
    std::vector<std::string> events;
    std::vector<std::string> sent;
    size_t limit = 8;
    bool takeReturn = true;

    void viewDidLoad() override
    {
        auto self = sharedAs<FormScreen>();
        name->setDelegate(self);
        name->setPlaceholder("昵称");
        name->addAction(
            ControlEvent::EditingChanged, [this](Control&) { events.push_back("changed " + name->text()); });
        name->addAction(ControlEvent::EditingDidEndOnExit, [this](Control&) { events.push_back("exit"); });
        code->setSecureTextEntry(true);
        chat->setDelegate(self);
        chat->setEmojiMapping({{"[微笑]", "[001]"}, {"[大哭]", "[002]"}});
        for (auto v : std::initializer_list<View::Ptr>{name, code, notes, chat})
            view()->addSubview(v);
    }
    bool textFieldShouldBeginEditing(TextField&) override
    {
        events.push_back("should-begin");
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { events.push_back("did-begin"); }
    bool refuseEnd = false;
    bool textFieldShouldEndEditing(TextField&) override
    {
        events.push_back("should-end");
        return !refuseEnd;
    }
    void textFieldDidEndEditing(TextField&) override { events.push_back("did-end"); }
    bool shouldChangeCharactersInRange(TextField& f, Utf16Range range, const std::string& s) override
    {
        events.push_back("ask " + std::to_string(range.location) + "+" + std::to_string(range.length));
        // The length the change would give; shrinking is always allowed.
        size_t after = Utf16::length(f.text()) - range.length + Utf16::length(s);
        return after <= limit || after < Utf16::length(f.text());
    }
    bool textFieldShouldReturn(TextField& f) override
    {
        events.push_back("should-return");
        f.resignFirstResponder();
        return true;
    }
    bool richTextViewShouldReturn(RichTextView& v) override
    {
        if (!takeReturn)
            return false;
        sent.push_back(v.text());
        return true;
    }
};

struct TextFixture : testing::Test {
    std::shared_ptr<FormScreen> screen = std::make_shared<FormScreen>();
    std::shared_ptr<Window> window;
    std::unique_ptr<UiDriver> ui;
    std::vector<std::string> notes;
    std::vector<Rect> frames;
    std::vector<ObserverToken> tokens;
    Keyboard& keyboard = Keyboard::sharedKeyboard();

    void SetUp() override
    {
        window = UiDriver::showInWindow(screen);
        ui = std::make_unique<UiDriver>(window);
        for (const char* n : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                 Keyboard::kWillHideNotification, Keyboard::kDidHideNotification})
            tokens.push_back(
                NotificationCenter::defaultCenter().addObserver(n, [this](const Notification& note) {
                    notes.push_back(note.name);
                    frames.push_back(Keyboard::frameFromUserInfo(note.userInfo, Keyboard::kFrameEndKey));
                    EXPECT_EQ(jsonDouble(note.userInfo, Keyboard::kAnimationDurationKey),
                        Keyboard::kAnimationDuration);
                }));
    }
    void TearDown() override
    {
        keyboard.reset();
        RunLoop::main().discardPending();
    }
};

} // namespace

TEST_F(TextFixture, KeyboardNotificationsFollowTheFirstResponder)
{
    double h = Screen::mainScreen().height();
    ui->tap(*screen->name);
    EXPECT_TRUE(screen->name->isFirstResponder());
    EXPECT_EQ(notes, (std::vector<std::string>{Keyboard::kWillShowNotification}));
    EXPECT_EQ(frames.back(), Rect(0, h - 216, 320, 216));
    ui->advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(notes.back(), Keyboard::kDidShowNotification);
    EXPECT_TRUE(ui->findById("systemKeyboard"));

    // Moving to another field keeps the keyboard up.
    notes.clear();
    ui->tap(*screen->notes);
    EXPECT_TRUE(screen->notes->isFirstResponder());
    ui->advance(1);
    EXPECT_TRUE(notes.empty());

    // An emoji board in place of the keys: shown again with its own height.
    auto board = std::make_shared<View>(Rect(0, 0, 320, 180));
    screen->notes->setInputView(board);
    screen->notes->reloadInputViews();
    ui->advance(1);
    EXPECT_EQ(
        notes, (std::vector<std::string>{Keyboard::kWillShowNotification, Keyboard::kDidShowNotification}));
    EXPECT_EQ(frames.back(), Rect(0, h - 180, 320, 180));
    EXPECT_TRUE(ui->isOnScreen(*board));
    // A bar above the keys adds its height; it sits right above them.
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 44));
    screen->notes->setInputAccessoryView(bar);
    screen->notes->reloadInputViews();
    EXPECT_EQ(frames.back(), Rect(0, h - 224, 320, 224));
    EXPECT_EQ(ui->visibleRect(*bar), Rect(0, h - 224, 320, 44));
    EXPECT_EQ(ui->visibleRect(*board), Rect(0, h - 180, 320, 180));
    ui->advance(1);

    notes.clear();
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(notes, (std::vector<std::string>{Keyboard::kWillHideNotification}));
    EXPECT_EQ(frames.back().y(), h);
    ui->advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(notes.back(), Keyboard::kDidHideNotification);
    EXPECT_FALSE(ui->isOnScreen(*board));
    EXPECT_FALSE(ui->isOnScreen(*bar));
}

TEST_F(TextFixture, FieldVetoesAChangeThatWouldPassTheLimit)
{
    ui->tap(*screen->name);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"should-begin", "did-begin"}));
    screen->events.clear();
    keyboard.type("ab");
    keyboard.paste("一二三四五六七"); // 9 units: refused as a whole
    EXPECT_EQ(screen->name->text(), "ab");
    keyboard.type("一二三四五六"); // fills to 8
    keyboard.type("七");
    EXPECT_EQ(screen->name->text(), "ab一二三四五六");
    // An emoji is two UTF-16 units: it does not fit into one free unit.
    keyboard.deleteBackward();
    keyboard.type("😀");
    EXPECT_EQ(screen->name->text(), "ab一二三四五");
    EXPECT_EQ(screen->events.back(), "ask 7+0");
    keyboard.type("x");
    EXPECT_EQ(screen->name->text(), "ab一二三四五x");
    EXPECT_EQ(screen->events.back(), "changed ab一二三四五x");

    // Deleting a surrogate pair asks for both of its units.
    screen->limit = 20;
    keyboard.type("😀");
    screen->events.clear();
    keyboard.deleteBackward();
    EXPECT_EQ(screen->events.front(), "ask 8+2");
    EXPECT_EQ(screen->name->text(), "ab一二三四五x");

    screen->events.clear();
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"should-return", "should-end", "did-end", "exit"}));
    EXPECT_FALSE(keyboard.isVisible());
}

TEST_F(TextFixture, ClearButtonSecureTextAndPlaceholder)
{
    screen->name->setClearButtonMode(TextFieldViewMode::WhileEditing);
    screen->name->setText("旧名字");
    auto icon = std::make_shared<View>(Rect(0, 0, 30, 20));
    screen->name->setLeftView(icon);
    screen->name->setLeftViewMode(TextFieldViewMode::Always);
    ui->layout();
    EXPECT_EQ(ui->visibleRect(*icon), Rect(10, 80 + 5.5, 30, 20));
    EXPECT_FALSE(screen->name->clearButton());
    ui->tap(*screen->name);
    ui->layout();
    ASSERT_TRUE(screen->name->clearButton());
    ui->tap(*screen->name->clearButton());
    EXPECT_EQ(screen->name->text(), "");
    EXPECT_EQ(screen->events.back(), "changed ");
    ui->layout();
    EXPECT_FALSE(screen->name->clearButton());
    EXPECT_EQ(screen->name->placeholder(), "昵称");

    ui->tap(*screen->code);
    keyboard.type("pw12");
    EXPECT_EQ(screen->code->text(), "pw12");
    EXPECT_EQ(screen->code->displayText(), "\u25CF\u25CF\u25CF\u25CF");
    EXPECT_FALSE(ui->shows("pw12"));
}

TEST_F(TextFixture, TextViewAsksWithRangesAndTellsOfChanges)
{
    struct Watcher : TextViewDelegate {
        std::vector<std::string> log;
        bool shouldChangeTextInRange(TextView&, Utf16Range r, const std::string& s) override
        {
            log.push_back("ask " + std::to_string(r.location) + "+" + std::to_string(r.length) + " " + s);
            return s != "#";
        }
        void textViewDidChange(TextView& v) override { log.push_back("changed " + v.text()); }
        void textViewDidBeginEditing(TextView&) override { log.push_back("begin"); }
        void textViewDidEndEditing(TextView&) override { log.push_back("end"); }
    };
    auto watcher = std::make_shared<Watcher>();
    screen->notes->setDelegate(watcher);
    int notified = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        TextView::kTextDidChangeNotification, [&](const Notification&) { ++notified; });
    ui->tap(*screen->notes);
    keyboard.type("a#");
    keyboard.pressReturn();
    EXPECT_EQ(screen->notes->text(), "a\n");
    EXPECT_EQ(watcher->log,
        (std::vector<std::string>{
            "begin", "ask 0+0 a", "changed a", "ask 1+0 #", "ask 1+0 \n", "changed a\n"}));
    EXPECT_EQ(notified, 2);
    double oneLine = screen->notes->contentSize().height;
    keyboard.type("line two\nline three\nline four");
    EXPECT_GT(screen->notes->contentSize().height, oneLine);

    screen->notes->setEditable(false);
    EXPECT_EQ(watcher->log.back(), "end");
    EXPECT_FALSE(screen->notes->isFirstResponder());
    ui->tap(*screen->notes);
    EXPECT_FALSE(screen->notes->isFirstResponder());
}

TEST_F(TextFixture, RichTextShowsCodesAsPicturesAndGivesThemBack)
{
    auto& chat = *screen->chat;
    chat.setReturnKeyType(ReturnKeyType::Send);
    chat.setEnablesReturnKeyAutomatically(true);
    ui->tap(chat);
    ASSERT_TRUE(chat.isFirstResponder());
    EXPECT_FALSE(keyboard.isReturnKeyEnabled());
    EXPECT_EQ(keyboard.returnKeyType(), ReturnKeyType::Send);

    keyboard.type("好");
    keyboard.paste("[微笑]");
    keyboard.paste("[没有]");
    EXPECT_EQ(chat.text(), "好[微笑][没有]");
    EXPECT_EQ(chat.imageCount(), 1u);
    EXPECT_EQ(chat.length(), 6u); // 好, one picture, and the four characters of an unknown code
    auto shown = chat.attributedText();
    EXPECT_EQ(shown.attributesAt(1).attachment->name(), "[001]");

    for (int i = 0; i < 4; ++i)
        keyboard.deleteBackward();
    EXPECT_EQ(chat.text(), "好[微笑]");
    keyboard.deleteBackward(); // the whole picture at once
    EXPECT_EQ(chat.text(), "好");

    keyboard.paste("[大哭]");
    EXPECT_TRUE(keyboard.isReturnKeyEnabled());
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_EQ(screen->sent, (std::vector<std::string>{"好[大哭]"}));
    EXPECT_EQ(chat.text(), "好[大哭]"); // no line break

    screen->takeReturn = false;
    keyboard.pressReturn();
    EXPECT_EQ(chat.text(), "好[大哭]\n");
}

TEST_F(TextFixture, RichTextStopsAtItsMaximumCount)
{
    auto& chat = *screen->chat;
    chat.setMaximumCount(4);
    ui->tap(chat);
    keyboard.type("ab");
    keyboard.paste("[微笑]😀"); // the picture fits, the emoji's two units do not
    EXPECT_EQ(chat.text(), "ab[微笑]");
    keyboard.type("c");
    keyboard.type("d");
    EXPECT_EQ(chat.text(), "ab[微笑]c");
    keyboard.deleteBackward();
    EXPECT_EQ(chat.text(), "ab[微笑]");
    chat.setText("[大哭][大哭][微笑]x");
    EXPECT_EQ(chat.imageCount(), 3u);
    EXPECT_EQ(chat.length(), 4u);
}

TEST_F(TextFixture, LeavingTheWindowEndsEditingEvenWhenRefused)
{
    ui->tap(*screen->name);
    screen->refuseEnd = true;
    EXPECT_FALSE(screen->name->resignFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    screen->events.clear();
    notes.clear();
    screen->name->removeFromSuperview();
    EXPECT_FALSE(screen->name->isFirstResponder());
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"should-end", "did-end"}));
    EXPECT_EQ(notes, (std::vector<std::string>{Keyboard::kWillHideNotification}));
}

TEST_F(TextFixture, TappedKeysTypeDigitsSymbolsCapitalsDeleteAndReturn)
{
    // A password of digits, typed on the keys alone as a person on a phone would.
    ui->tap(*screen->code);
    ui->advance(Keyboard::kAnimationDuration);
    const auto tapKey = [&](const std::string& key) { ASSERT_TRUE(ui->tapId("key-" + key)) << key; };
    EXPECT_FALSE(ui->findById("key-1")) << "the letters plane comes first";
    tapKey("123");
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7"})
        tapKey(digit);
    tapKey("⌫");
    EXPECT_EQ(screen->code->text(), "123456");
    tapKey("#+=");
    tapKey("¥");
    tapKey("ABC");
    tapKey("⇧");
    tapKey("a");
    tapKey("a");
    EXPECT_EQ(screen->code->text(), "123456¥Aa") << "shift gives one capital";

    // The return key carries the input's return title and ends the field's editing.
    ui->tap(*screen->name);
    ui->advance(Keyboard::kAnimationDuration);
    tapKey("空格");
    EXPECT_EQ(screen->name->text(), " ");
    ASSERT_TRUE(ui->tapId("key-换行"));
    EXPECT_NE(std::find(screen->events.begin(), screen->events.end(), "should-return"), screen->events.end());
}

TEST(SystemKeys, NumberPadsStartOnDigitsAndReturnKeysAreTitledByType)
{
    SystemKeysView keys;
    keys.startFor(KeyboardType::NumberPad, ReturnKeyType::Done);
    EXPECT_EQ(keys.plane(), SystemKeysView::Plane::Numbers);
    keys.startFor(KeyboardType::Default, ReturnKeyType::Send);
    EXPECT_EQ(keys.plane(), SystemKeysView::Plane::Letters);
    EXPECT_EQ(SystemKeysView::returnTitle(ReturnKeyType::Send), "发送");
    EXPECT_EQ(SystemKeysView::returnTitle(ReturnKeyType::Default), "换行");
}

// The caret as a person moves it: a tap puts it between the characters tapped,
// the arrow keys, Home and End move it, typing and an emoticon go in there, and
// the view scrolls to keep it in sight as the text grows past its height.
TEST_F(TextFixture, CaretFollowsTapsArrowsAndTyping)
{
    TextView& notes = *screen->notes;
    notes.setText("今天下午三点开会");
    const auto tapBefore = [&](size_t index) {
        const Rect caret = notes.caretRect(index);
        ui->tapAt(notes.convertPointToView({caret.x() + 1, caret.midY()}, nullptr));
    };
    tapBefore(2);
    ASSERT_TRUE(notes.isFirstResponder());
    EXPECT_EQ(notes.selectedRange().location, 2u);
    keyboard.type("明天");
    EXPECT_EQ(notes.text(), "今天明天下午三点开会");
    EXPECT_EQ(notes.selectedRange().location, 4u);

    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.deleteBackward();
    EXPECT_EQ(notes.text(), "天明天下午三点开会") << "a typo mended in the middle";
    keyboard.moveCaret(CaretMove::Right);
    keyboard.type("和");
    EXPECT_EQ(notes.text(), "天和明天下午三点开会");
    keyboard.moveCaret(CaretMove::LineEnd);
    keyboard.type("。");
    keyboard.moveCaret(CaretMove::LineStart);
    keyboard.type("今");
    EXPECT_EQ(notes.text(), "今天和明天下午三点开会。");

    // Up and down keep the caret's x on the line above or below.
    notes.setText("第一行\n第二行\n第三行");
    keyboard.moveCaret(CaretMove::Up);
    EXPECT_EQ(notes.selectedRange().location, 7u);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Up);
    EXPECT_EQ(notes.selectedRange().location, 2u);
    keyboard.moveCaret(CaretMove::Up);
    EXPECT_EQ(notes.selectedRange().location, 0u);
    keyboard.moveCaret(CaretMove::Down);
    keyboard.moveCaret(CaretMove::Down);
    EXPECT_EQ(notes.selectedRange().location, 8u);
    keyboard.moveCaret(CaretMove::Down);
    EXPECT_EQ(notes.selectedRange().location, notes.length());
    // A tap on a later line.
    tapBefore(5);
    EXPECT_EQ(notes.selectedRange().location, 5u);

    // Typing past the view's height scrolls the text along with the caret.
    notes.setText("");
    for (int i = 0; i < 8; ++i)
        keyboard.type("一行又一行\n");
    const auto inSight = [&] {
        const Rect caret = notes.caretRect();
        return caret.y() >= notes.contentOffset().y - 0.5
            && caret.maxY() <= notes.contentOffset().y + notes.bounds().height() + 0.5;
    };
    EXPECT_GT(notes.contentOffset().y, 0);
    EXPECT_TRUE(inSight());
    for (int i = 0; i < 8; ++i)
        keyboard.moveCaret(CaretMove::Up);
    EXPECT_EQ(notes.selectedRange().location, 0u);
    EXPECT_EQ(notes.contentOffset().y, 0);

    // An emoticon goes in where the caret is, as a picture.
    RichTextView& chat = *screen->chat;
    chat.setText("你好[微笑]世界");
    ui->tap(chat);
    keyboard.moveCaret(CaretMove::LineStart);
    keyboard.moveCaret(CaretMove::Right);
    keyboard.moveCaret(CaretMove::Right);
    keyboard.moveCaret(CaretMove::Right);
    chat.insertText("[大哭]");
    EXPECT_EQ(chat.text(), "你好[微笑][大哭]世界");
    EXPECT_EQ(chat.imageCount(), 2u);
}

namespace {

// A one-line field far narrower than what is typed into it, as a chat room's
// input box or a sign-in name is.
struct NarrowFieldScreen : ViewController {
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(20, 100, 160, 31));
    void viewDidLoad() override
    {
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setFont(Font::systemFont(15));
        view()->addSubview(field);
    }
};

struct NarrowField : testing::Test {
    std::shared_ptr<NarrowFieldScreen> screen = std::make_shared<NarrowFieldScreen>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver ui{window};
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    TextField& field = *screen->field;

    void TearDown() override
    {
        keyboard.reset();
        RunLoop::main().discardPending();
    }
    // Where the caret shows, from the text rect's left; and whether it is in the field's room.
    double caretX() const { return field.caretRect().x() - field.textRect().x(); }
    bool caretInSight() const
    {
        const Rect caret = field.caretRect();
        return caret.x() >= field.textRect().x() - 0.01 && caret.maxX() <= field.textRect().maxX() + 0.01;
    }
    // Taps the field's text where the character at `index` of its text starts.
    void tapBefore(size_t index)
    {
        const TextField::EditingLine line = field.editingLine();
        const double x = TextMeasure::measure(Utf16::substringTo(field.text(), index), field.font()).width;
        ui.tapAt(field.convertPointToView({field.textRect().x() + line.x + x + 1, 15}, nullptr));
    }
};

} // namespace

TEST_F(NarrowField, TypingPastTheFieldScrollsItsTextSoTheCaretStaysInSight)
{
    ui.tap(field);
    ASSERT_TRUE(field.isEditing());
    const std::string longName = "家长会定于本周五下午三点在学校礼堂召开请准时参加";
    keyboard.type(longName);
    EXPECT_EQ(field.text(), longName);
    EXPECT_EQ(field.selectedRange().location, Utf16::length(longName));
    const TextField::EditingLine end = field.editingLine();
    EXPECT_GT(end.width, field.textRect().width()) << "the text is wider than the field";
    EXPECT_LT(end.x, 0) << "scrolled sideways to its end";
    EXPECT_NEAR(end.x + end.width, caretX(), 0.5) << "the caret stands right after the last character";
    EXPECT_TRUE(caretInSight());
    EXPECT_NEAR(field.caretRect().maxX(), field.textRect().maxX(), 0.5)
        << "the text's end stands at the field's end";

    // Home brings the start back, End the end.
    keyboard.moveCaret(CaretMove::LineStart);
    EXPECT_EQ(field.selectedRange().location, 0u);
    EXPECT_EQ(field.editingLine().x, 0);
    EXPECT_NEAR(caretX(), 0, 0.01);
    keyboard.moveCaret(CaretMove::LineEnd);
    EXPECT_EQ(field.selectedRange().location, Utf16::length(longName));
    EXPECT_NEAR(field.editingLine().x, end.x, 0.01);

    // Walking left through the whole text keeps the caret in sight at every step.
    for (size_t i = Utf16::length(longName); i > 0; --i) {
        keyboard.moveCaret(CaretMove::Left);
        ASSERT_EQ(field.selectedRange().location, i - 1);
        ASSERT_TRUE(caretInSight()) << "at " << i - 1;
    }
    keyboard.moveCaret(CaretMove::Left);
    EXPECT_EQ(field.selectedRange().location, 0u) << "no further than the start";

    // Deleting from the end lets the text come back until it fits, flush left again.
    keyboard.moveCaret(CaretMove::LineEnd);
    while (Utf16::length(field.text()) > 5)
        keyboard.deleteBackward();
    EXPECT_EQ(field.text(), "家长会定于");
    EXPECT_EQ(field.editingLine().x, 0);
    EXPECT_EQ(field.textScroll(), 0);
}

TEST_F(NarrowField, TypingAndDeletingActAtTheCaretThatTapsAndArrowsPlace)
{
    field.setText("今天下午三点开会");
    ui.tap(field);
    ASSERT_TRUE(field.isEditing());
    EXPECT_EQ(field.selectedRange().location, 8u)
        << "the tap that begins editing leaves the caret at the end";

    tapBefore(2);
    EXPECT_EQ(field.selectedRange().location, 2u) << "a tap while editing places the caret";
    keyboard.type("明天");
    EXPECT_EQ(field.text(), "今天明天下午三点开会");
    EXPECT_EQ(field.selectedRange().location, 4u);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.deleteBackward();
    EXPECT_EQ(field.text(), "天明天下午三点开会") << "a typo mended in the middle";
    keyboard.moveCaret(CaretMove::Right);
    keyboard.type("和");
    EXPECT_EQ(field.text(), "天和明天下午三点开会");
    keyboard.moveCaret(CaretMove::Up);
    keyboard.type("今");
    keyboard.moveCaret(CaretMove::Down);
    keyboard.type("。");
    EXPECT_EQ(field.text(), "今天和明天下午三点开会。");

    // An emoji with its skin tone is one step and one deletion.
    field.setText("好👍🏽了");
    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Left);
    EXPECT_EQ(field.selectedRange().location, 1u);
    keyboard.moveCaret(CaretMove::Right);
    keyboard.deleteBackward();
    EXPECT_EQ(field.text(), "好了");

    // A tap in the middle of a long text scrolled to its end lands where it was aimed.
    field.setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    field.setSelectedRange({30, 0});
    ASSERT_LT(field.editingLine().x, 0);
    tapBefore(25);
    EXPECT_EQ(field.selectedRange().location, 25u);
    keyboard.type("〇");
    EXPECT_EQ(Utf16::substring(field.text(), {24, 3}), "五〇六");
    EXPECT_TRUE(caretInSight());
}

TEST_F(NarrowField, OutOfEditingTheFieldShowsItsStartAgain)
{
    ui.tap(field);
    keyboard.type("家长会定于本周五下午三点在学校礼堂召开请准时参加");
    ASSERT_LT(field.editingLine().x, 0);
    field.resignFirstResponder();
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(field.textScroll(), 0);
    // Editing again starts at the end, scrolled there once more.
    ui.tap(field);
    EXPECT_LT(field.editingLine().x, 0);
    EXPECT_TRUE(caretInSight());
}

TEST_F(NarrowField, AnInputMethodsCompositionShowsAtTheCaretUntilItIsCommitted)
{
    field.setText("请在周五前交");
    ui.tap(field);
    keyboard.moveCaret(CaretMove::Left);
    keyboard.setMarkedText("zuo", 3);
    EXPECT_EQ(field.text(), "请在周五前交") << "nothing is stored while it is composed";
    EXPECT_EQ(field.editingLine().text, "请在周五前zuo交");
    keyboard.setMarkedText("作业", 2);
    const TextField::EditingLine line = field.editingLine();
    EXPECT_EQ(line.text, "请在周五前作业交");
    const double before = TextMeasure::measure("请在周五前", field.font()).width;
    const double marked = TextMeasure::measure("作业", field.font()).width;
    EXPECT_NEAR(line.markedFrom - line.x, before, 1);
    EXPECT_NEAR(line.markedTo - line.markedFrom, marked, 1);
    EXPECT_NEAR(line.caretX, line.markedTo, 0.5) << "the caret after the composition";
    // Committed, it is typed as keys are, where the caret was.
    keyboard.setMarkedText("", 0);
    keyboard.type("作业");
    EXPECT_EQ(field.text(), "请在周五前作业交");
    EXPECT_EQ(field.selectedRange().location, 7u);
    // A composition left when the field loses the keys is dropped.
    keyboard.setMarkedText("ni", 2);
    field.resignFirstResponder();
    EXPECT_EQ(field.markedText(), "");
    EXPECT_EQ(field.text(), "请在周五前作业交");
}

namespace {

// A long form that scrolls: a field near the window's foot (under the keys
// once they rise) and one at its top.
struct LongFormScreen : ViewController {
    std::shared_ptr<ScrollView> form = std::make_shared<ScrollView>(Rect(0, 0, 320, 568));
    std::shared_ptr<TextField> top = std::make_shared<TextField>(Rect(10, 20, 300, 30));
    std::shared_ptr<TextField> foot = std::make_shared<TextField>(Rect(10, 500, 300, 30));
    void viewDidLoad() override
    {
        form->setContentSize(Size{320, 1000});
        form->addSubview(top);
        form->addSubview(foot);
        view()->addSubview(form);
    }
};

} // namespace

TEST(KeyboardReveal, AFieldTakingTheKeyboardScrollsIntoViewAboveIt)
{
    auto screen = std::make_shared<LongFormScreen>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    const auto shown = [](const View& field) { return field.convertRectToView(field.bounds(), nullptr); };
    ASSERT_TRUE(ui.tap(*screen->foot));
    ASSERT_TRUE(keyboard.isVisible());
    EXPECT_EQ(shown(*screen->foot).maxY(), keyboard.frame().y()) << "just above the keys";
    // The keyboard stays up while the caret moves to a field scrolled off the top.
    ASSERT_TRUE(screen->top->becomeFirstResponder());
    EXPECT_EQ(shown(*screen->top).minY(), 0);
    EXPECT_TRUE(ui.isOnScreen(*screen->top));
    keyboard.reset();
}

namespace {

// A box taller than the room above the keys (the mood form's and the upload
// form's are 424 and 428 points), and on some pages a bar that rides on the
// keys in front of it, as the mood form's emoji bar does.
struct TallBoxScreen : ViewController {
    explicit TallBoxScreen(bool withBar) : withBar(withBar) { }
    bool withBar;
    std::shared_ptr<TextView> box = std::make_shared<TextView>(Rect(5, 30, 310, 424));
    std::shared_ptr<View> bar = std::make_shared<View>(Rect(0, 528, 320, 40));
    ObserverToken rising;
    void viewDidLoad() override
    {
        box->setFont(Font("HelveticaNeue", 16));
        view()->addSubview(box);
        if (!withBar)
            return;
        bar->setBackgroundColor(Color::gray());
        view()->addSubview(bar);
        rising = NotificationCenter::defaultCenter().addObserver(
            Keyboard::kWillShowNotification, [this](const Notification& note) {
                const double top = Keyboard::frameFromUserInfo(note.userInfo, Keyboard::kFrameEndKey).y();
                bar->setFrame(Rect(0, view()->convertPointFromView(Point{0, top}, nullptr).y - 40, 320, 40));
            });
    }
};

} // namespace

TEST(KeyboardReveal, ATallBoxKeepsTheLineBeingTypedAboveTheKeysAndTheBarOnThem)
{
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    for (const bool withBar : {false, true}) {
        SCOPED_TRACE(withBar ? "a bar rides on the keys" : "the keys alone");
        auto screen = std::make_shared<TallBoxScreen>(withBar);
        auto window = UiDriver::showInWindow(screen);
        UiDriver ui(window);
        TextView& box = *screen->box;
        const auto shownBox = box.convertRectToView(box.bounds(), nullptr);
        ASSERT_TRUE(ui.tap(box));
        ASSERT_TRUE(keyboard.isVisible());
        const double coverTop = withBar ? screen->bar->convertRectToView(screen->bar->bounds(), nullptr).y()
                                        : keyboard.frame().y();
        ASSERT_GT(shownBox.maxY(), coverTop) << "the box runs under the keys";
        // The caret's line, where the window shows it.
        const auto caretLine = [&] { return box.convertRectToView(box.caretRect(), nullptr); };
        const auto expectShown = [&](const std::string& when) {
            const Rect line = caretLine();
            EXPECT_GE(line.y(), shownBox.y()) << when;
            EXPECT_LE(line.maxY(), coverTop) << when;
        };
        // Line after line past the room: the typed line stays in it, the text scrolls.
        for (int i = 1; i <= 24; ++i) {
            if (i > 1)
                keyboard.pressReturn();
            keyboard.type("第" + std::to_string(i) + "行");
            expectShown("typing line " + std::to_string(i));
        }
        EXPECT_GT(box.contentOffset().y, 0);
        // Up to the first line and down again, a line at a time.
        for (int i = 0; i < 23; ++i) {
            keyboard.moveCaret(CaretMove::Up);
            expectShown("moving up " + std::to_string(i + 1));
        }
        EXPECT_EQ(box.selectedRange().location, Utf16::length("第1行"));
        EXPECT_EQ(box.contentOffset().y, 0);
        for (int i = 0; i < 23; ++i) {
            keyboard.moveCaret(CaretMove::Down);
            expectShown("moving down " + std::to_string(i + 1));
        }
        // Deleting lines from the end: the line the caret reaches shows.
        for (int i = 0; i < 40; ++i) {
            keyboard.deleteBackward();
            expectShown("deleting " + std::to_string(i + 1));
        }
        // Without the keys the whole box shows again and the text rests within it.
        box.resignFirstResponder();
        EXPECT_EQ(box.coveredFoot(), 0);
        EXPECT_LE(box.contentOffset().y, std::max(0.0, box.contentSize().height - box.bounds().height()));
        keyboard.reset();
    }
}
