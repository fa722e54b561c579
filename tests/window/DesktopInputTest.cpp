// The desktop window's input, fed the events the window system gives: an input
// method's composition, keys, and the desktop's clipboard, against a field and
// a text box of a screen.
#include "DesktopInput.h"

#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr double kScale = 2; // window pixels per point

// The desktop as the window's input reaches it.
struct Desktop {
    static inline std::optional<std::string> clipboard;
    static inline std::vector<SDL_Rect> toldCaret;
    static inline int freed = 0;
    // Each reset of the input method (text input stopped and started again).
    static inline int resets = 0;
    static inline bool stopped = false;

    static SdlWindowLibrary library()
    {
        SdlWindowLibrary sdl;
        sdl.setTextInputRect = [](const SDL_Rect* rect) { toldCaret.push_back(*rect); };
        sdl.stopTextInput = [] { stopped = true; };
        sdl.startTextInput = [] {
            resets += stopped ? 1 : 0;
            stopped = false;
        };
        sdl.setClipboardText = [](const char* text) {
            clipboard = text;
            return 0;
        };
        sdl.hasClipboardText = [] { return clipboard ? SDL_TRUE : SDL_FALSE; };
        sdl.getClipboardText = [] { return copy(clipboard.value_or("")); };
        sdl.free = [](void* memory) {
            ++freed;
            std::free(memory);
        };
        sdl.getMouseState = [](int* x, int* y) -> Uint32 {
            *x = *y = 0;
            return 0;
        };
        return sdl;
    }
    // Memory the window system hands over, as SDL allocates it.
    static char* copy(const std::string& text)
    {
        char* memory = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(memory, text.c_str(), text.size() + 1);
        return memory;
    }
};

// A name field that takes at most 10 UTF-16 units, and a notes box.
struct FormScreen : ViewController, TextFieldDelegate {
    std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect(20, 80, 200, 31));
    std::shared_ptr<TextView> notes = std::make_shared<TextView>(Rect(20, 140, 280, 100));

    void viewDidLoad() override
    {
        name->setDelegate(sharedAs<FormScreen>());
        name->setBorderStyle(TextBorderStyle::RoundedRect);
        name->setFont(Font::systemFont(15));
        notes->setFont(Font::systemFont(15));
        view()->addSubview(name);
        view()->addSubview(notes);
    }
    bool shouldChangeCharactersInRange(TextField& f, Utf16Range range, const std::string& s) override
    {
        const size_t after = Utf16::length(f.text()) - range.length + Utf16::length(s);
        return after <= 10 || after < Utf16::length(f.text());
    }
};

SDL_Event key(SDL_Keycode code, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event composing(const std::string& text, int cursor)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text.c_str(), sizeof e.edit.text - 1);
    e.edit.start = cursor;
    return e;
}

// A composition too long for the event: SDL hands it over in memory of its own.
SDL_Event composingLong(const std::string& text, int cursor)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.text = Desktop::copy(text);
    e.editExt.start = cursor;
    return e;
}

SDL_Event committed(const std::string& text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
    return e;
}

struct WindowInput : testing::Test {
    std::shared_ptr<FormScreen> screen = std::make_shared<FormScreen>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    SdlWindowLibrary sdl = Desktop::library();
    std::unique_ptr<DesktopInput> input;
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    TextField& name = *screen->name;
    TextView& notes = *screen->notes;

    void SetUp() override
    {
        Desktop::clipboard = "on the desktop before";
        Desktop::toldCaret.clear();
        Desktop::freed = 0;
        Desktop::resets = 0;
        Desktop::stopped = false;
        Pasteboard::generalPasteboard().clear();
        input = std::make_unique<DesktopInput>(sdl, kScale);
    }
    void TearDown() override
    {
        input.reset();
        keyboard.reset();
        AlertView::removeAll();
        RunLoop::main().discardPending();
    }
    void send(const SDL_Event& e)
    {
        EXPECT_TRUE(input->handle(e, *window));
        window->layoutIfNeeded();
    }
    // A click of the mouse in the middle of a view, as the window system reports it.
    void click(const View& view)
    {
        const Rect r = view.convertRectToView(view.bounds(), nullptr);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = int(r.midX() * kScale);
            e.button.y = int(r.midY() * kScale);
            send(e);
        }
    }
    // The caret the input method was last told of, in points of the window.
    Rect told() const
    {
        const SDL_Rect r = Desktop::toldCaret.back();
        return Rect(r.x / kScale, r.y / kScale, r.w / kScale, r.h / kScale);
    }
    // The name field's caret as the input method is given it: down past the
    // composition's underline.
    Rect fieldCaret() const
    {
        const Rect caret = name.convertRectToView(name.caretRect(), nullptr);
        return Rect(
            caret.x(), caret.y(), caret.width(), caret.height() + TextField::kMarkedUnderlineClearance);
    }
    static void expectNear(const Rect& a, const Rect& b)
    {
        EXPECT_NEAR(a.x(), b.x(), 0.5);
        EXPECT_NEAR(a.y(), b.y(), 0.5);
        EXPECT_NEAR(a.maxY(), b.maxY(), 0.5);
    }
};

} // namespace

