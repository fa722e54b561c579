// What the document preview takes from a hostile file: PDF pages drawn by a
// helper process that ends when the preview closes or a page passes its
// limits, pictures too large for a page left off it, a PDF whose page count
// lies, a text read only as far as it is shown and cut before a whole
// character, in the encoding it is written in, and a name that stands for a
// pipe.
#include "support/BuildPaths.h"
#include "support/HostilePictures.h"
#include "support/MainLoopWait.h"
#include "support/SamplePdf.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/render/Framesetter.h"
#include "platform/render/TextBridge.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PdfDrawing.h"
#include "platform/ui/PdfPages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/ThreadCheck.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

class PreviewLimitsTest : public testing::Test {
protected:
    PreviewLimitsTest()
    {
        // What an earlier case left drawing has ended, so that what ends next is this case's.
        EXPECT_TRUE(MainLoopWait::until("earlier helpers ended", [] { return PdfDrawing::running() == 0; }));
    }
    ~PreviewLimitsTest() override
    {
        PdfDrawing::setPageSecondsForTests(0);
        RunLoop::main().discardPending();
    }

    static std::string downloaded(const std::string& name) { return AppPaths::documents() + "/downloads/" + name; }
    // Writes `bytes` as the downloaded file `name` and shows its preview once
    // it has shown what it can.
    std::shared_ptr<DocumentPreviewController> open(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(FileSystem::writeAtomically(downloaded(name), bytes));
        return show(downloaded(name));
    }
    // Shows the preview of `path` once it has shown what it can.
    std::shared_ptr<DocumentPreviewController> show(const std::string& path)
    {
        auto preview = std::make_shared<DocumentPreviewController>(path);
        window = UiDriver::showInWindow(preview);
        EXPECT_TRUE(MainLoopWait::until("the preview shown", [&] { return !preview->isLoading(); }));
        UiDriver(window).layout();
        return preview;
    }
    // The pages the preview shows.
    std::vector<ImagePtr> shownPages() const
    {
        std::vector<ImagePtr> pages;
        for (const auto& view : UiDriver(window).allOfType<ImageView>())
            if (view->image() && view->image()->hasPixels())
                pages.push_back(view->image());
        return pages;
    }
    // The text the preview shows ("" when it shows none).
    std::string shownText() const
    {
        auto body = std::dynamic_pointer_cast<Label>(UiDriver(window).findById("previewBody"));
        return body ? body->text() : std::string();
    }
    static std::array<int, 3> middleOf(const Image& page)
    {
        const auto* p = page.rgba().data()
            + (std::size_t(page.pixelHeight() / 2) * std::size_t(page.pixelWidth()) + std::size_t(page.pixelWidth() / 2)) * 4;
        return {p[0], p[1], p[2]};
    }

    std::shared_ptr<Window> window;
};

} // namespace

// A page of forms drawing forms (a hundred million rectangles from 2 KB) is
// still being drawn when the preview closes: its helper is ended, and the
// next preview's page is drawn by a helper of its own.
TEST_F(PreviewLimitsTest, AClosedPreviewEndsItsHelperAndTheNextIsDrawn)
{
    const int endedBefore = PdfDrawing::lastEnded().count;
    const std::string path = AppPaths::documents() + "/downloads/套娃.pdf";
    ASSERT_TRUE(FileSystem::writeAtomically(path, testsupport::pdfOfNestedForms(9, 10)));
    auto hostile = std::make_shared<DocumentPreviewController>(path);
    window = UiDriver::showInWindow(hostile);
    EXPECT_TRUE(hostile->isLoading());
    ASSERT_TRUE(UiDriver(window).tap("完成"));
    ASSERT_TRUE(MainLoopWait::until("the helper ended", [] { return PdfDrawing::running() == 0; }));
    EXPECT_EQ(PdfDrawing::lastEnded().count, endedBefore + 1);
    EXPECT_EQ(PdfDrawing::lastEnded().signal, SIGKILL) << "ended by the preview, not by its own limits";

    open("一页.pdf", testsupport::pdfWithPages({{595, 842}}));
    const auto pages = shownPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(middleOf(*pages[0]), (std::array<int, 3>{255, 0, 0}));
}

#if HS_SIZE_BOUND_CASES
// A page past its processor time ends the helper: the pages drawn before it
// show, with the note of how many the document has; with none, the notice.
TEST_F(PreviewLimitsTest, APagePastItsProcessorTimeEndsTheHelperAndThePagesBeforeItShow)
{
    // Ample for the plain page (and as many times more as the build is slower).
    PdfDrawing::setPageSecondsForTests(0.5);
    struct Case {
        int plainPages;
        size_t shown;
        std::string note;
    };
    for (const Case& c : std::vector<Case>{{0, 0, DocumentPreviewController::kCannotPreview}, {1, 1, "仅显示前 1 页，共 2 页"}}) {
        SCOPED_TRACE(c.plainPages);
        open("慢.pdf", testsupport::pdfOfNestedForms(9, 10, c.plainPages));
        EXPECT_EQ(shownPages().size(), c.shown);
        EXPECT_TRUE(UiDriver(window).shows(c.note)) << UiDriver(window).dump();
        ASSERT_TRUE(MainLoopWait::until("the helper reaped", [] { return PdfDrawing::running() == 0; }));
        EXPECT_EQ(PdfDrawing::lastEnded().signal, SIGPROF);
    }
}
#endif

// A picture of more pixels than a page is drawn from is left off its page,
// which still shows, with a note; one within the bound is drawn.
TEST_F(PreviewLimitsTest, APictureOverThePixelBoundIsLeftOffItsPageWithANote)
{
    struct Case {
        int side;
        std::array<int, 3> middle;
        bool noted;
    };
    const int over = 4097; // 4097² is past PdfPages::kMaxPicturePixels, 4096²
    static_assert(4096LL * 4096 == PdfPages::kMaxPicturePixels);
    for (const Case& c : std::vector<Case>{{1000, {0, 0, 0}, false}, {over, {255, 255, 255}, true}}) {
        SCOPED_TRACE(c.side);
        open("扫描.pdf", testsupport::pdfWithPicture(c.side, c.side));
        const auto pages = shownPages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(middleOf(*pages[0]), c.middle);
        EXPECT_EQ(UiDriver(window).shows(DocumentPreviewController::kPicturesLeftOffNotice), c.noted);
        EXPECT_TRUE(UiDriver(window).notShowing(DocumentPreviewController::kCannotPreview));
    }
}