TEST_F(WindowInput, AFieldShowsTheCompositionAtItsCaretAndTheInputMethodIsToldWhere)
{
    click(name);
    ASSERT_TRUE(name.isEditing());
    input->tellCaret();
    ASSERT_EQ(Desktop::toldCaret.size(), 1u);
    expectNear(told(), fieldCaret());
    const double startX = told().x();

    send(composing("n", 1));
    send(composing("ni", 2));
    EXPECT_EQ(name.markedText(), "ni");
    EXPECT_EQ(name.text(), "") << "nothing is stored while it is composed";
    EXPECT_EQ(name.editingLine().text, "ni");
    // While composing, the keys are the input method's.
    send(key(SDLK_BACKSPACE));
    send(key(SDLK_LEFT));
    EXPECT_EQ(name.markedText(), "ni");
    // The input method picks; its cursor in the composition is counted in characters.
    send(composing("你好", 1));
    EXPECT_EQ(name.markedText(), "你好");
    EXPECT_EQ(name.markedCaret(), 1u);
    input->tellCaret();
    EXPECT_GT(told().x(), startX) << "the candidates follow the caret into the composition";
    expectNear(told(), fieldCaret());
    // A long composition comes whole, and its memory goes back.
    const std::string longer = "你好你好你好你好你好你好你好";
    const int freed = Desktop::freed;
    send(composingLong(longer, -1));
    EXPECT_EQ(name.markedText(), longer);
    EXPECT_EQ(Desktop::freed, freed + 1);
    EXPECT_LT(name.editingLine().x, 0) << "a composition wider than the field scrolls it";

    send(composing("", 0));
    send(committed("你好"));
    EXPECT_EQ(name.text(), "你好");
    EXPECT_EQ(name.markedText(), "");
    EXPECT_EQ(name.selectedRange().location, 2u);
    // What the field's limit refuses when committed stays out, the rest in.
    send(composing("zhongwen", 8));
    send(committed("家长会通知书家长会通知书"));
    EXPECT_EQ(name.text(), "你好家长会通知书家长") << "typed a character at a time up to the limit";
    EXPECT_EQ(name.markedText(), "");
}

TEST_F(WindowInput, ATextBoxShowsTheCompositionMarkedOverTheTextAtItsCaret)
{
    notes.setText("明天开会");
    click(notes);
    ASSERT_TRUE(notes.isFirstResponder());
    send(key(SDLK_HOME));
    send(key(SDLK_RIGHT));
    send(key(SDLK_RIGHT));
    ASSERT_EQ(notes.selectedRange().location, 2u);
    const Rect caret = notes.convertRectToView(notes.caretRect(), nullptr);
    input->tellCaret();
    expectNear(told(), caret);

    send(composing("xia", 3));
    EXPECT_EQ(notes.markedText(), "xia");
    EXPECT_EQ(notes.text(), "明天开会");
    // Underlined at the caret: ink along the caret's foot where the composition shows.
    const auto p = ViewRenderer::renderPixels(*window, kScale);
    const int row = int((caret.maxY() - 0.5) * kScale);
    int underline = 0;
    for (int x = int(caret.x() * kScale); x < int((caret.x() + 15) * kScale); ++x)
        underline += ((p.argb[size_t(row) * size_t(p.width) + size_t(x)] >> 8) & 0xff) < 100;
    EXPECT_GT(underline, 20);

    send(committed("下午"));
    EXPECT_EQ(notes.text(), "明天下午开会");
    EXPECT_EQ(notes.markedText(), "");
    // Return and backspace reach the box again once nothing is composed.
    send(key(SDLK_BACKSPACE));
    EXPECT_EQ(notes.text(), "明天下开会");
}