// A page's pictures are drawn up to its bounds (the pixels they are drawn
// from, each time counted; the pictures drawn; a progressive JPEG's scans):
// a page at a bound draws whole, and past it shows with the pictures past it
// left off and the note.
TEST_F(PreviewLimitsTest, APageAtItsPicturesBoundsDrawsAndPastThemShowsWithANote)
{
    const std::string photo = testsupport::progressiveJpeg(4096, 4096, 1, false); // kMaxPicturePixels
    static_assert(PdfPages::kMaxPagePicturePixels == 2 * 4096LL * 4096);
    const std::string icon = testsupport::progressiveJpeg(8, 8, 2, false);
    const auto scans = [](int count) {
        const auto bytes = testsupport::jpegOfEmptyScans(64, 64, count);
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        const char* what;
        std::string jpeg;
        int draws;
        bool noted;
        std::vector<int> drawnCells, emptyCells; // of the grid of two columns, from the bottom left
    };
    const std::vector<Case> cases{
        {"pixels at the bound", photo, 2, false, {0, 1}, {}},
        {"pixels past the bound", photo, 3, true, {0, 1}, {2}},
        {"pictures at the bound", icon, PdfPages::kMaxPagePictures, false, {}, {}},
        {"pictures past the bound", icon, PdfPages::kMaxPagePictures + 1, true, {}, {}},
        {"scans past the bound", scans(PdfPages::kMaxJpegScans + 1), 1, true, {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("相册.pdf", testsupport::pdfWithJpegs({c.jpeg}, c.draws));
        const auto pages = shownPages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(UiDriver(window).shows(DocumentPreviewController::kPicturesLeftOffNotice), c.noted);
        const int rows = (c.draws + 1) / 2;
        const auto cellMiddle = [&](int cell) {
            const Image& page = *pages[0];
            const int x = int(page.pixelWidth() * ((cell % 2) * 0.5 + 0.25));
            const int y = int(page.pixelHeight() * (1 - (cell / 2 + 0.5) / rows));
            const auto* p = page.rgba().data() + (std::size_t(y) * std::size_t(page.pixelWidth()) + std::size_t(x)) * 4;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        const std::array<int, 3> white{255, 255, 255};
        for (int cell : c.drawnCells)
            EXPECT_NE(cellMiddle(cell), white) << "cell " << cell << " left off";
        for (int cell : c.emptyCells)
            EXPECT_EQ(cellMiddle(cell), white) << "cell " << cell << " drawn";
    }
}

// A text is read only as far as a screen shows: a longer one is cut before
// the character read last, and the screen says the rest is not shown.
TEST_F(PreviewLimitsTest, ATextShowsAtMostItsCutAndSaysTheRestIsNotShown)
{
    const std::size_t most = DocumentPreviewController::kMaxTextBytes;
    struct Case {
        std::string name;
        std::string text;
        std::size_t shown; // bytes
    };
    std::string chinese;
    while (chinese.size() <= most)
        chinese += "汉字";
    static_assert(DocumentPreviewController::kMaxTextBytes % 3 == 1);
    // The last letter's accents go past the cut.
    std::string accented(most - 1, 'e');
    accented += "e\xCC\x81\xCC\x81";
    const std::vector<Case> cases = {
        {"第一课.txt", "第一课", 9},
        {"整好.txt", std::string(most, 'a'), most},
        {"括号.txt", std::string(1 << 20, '['), most - 1},
        // A byte of the next character read: the one read whole before it is
        // the character read last.
        {"汉字.txt", chinese, most - 1 - 3},
        {"重音.txt", accented, most - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.name, c.text);
        auto body = std::dynamic_pointer_cast<Label>(UiDriver(window).findById("previewBody"));
        ASSERT_TRUE(body);
        const std::string& shown = body->text();
        // Cut, the character read last is left out (it may go on past the cut:
        // its other bytes, its accents).
        EXPECT_EQ(shown, c.text.substr(0, c.shown));
        EXPECT_EQ(UiDriver(window).shows(DocumentPreviewController::kTextCutNotice), c.shown < c.text.size());
    }
}

// NULs are characters of a text like any others: a file of zeros and one of
// the crash's shape show every character read (their layout was cut at the
// first NUL and read past its end), and the screen draws.
TEST_F(PreviewLimitsTest, ATextHoldingNulsShowsThemAsCharacters)
{
    std::string shape;
    while (shape.size() < 3 * 1001)
        shape += " " + std::string(1, '\0') + std::string(1000, 'y');
    const std::pair<std::string, std::string> files[]
        = {{"零.txt", std::string(4096, '\0')}, {"空格零.txt", shape}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        open(name, bytes);
        EXPECT_EQ(shownText(), bytes);
        auto body = std::dynamic_pointer_cast<Label>(UiDriver(window).findById("previewBody"));
        ASSERT_TRUE(body);
        // Many lines: a line holds some tens of the characters.
        EXPECT_GT(body->frame().height(), 40 * body->font().lineHeight());
        EXPECT_FALSE(ViewRenderer::renderPixels(*window, 1).argb.empty());
    }
}

// A picture larger than the screen is kept at the pixels that cover the screen.
TEST_F(PreviewLimitsTest, APictureIsKeptAtTheScreensPixels)
{
    const int width = 3000, height = 2000;
    const auto png = Image::fromPixels(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200))->pngData();
    open("大图.png", std::string(png.begin(), png.end()));
    const auto pictures = shownPages();
    ASSERT_EQ(pictures.size(), 1u);
    const Screen& screen = Screen::mainScreen();
    EXPECT_NEAR(pictures[0]->pixelHeight(), screen.bounds().height() * screen.scale(), 1)
        << "as high as the screen, which it covers";
    EXPECT_LT(pictures[0]->pixelWidth(), width);
    // Reduced by a scale that is no whole number: its size comes back to within a pixel.
    EXPECT_NEAR(pictures[0]->size().width, width, 1) << "shown as large as the picture";
}

namespace {
// The code units (of 16 or 32 bits) in that byte order, after their
// byte-order mark when `marked`.
template<class Unit>
std::string unitBytes(std::basic_string_view<Unit> units, bool bigEndian, bool marked = true)
{
    std::string bytes;
    for (const Unit unit : marked ? std::basic_string<Unit>(1, Unit(0xFEFF)) + std::basic_string<Unit>(units)
                                  : std::basic_string<Unit>(units))
        for (std::size_t i = 0; i < sizeof(Unit); ++i) {
            const std::size_t shift = 8 * (bigEndian ? sizeof(Unit) - 1 - i : i);
            bytes += char((std::uint32_t(unit) >> shift) & 0xFF);
        }
    return bytes;
}
std::string utf16Bytes(std::u16string_view units, bool bigEndian, bool marked = true)
{
    return unitBytes(units, bigEndian, marked);
}
} // namespace

// Wherever the cut falls in a character as the eye sees it (a family joined by
// zero-width joiners, a flag, a skin tone, a letter with two accents, a
// surrogate pair of a UTF-16 file), the text shown ends before that character:
// never a dangling joiner, half a flag or a bare accent.
TEST_F(PreviewLimitsTest, TheCutNeverSplitsACharacter)
{
    const std::size_t most = DocumentPreviewController::kMaxTextBytes;
    const std::u16string characters[] = {u"👨‍👩‍👧", u"🇨🇳", u"👍🏽", u"e\u0301\u0301", u"😀"};
    for (const std::u16string& character : characters) {
        for (const bool utf16 : {false, true}) {
            const std::string asUtf8 = Utf16::fromUtf16(character);
            // The bytes of the file the cut falls after, inside the character.
            const std::size_t size = utf16 ? character.size() * 2 : asUtf8.size();
            const std::u16string first = character.substr(0, character[0] >= 0xD800 && character[0] <= 0xDBFF ? 2 : 1);
            const std::size_t firstCodePoint = utf16 ? first.size() * 2 : Utf16::fromUtf16(first).size();
            const std::size_t room = utf16 ? most - 2 : most; // a UTF-16 file starts with its mark
            for (std::size_t inside = utf16 ? 2 : 1; inside <= size; inside += utf16 ? 2 : 1) {
                SCOPED_TRACE(asUtf8 + (utf16 ? " UTF-16, " : " UTF-8, ") + std::to_string(inside) + " bytes read");
                const std::size_t before = (room - inside) / (utf16 ? 2 : 1);
                const std::u16string text = std::u16string(before, u'a') + character + u"bc";
                open("切开.txt", utf16 ? utf16Bytes(text, false) : Utf16::fromUtf16(text));
                // Whole or not, the character read last may go on past the
                // cut: left out, with the last "a" when not one of its code
                // points was read whole (the "a" is then the last read).
                EXPECT_EQ(shownText(), std::string(before - (inside < firstCodePoint ? 1 : 0), 'a'));
                EXPECT_TRUE(UiDriver(window).shows(DocumentPreviewController::kTextCutNotice));
            }
        }
    }
}

// A file whose first character as the eye sees it goes on past the bytes read
// (a chain of 1,000 emoji joined into one, 7 KB; a letter under 3,000 accents)
// shows the part of it read, every code point read whole, and says the rest is
// not shown: cut before that character, nothing would be left to show.
TEST_F(PreviewLimitsTest, AFirstCharacterLongerThanTheCutShowsThePartRead)
{
    const std::size_t most = DocumentPreviewController::kMaxTextBytes;
    std::u16string chain = u"👍";
    for (int i = 1; i < 1000; ++i)
        chain += u"\u200D👍";
    const std::u16string accented = u"e" + std::u16string(3000, u'\u0301');
    for (const std::u16string& text : {chain, accented}) {
        const std::string bytes = Utf16::fromUtf16(text);
        ASSERT_GT(bytes.size(), most);
        // The code points whose bytes were all read.
        std::string expected;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t units = text[i] >= 0xD800 && text[i] <= 0xDBFF ? 2 : 1;
            const std::string next = Utf16::fromUtf16(text.substr(i, units));
            if (expected.size() + next.size() > most)
                break;
            expected += next;
            i += units;
        }
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        open("一串.txt", bytes);
        EXPECT_FALSE(UiDriver(window).shows(DocumentPreviewController::kCannotPreview)) << UiDriver(window).dump();
        EXPECT_EQ(shownText(), expected);
        EXPECT_TRUE(UiDriver(window).shows(DocumentPreviewController::kTextCutNotice));
        // Laid out as the label draws it, the part read is cut inside its one
        // character into lines within the label, which is within the screen,
        // and the lines hold it code point for code point.
        auto body = std::dynamic_pointer_cast<Label>(UiDriver(window).findById("previewBody"));
        ASSERT_TRUE(body);
        const Rect onScreen = body->convertRectToView(body->bounds(), nullptr);
        EXPECT_GE(onScreen.minX(), 0);
        EXPECT_LE(onScreen.maxX(), Screen::kWidth);
        const AttributedText laidOut = TextBridge::plainText(
            body->text(), body->font(), body->textColor(), body->textAlignment(), body->lineBreakMode());
        const TextFrame frame = Framesetter(laidOut).createFrame(
            {}, {0, 0, body->bounds().width(), body->bounds().height()}, body->numberOfLines());
        // The chain is many lines (its emoji are each as wide as a letter); the
        // accents stack over their letter, one line.
        if (text == chain) {
            EXPECT_GT(frame.lines().size(), 1u);
        }
        std::u16string lines;
        for (const TextLine& line : frame.lines()) {
            EXPECT_LE(line.typographicBounds().width, body->bounds().width() + 1e-6);
            const TextSpan r = line.stringRange();
            lines += laidOut.utf16().substr(r.location, r.length);
        }
        EXPECT_EQ(Utf16::fromUtf16(lines), expected);
        const std::filesystem::path folder = testsupport::screenshotDirectory();
        const char* const shot = text == chain ? "preview-text-joined-chain.png" : "preview-text-accents.png";
        EXPECT_TRUE(ViewRenderer::writePNG(*window, (folder / shot).string(), 2));
    }
}

// A file with a byte-order mark is read as its mark says; one without as
// UTF-8 when it is, as UTF-16 when its NULs say so, as ICU's detection finds
// it (western, Japanese and traditional Chinese code pages), or as GB18030
// (what Chinese Windows writes) where a short text leaves the detection
// unsure; cut as the UTF-8 text is.
TEST_F(PreviewLimitsTest, ATextIsReadInTheEncodingItIsWrittenIn)
{
    const std::string lesson = "第一课\r\n作业😀";
    // Without a mark, UTF-16 is told by the NULs of its Latin letters.
    const std::string lessonOne = "第一课 Lesson one\r\n作业😀";
    std::string longGbk = "a";
    for (int i = 0; i < 3000; ++i)
        longGbk += "\xBA\xBA"; // 汉
    std::string longGbkShown = "a";
    for (int i = 0; i < 2046; ++i) // 2047.5 read: the half and the last whole one left out
        longGbkShown += "汉";
    struct Case {
        std::string name;
        std::string bytes;
        std::string shown;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"小端.txt", utf16Bytes(Utf16::toUtf16(lesson), false), lesson, false},
        {"大端.txt", utf16Bytes(Utf16::toUtf16(lesson), true), lesson, false},
        {"带标记.txt", "\xEF\xBB\xBF" + lesson, lesson, false},
        {"国标.txt", "\xB5\xDA\xD2\xBB\xBF\xCE\r\n\xD7\xF7\xD2\xB5", "第一课\r\n作业", false},
        {"国标长.txt", longGbk, longGbkShown, true},
        {"无标记小端.txt", utf16Bytes(Utf16::toUtf16(lessonOne), false, false), lessonOne, false},
        {"无标记大端.txt", utf16Bytes(Utf16::toUtf16(lessonOne), true, false), lessonOne, false},
        {"无标记西文.txt", utf16Bytes(u"Réunion … fête de l'école", false, false),
            "Réunion … fête de l'école", false},
        {"三十二位小端.txt", unitBytes(std::u32string_view(U"第一课\r\n作业😀"), false), lesson, false},
        {"三十二位大端.txt", unitBytes(std::u32string_view(U"第一课\r\n作业😀"), true), lesson, false},
        {"无标记.txt", lesson, lesson, false},
        {"西文.txt",
            "R\xE9union \x85 f\xEAte de l'\xE9"
            "cole",
            "Réunion … fête de l'école", false},
        {"拉丁.txt",
            "R\xE9union des parents, f\xEAte de l'\xE9"
            "cole",
            "Réunion des parents, fête de l'école", false},
        {"日文.txt",
            "\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
            "e\x83L\x83X\x83g\x82\xC5\x82\xB7\x81"
            "B\x96\xBE\x93\xFA\x82\xCD"
            "\x8Aw\x8DZ\x82\xCC\x89\x93\x91\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
            "B",
            "日本語のテキストです。明日は学校の遠足があります。", false},
        {"日文EUC.txt",
            "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8\xA4\xC7\xA4\xB9\xA1\xA3\xCC\xC0"
            "\xC6\xFC\xA4\xCF\xB3\xD8\xB9\xBB\xA4\xCE\xB1\xF3\xC2\xAD\xA4\xAC\xA4\xA2\xA4\xEA\xA4\xDE\xA4\xB9"
            "\xA1\xA3",
            "日本語のテキストです。明日は学校の遠足があります。", false},
        {"繁体.txt",
            "\xA9\xFA\xA4\xD1\xBE\xC7\xAE\xD5\xA6\xB3\xAE"
            "a\xAA\xF8\xB7|\xA1"
            "A\xBD\xD0\xA6U\xA6\xEC\xAE"
            "a\xAA\xF8\xB7\xC7\xAE\xC9\xB0\xD1\xA5[\xA1"
            "C",
            "明天學校有家長會，請各位家長準時參加。", false},
        // Short Chinese, which the detection took for KOI8-R; Chinese in UTF-16
        // without a mark and without NULs; Japanese mail, once shown as its escapes.
        {"老师好.txt", "\xC0\xCF\xCA\xA6\xBA\xC3", "老师好", false},
        {"无标记中文.txt", utf16Bytes(u"老师好，明天见", false, false), "老师好，明天见", false},
        {"日文邮件.txt", "\x1B$B$3$s$K$A$O!\"@h@8!#\x1B(B", "こんにちは、先生。", false},
        {"国标句.txt",
            "\xC3\xF7\xCC\xEC\xD1\xA7\xD0\xA3\xD3\xD0\xBC\xD2\xB3\xA4\xBB\xE1\xA3\xAC\xC7\xEB\xB8\xF7\xCE\xBB"
            "\xBC\xD2\xB3\xA4\xD7\xBC\xCA\xB1\xB2\xCE\xBC\xD3\xA1\xA3",
            "明天学校有家长会，请各位家长准时参加。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.name, c.bytes);
        EXPECT_EQ(shownText(), c.shown);
        EXPECT_EQ(UiDriver(window).shows(DocumentPreviewController::kTextCutNotice), c.cut);
        // Looked at: the characters drawn, not boxes or substitutes.
        if (c.name == "小端.txt" || c.name == "国标长.txt" || c.name == "西文.txt"
            || c.name == "老师好.txt") {
            const std::filesystem::path folder = testsupport::screenshotDirectory();
            const std::string shot = c.name == "小端.txt" ? "preview-text-utf16.png"
                : c.name == "西文.txt"                    ? "preview-text-cp1252.png"
                : c.name == "老师好.txt"                  ? "preview-text-gb18030-short.png"
                                                          : "preview-text-gb18030.png";
            EXPECT_TRUE(ViewRenderer::writePNG(*window, (folder / shot).string(), 2));
        }
    }
}

// A school's mixed texts show as written: English homework with Chinese words
// and full-width punctuation in GBK (once Big5's "ㄗ模酗趼ㄩ"), pinyin beside
// its characters in GB18030 (once EUC-JP's "第第 m─ ma"), a word list of a
// character a line. The text is read and decoded on a worker: the preview is
// loading until it is done, then shows it.
TEST_F(PreviewLimitsTest, AMixedTextIsDecodedOnAWorkerAndShowsAsWritten)
{
    const auto written = [](const char* encoding, std::u16string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(encoding, &status);
        std::string bytes(text.size() * 4 + 4, '\0');
        const int32_t length = ucnv_fromUChars(
            converter, bytes.data(), int32_t(bytes.size()), text.data(), int32_t(text.size()), &status);
        ucnv_close(converter);
        EXPECT_TRUE(U_SUCCESS(status)) << encoding;
        bytes.resize(std::size_t(std::max(length, 0)));
        return bytes;
    };
    std::u16string homework;
    for (int unit = 1; unit <= 4; ++unit)
        homework += u"Unit " + Utf16::toUtf16(std::to_string(unit))
            + u" Homework 英语作业\n1. Read the new words three times.\n2. Copy the words: apple, banana, "
              u"orange.\nPlease check your child's homework and sign here.（家长签字：）\n";
    const struct {
        const char* name;
        const char* encoding;
        std::u16string text;
    } cases[] = {
        {"英语作业.txt", "GBK", homework},
        {"拼音.txt", "GB18030", u"妈妈 mā ma\n爸爸 bà ba\n你好 nǐ hǎo\n老师 lǎo shī\n绿 lǜ"},
        {"单词.txt", "GB18030", u"milk - 奶\ncat - 猫"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileSystem::writeAtomically(downloaded(c.name), written(c.encoding, c.text)));
        auto preview = std::make_shared<DocumentPreviewController>(downloaded(c.name));
        window = UiDriver::showInWindow(preview);
        // Nothing is read or decoded on the main loop: until the worker's
        // answer comes back, the preview is loading and shows no text.
        EXPECT_TRUE(preview->isLoading());
        EXPECT_EQ(shownText(), "");
        ASSERT_TRUE(MainLoopWait::until("the text shown", [&] { return !preview->isLoading(); }));
        UiDriver(window).layout();
        EXPECT_EQ(shownText(), Utf16::fromUtf16(c.text));
        EXPECT_FALSE(UiDriver(window).shows(DocumentPreviewController::kCannotPreview));
    }
}

// A text file shows its text or says it cannot be shown, never a blank page:
// an empty one says so; bytes that ICU's detection names Arabic EBCDIC by the
// order of its letters ("IBM420_ltr", which no converter opens) show as
// characters.
TEST_F(PreviewLimitsTest, ATextFileShowsItsTextOrTheNoticeNeverABlankPage)
{
    open("空.txt", "");
    EXPECT_TRUE(UiDriver(window).shows(DocumentPreviewController::kCannotPreview)) << UiDriver(window).dump();
    EXPECT_EQ(shownText(), "");

    std::uint32_t state = 3;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
    int unopenable = 0;
    for (int file = 0; file < 300 && unopenable < 3; ++file) {
        std::string bytes(1 + next() % 400, '\0');
        for (char& byte : bytes)
            byte = char(next());
        UErrorCode status = U_ZERO_ERROR;
        UCharsetDetector* detector = ucsdet_open(&status);
        ucsdet_setText(detector, bytes.data(), int32_t(bytes.size()), &status);
        const UCharsetMatch* match = ucsdet_detect(detector, &status);
        const std::string named = match ? ucsdet_getName(match, &status) : "";
        const int confidence = match ? ucsdet_getConfidence(match, &status) : 0;
        ucsdet_close(detector);
        if (!named.ends_with("_ltr") && !named.ends_with("_rtl"))
            continue;
        ++unopenable;
        SCOPED_TRACE(named + " at " + std::to_string(confidence));
        open("乱码.txt", bytes);
        EXPECT_FALSE(shownText().empty()) << UiDriver(window).dump();
    }
    EXPECT_EQ(unopenable, 3);
}

// A pipe named as a text file is not waited on: the preview says it cannot
// show it, the worker that looked at it is free again, and the next preview
// shows its text.
TEST_F(PreviewLimitsTest, APipeNamedAsATextSaysItCannotBeShownAndHoldsNoWorker)
{
    const std::string pipe = downloaded("管道.txt");
    ASSERT_TRUE(FileSystem::makeDirectories(AppPaths::documents() + "/downloads"));
    FileSystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct LetGo {
        std::string pipe;
        // A reader left waiting in open() (the fault this shows) is let go, so
        // that the program does not hang past the failure.
        ~LetGo()
        {
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
    } letGo{pipe};
    show(pipe);
    EXPECT_TRUE(UiDriver(window).shows(DocumentPreviewController::kCannotPreview)) << UiDriver(window).dump();
    EXPECT_TRUE(MainLoopWait::until("the pool idle", [] { return unfinishedBackgroundWork().empty(); }));
    open("下一个.txt", "第二课");
    EXPECT_EQ(shownText(), "第二课");
}

// A PDF whose page tree says it has more pages than it holds (more than
// poppler believes of a file of so few objects, or a few more) or none shows
// the pages it has, with no note of pages left out.
TEST_F(PreviewLimitsTest, APdfWhoseCountLiesShowsThePagesItHas)
{
    struct Case {
        std::size_t pages;
        long long declared;
    };
    for (const Case& c : std::vector<Case>{{1, 100000}, {2, 100000}, {1, 5}, {1, 0}}) {
        SCOPED_TRACE(std::to_string(c.pages) + " of " + std::to_string(c.declared));
        open("说谎.pdf", testsupport::pdfWithPages(std::vector<std::pair<double, double>>(c.pages, {595, 842}), c.declared));
        const auto pages = shownPages();
        ASSERT_EQ(pages.size(), c.pages) << UiDriver(window).dump();
        for (const auto& page : pages)
            EXPECT_EQ(middleOf(*page), (std::array<int, 3>{255, 0, 0}));
        EXPECT_TRUE(UiDriver(window).notShowing(DocumentPreviewController::kCannotPreview));
        EXPECT_FALSE(UiDriver(window).showsContaining("共")) << UiDriver(window).dump();
    }
}

// The repair of a lying count sets the page tree's count alone: a page whose
// text reads like a count ("/Count 5") shows that text as a file whose count
// is true shows it.
TEST_F(PreviewLimitsTest, TheRepairOfALyingCountLeavesThePagesTextAsItIs)
{
    const std::string text = "/Count 5";
    open("诚实.pdf", testsupport::pdfWithPageText(text));
    const auto honest = shownPages();
    ASSERT_EQ(honest.size(), 1u) << UiDriver(window).dump();
    for (const long long declared : {100000LL, 0LL}) {
        SCOPED_TRACE(declared);
        open("说谎.pdf", testsupport::pdfWithPageText(text, declared));
        const auto pages = shownPages();
        ASSERT_EQ(pages.size(), 1u) << UiDriver(window).dump();
        EXPECT_TRUE(pages[0]->rgba() == honest[0]->rgba());
    }
}