// "zhong" composed in a password, a click on the notes, "wen": the input
// method is reset as the keys move, so no 中文 lands in the notes; the
// password shows its composition masked; the candidates stand below the
// composition's underline.
TEST_F(WindowInput, ACompositionStaysWithItsFieldMaskedInAPasswordAndUncovered)
{
    name.traits().secureTextEntry = true;
    click(name);
    input->tellCaret();
    EXPECT_EQ(Desktop::resets, 0);
    send(composing("zhong", 5));
    EXPECT_EQ(name.editingLine().text, "\u25CF\u25CF\u25CF\u25CF\u25CF");
    EXPECT_EQ(name.markedText(), "zhong");
    input->tellCaret();
    // The underline's pixels lie above the rectangle's foot the input method is given.
    const Rect caret = name.convertRectToView(name.caretRect(), nullptr);
    const auto p = ViewRenderer::renderPixels(*window, kScale);
    int underlineRow = -1;
    for (int y = int(caret.y() * kScale); y < int((caret.maxY() + 4) * kScale); ++y) {
        int ink = 0;
        for (int x = int((caret.x() - 30) * kScale); x < int(caret.x() * kScale); ++x)
            ink += ((p.argb[size_t(y) * size_t(p.width) + size_t(x)] >> 8) & 0xff) < 100;
        if (ink > 40)
            underlineRow = y;
    }
    ASSERT_GE(underlineRow, 0);
    EXPECT_GT(told().maxY() * kScale, underlineRow + 1);

    click(notes);
    ASSERT_TRUE(notes.isFirstResponder());
    EXPECT_EQ(name.markedText(), "");
    EXPECT_EQ(name.text(), "");
    input->tellCaret();
    EXPECT_EQ(Desktop::resets, 1) << "the input method forgets what it composed for the password";
    input->tellCaret();
    EXPECT_EQ(Desktop::resets, 1) << "once for each move";
    send(composing("wen", 3));
    send(committed("文"));
    EXPECT_EQ(notes.text(), "文");
}

TEST_F(WindowInput, KeysMoveTheFieldsCaretAndEditThere)
{
    click(name);
    send(committed("今天开会"));
    send(key(SDLK_LEFT));
    send(key(SDLK_LEFT));
    send(committed("下午"));
    EXPECT_EQ(name.text(), "今天下午开会");
    send(key(SDLK_HOME));
    send(key(SDLK_BACKSPACE));
    EXPECT_EQ(name.text(), "今天下午开会") << "nothing before the start";
    send(key(SDLK_RIGHT));
    send(key(SDLK_BACKSPACE));
    EXPECT_EQ(name.text(), "天下午开会");
    send(key(SDLK_END));
    send(committed("。"));
    EXPECT_EQ(name.text(), "天下午开会。");
}

TEST_F(WindowInput, AnAlertHoldsTheKeysPastesAndCompositionsOfTheWindow)
{
    click(name);
    send(committed("家长"));
    auto alert = AlertView::show("", "超过最大30字数不能输入了", "Ok");
    // Keys, a paste and a composition while the alert shows reach nothing behind it.
    for (int i = 0; i < 5; ++i)
        send(key(SDLK_BACKSPACE));
    send(committed("ABC"));
    Desktop::clipboard = "张三";
    send(key(SDLK_v, KMOD_LCTRL));
    send(composing("zhong", 5));
    send(key(SDLK_LEFT));
    send(key(SDLK_RETURN));
    EXPECT_EQ(name.text(), "家长");
    EXPECT_EQ(name.markedText(), "");
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    // Answered, the field has the keys again.
    alert->tapButton(0);
    send(committed("们"));
    EXPECT_EQ(name.text(), "家长们");
}

TEST_F(WindowInput, TheDesktopsClipboardIsThePasteboard)
{
    Pasteboard& board = Pasteboard::generalPasteboard();
    EXPECT_EQ(board.string(), "on the desktop before") << "copied before the window opened";
    // Copied in the program, it reaches the desktop.
    board.setString("明天上午九点集合");
    EXPECT_EQ(Desktop::clipboard, "明天上午九点集合");
    // Copied elsewhere, Ctrl+V puts it in at the caret.
    Desktop::clipboard = "张三";
    click(name);
    send(committed("家长"));
    send(key(SDLK_HOME));
    send(key(SDLK_v, KMOD_LCTRL));
    EXPECT_EQ(name.text(), "张三家长");
    EXPECT_EQ(name.selectedRange().location, 2u);
    EXPECT_EQ(board.string(), "张三");
    // Past the field's limit the paste is refused and the text kept.
    Desktop::clipboard = "一二三四五六七八九十";
    send(key(SDLK_v, KMOD_RCTRL));
    EXPECT_EQ(name.text(), "张三家长");
    // The box takes it where its caret is, line breaks and all.
    Desktop::clipboard = "第一行\n第二行";
    click(notes);
    send(key(SDLK_v, KMOD_LCTRL));
    EXPECT_EQ(notes.text(), "第一行\n第二行");
    // A picture copied here stays until the desktop's text changes.
    board.setImage(Image::fromPixels(1, 1, {0, 0, 0, 255}));
    EXPECT_TRUE(board.hasImages());
    EXPECT_FALSE(board.hasStrings());
    Desktop::clipboard = "新的文字";
    EXPECT_FALSE(board.hasImages());
    EXPECT_EQ(board.string(), "新的文字");

    // Without the window the pasteboard is the process's own again.
    input.reset();
    board.setString("只在程序里");
    EXPECT_EQ(Desktop::clipboard, "新的文字");
    EXPECT_EQ(board.string(), "只在程序里");
}
