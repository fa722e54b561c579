// The text of a file's first bytes: its encoding told from a byte-order mark,
// UTF-32's NULs, ISO-2022's escapes, or by how each encoding's reading reads,
// and a character cut off where the bytes stop left out while the file goes
// on. A corpus of texts written in each encoding (by ICU's converters) reads
// back to its characters.
#include "platform/foundation/FileText.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using platform::FileText;

namespace {

// `text` written in `encoding` by ICU, without a byte-order mark (ICU writes
// none for UTF-16LE/BE and UTF-32LE/BE).
std::string written(const char* encoding, std::u16string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << encoding;
    if (U_FAILURE(status))
        return {};
    std::string bytes(text.size() * 8 + 16, '\0');
    const int32_t length = ucnv_fromUChars(
        converter, bytes.data(), int32_t(bytes.size()), text.data(), int32_t(text.size()), &status);
    ucnv_close(converter);
    EXPECT_TRUE(U_SUCCESS(status)) << encoding;
    bytes.resize(std::size_t(std::max(length, 0)));
    return bytes;
}

// Sentences a school sends home, and the characters they are written in.
const std::u16string kSentences[] = {
    u"老师好，明天见。",
    u"各位家长：本周五下午三点在学校礼堂召开家长会，请准时参加。",
    u"请家长督促孩子完成今天的数学作业，并在作业本上签字。",
    u"下周一举行期中考试，请同学们认真复习语文、数学和英语。",
    u"班级公约：按时到校，认真听讲，团结同学，爱护公物。",
    u"春游活动定于四月十日，请穿运动鞋，带好水和午饭。",
    u"孩子在学校表现很好，上课积极发言，希望继续努力。",
    u"本学期的成绩单已经发给学生，请家长查看后签名交回。",
    u"天气转凉，请给孩子多穿一件衣服，注意预防感冒。",
    u"放学后请在校门口等候，不要把车停在路中间。",
};

std::u16string commonCharacters()
{
    std::u16string characters;
    for (const std::u16string& sentence : kSentences)
        for (const char16_t c : sentence)
            if (c >= 0x4E00 && c <= 0x9FFF && characters.find(c) == std::u16string::npos)
                characters += c;
    return characters;
}

// Chinese texts of 1 to 200 characters (the sentences run on, cut at each
// length), then 400 short ones of 2 to 8 common characters in an order no
// sentence has.
std::vector<std::u16string> chineseTexts()
{
    std::u16string running;
    while (running.size() < 200)
        for (const std::u16string& sentence : kSentences)
            running += sentence;
    std::vector<std::u16string> texts;
    for (std::size_t length = 1; length <= 200; ++length)
        texts.push_back(running.substr(0, length));
    const std::u16string characters = commonCharacters();
    std::uint32_t state = 12345;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 400; ++i) {
        std::u16string text;
        for (std::size_t length = 2 + next() % 7; text.size() < length;)
            text += characters[next() % characters.size()];
        texts.push_back(text);
    }
    return texts;
}

std::string utf8Of(const std::u16string& text)
{
    return written("UTF-8", text);
}

} // namespace

TEST(FileText, TheEncodingIsToldByTheMarkTheNulsOrTheDetection)
{
    using Encoding = FileText::Encoding;
    const struct {
        std::string bytes;
        Encoding encoding;
    } cases[] = {
        {"", {"UTF-8"}}, {"plain", {"UTF-8"}}, {"\xE6\xB1\x89\xE5\xAD\x97", {"UTF-8"}}, // 汉字
        {"a\xE6\xB1", {"UTF-8"}}, // 汉 cut off: still UTF-8 as far as it goes
        {"\xEF\xBB\xBFmark", {"UTF-8", 3}},
        {std::string("\xFF\xFE"
                     "a\0",
             4),
            {"UTF-16LE", 2}},
        {std::string("\xFE\xFF\0a", 4), {"UTF-16BE", 2}},
        {std::string("\xFF\xFE\0\0a\0\0\0", 8), {"UTF-32LE", 4}}, // not UTF-16 beginning with a NUL
        {std::string("\0\0\xFE\xFF\0\0\0a", 8), {"UTF-32BE", 4}},
        // English in UTF-16 without a mark is UTF-8 too, with NULs between its letters.
        {std::string("l\0i\0n\0e\0\n\0", 10), {"UTF-16LE"}},
        {std::string("\0l\0i\0n\0e\0\n", 10), {"UTF-16BE"}},
        // NULs on both sides, or a stray one, make no UTF-16.
        {std::string(64, '\0'), {"UTF-8"}}, {std::string("a line with one NUL") + '\0' + " in it", {"UTF-8"}},
        {"\xBA\xBA\xD7\xD6", {"GB18030"}}, // 汉字 as Chinese Windows writes it: too short to detect
        {"\xC0\xCF\xCA\xA6\xBA\xC3", {"GB18030"}}, // 老师好: KOI8-R to the detection
        {"\xD0\xA1", {"GB18030"}}, // 小, which UTF-8 reads as a lone "С"
        {"caf\xC3\xA9", {"UTF-8"}}, // café, which GB18030 reads as "caf茅"
        {"\xD0\xBF\xD1\x80\xD0\xB8", {"UTF-8"}}, // при
        {std::string("a\0\0\0b\0\0\0", 8), {"UTF-32LE"}}, {std::string("\0\0\0a", 4), {"UTF-32BE"}},
        {std::string(1, '\0'), {"UTF-8"}}, // one NUL: no UTF-16 unit
        {"R\xE9union \x85 f\xEAte de l'\xE9"
         "cole",
            {"windows-1252"}}, // GB18030 too, but sure to be western
        {"R\xE9union des parents, f\xEAte de l'\xE9"
         "cole",
            {"windows-1252"}}, // Latin-1 read as Windows does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const Encoding found = FileText::encodingOf(c.bytes);
        EXPECT_EQ(found.name, c.encoding.name);
        EXPECT_EQ(found.markBytes, c.encoding.markBytes);
    }
}

// While the file goes on past the bytes, a character they hold only part of
// is left out; at the file's end it reads as U+FFFD.
TEST(FileText, ACharacterCutOffIsLeftOutWhileTheFileGoesOn)
{
    const struct {
        std::string bytes;
        std::u16string goesOn, ends;
    } cases[] = {
        {"a\xE6\xB1", u"a", u"a\uFFFD"}, // the first two bytes of 汉
        {"\xEF\xBB\xBF\xE6\xB1\x89", u"汉", u"汉"}, // the mark is no character of the text
        {std::string("\xFF\xFE" "a\0" "=", 5), u"a", u"a\uFFFD"}, // half a unit
        {std::string("\xFF\xFE" "a\0" "\x3D\xD8", 6), u"a", u"a\uFFFD"}, // the first half of a pair (U+1F600)
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), u"😀", u"😀"},
        {"\xBA\xBA\x94\x39\xFC", u"汉", u"汉\uFFFD"}, // three of GB18030's four bytes of U+1F600
        {"\xBA\xBA\x94\x39\xFC\x36", u"汉😀", u"汉😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(FileText::decode(c.bytes, true), c.goesOn);
        const std::u16string ends = FileText::decode(c.bytes, false);
        // How many substitutes a cut-off sequence reads as is ICU's: at least one, and nothing after it.
        EXPECT_EQ(ends.substr(0, c.ends.size()), c.ends);
        EXPECT_EQ(ends.find_first_not_of(u'\uFFFD', c.ends.size()), std::u16string::npos);
    }
}

// Chinese first: each text, short or long, written by Chinese Windows
// (GB18030), as UTF-8, as UTF-32 and UTF-16 with or without a mark, reads back
// to its characters. UTF-16 without a mark of one or two characters, or whose
// bytes are all printable ASCII or blanks ("天" is ")Y", "上单" "\nNUS"), may
// read as what its bytes also are, and is left out.
TEST(FileText, ChineseTextsInEachEncodingReadBackToTheirCharacters)
{
    const struct {
        const char* encoding;
        std::string_view mark;
    } encodings[] = {
        {"GB18030", ""},
        {"UTF-8", ""},
        {"UTF-8", "\xEF\xBB\xBF"},
        {"UTF-16LE", ""},
        {"UTF-16BE", ""},
        {"UTF-16LE", "\xFF\xFE"},
        {"UTF-16BE", "\xFE\xFF"},
        {"UTF-32LE", ""},
        {"UTF-32BE", ""},
        {"UTF-32LE", std::string_view("\xFF\xFE\0\0", 4)},
        {"UTF-32BE", std::string_view("\0\0\xFE\xFF", 4)},
    };
    for (const auto& e : encodings) {
        int wrong = 0;
        for (const std::u16string& text : chineseTexts()) {
            const std::string bytes = std::string(e.mark) + written(e.encoding, text);
            if (e.mark.empty() && std::string_view(e.encoding).starts_with("UTF-16")
                && (text.size() <= 2
                    || bytes.find_first_not_of(
                           " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                           "abcdefghijklmnopqrstuvwxyz{|}~\t\n\r\f")
                        == std::string::npos))
                continue;
            const std::u16string read = FileText::decode(bytes, false);
            if (read != text && ++wrong <= 5)
                ADD_FAILURE() << e.encoding << (e.mark.empty() ? " " : " with its mark ") << utf8Of(text)
                              << " read as " << FileText::encodingOf(bytes).name << ": " << utf8Of(read);
        }
        EXPECT_EQ(wrong, 0) << e.encoding;
    }
}

// Other languages in the encodings their writers use, one sentence and all of
// them at once: the encodings the detection or ISO-2022's escapes tell.
TEST(FileText, OtherLanguagesInTheirEncodingsReadBackToTheirCharacters)
{
    const struct {
        std::vector<std::u16string> sentences;
        std::vector<const char*> encodings;
    } languages[] = {
        {{u"日本語のテキストです。明日は学校の遠足があります。", u"保護者会は金曜日の午後三時からです。",
             u"宿題を忘れずに提出してください。"},
            {"Shift_JIS", "EUC-JP", "ISO-2022-JP", "UTF-8"}},
        {{u"明天學校有家長會，請各位家長準時參加。", u"請家長督促孩子完成今天的數學作業。"},
            {"Big5", "UTF-8"}},
        {{u"Réunion des parents, fête de l'école à 15 h.", u"Les élèves apportent leur goûter « maison »."},
            {"windows-1252", "UTF-8"}},
        {{u"Элементарная математика для учеников.", u"Собрание родителей в пятницу вечером."},
            {"UTF-8", "windows-1251", "KOI8-R"}},
        {{u"Αύριο θα γίνει η συνάντηση των γονέων στο σχολείο.", u"Παρακαλούμε να έρθετε στην ώρα σας."},
            {"UTF-8", "windows-1253"}},
        {{u"מחר תתקיים אסיפת הורים בבית הספר."}, {"UTF-8", "windows-1255"}},
        {{u"سيعقد اجتماع أولياء الأمور غدا في المدرسة.", u"يرجى الحضور في الموعد."}, {"UTF-8", "windows-1256"}},
        {{u"Jutro odbędzie się zebranie rodziców w szkole."},
            {"UTF-8", "windows-1250"}},
        {{u"Morgen findet der Elternabend in der Schule statt.", u"Bitte seien Sie pünktlich, die Tür ist offen."},
            {"UTF-8", "windows-1252"}},
        {{u"내일 학교에서 학부모 회의가 있습니다.", u"시간에 맞춰 오시기 바랍니다."}, {"UTF-8", "EUC-KR"}},
        {{u"Ngày mai trường sẽ họp phụ huynh học sinh.", u"Xin vui lòng đến đúng giờ."}, {"UTF-8"}},
    };
    for (const auto& language : languages)
        for (const char* encoding : language.encodings) {
            std::u16string all;
            for (const std::u16string& sentence : language.sentences) {
                all += sentence + u"\n";
                EXPECT_EQ(utf8Of(FileText::decode(written(encoding, sentence), false)), utf8Of(sentence))
                    << encoding;
            }
            EXPECT_EQ(utf8Of(FileText::decode(written(encoding, all), false)), utf8Of(all)) << encoding;
        }
}

// UTF-8 whose last character was cut off (before a line end or at the end of
// the file), or with a bad byte among many characters, is UTF-8 with U+FFFD
// where it is broken: never the code page that reads every byte as a letter.
TEST(FileText, Utf8WithAFewBadBytesReadsAsUtf8)
{
    std::u16string notice;
    for (const std::u16string& sentence : kSentences)
        notice += sentence;
    notice.resize(130); // 390 bytes; the 131st character's first byte makes 391
    const std::u16string next = notice.substr(0, 1);
    const std::string cutNext = utf8Of(next).substr(0, 1);
    const std::string shortNotice = utf8Of(u"家长会通知");
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {utf8Of(notice) + cutNext, notice + u"\uFFFD"},
        {utf8Of(notice) + cutNext + "\r\n", notice + u"\uFFFD\r\n"},
        {shortNotice.substr(0, 14) + "\n", u"家长会通\uFFFD\n"},
        {shortNotice.substr(0, 14) + "\xE7\n", u"家长会通\uFFFD\uFFFD\n"},
        // A stray byte in the middle of the notice.
        {utf8Of(notice.substr(0, 60)) + "\xB0" + utf8Of(notice.substr(60)),
            notice.substr(0, 60) + u"\uFFFD" + notice.substr(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.size()) + " bytes");
        EXPECT_EQ(FileText::encodingOf(c.bytes).name, "UTF-8");
        EXPECT_EQ(utf8Of(FileText::decode(c.bytes, false)), utf8Of(c.text));
    }
}

// What read wrongly before: Chinese in UTF-16 without a mark (no NULs),
// ISO-2022-JP (its escapes shown), UTF-32 without a mark (read as UTF-8 with
// NULs), a file of one NUL (half a UTF-16 unit), short Chinese in GB18030
// (KOI8-R to the detection at its confidence 50).
TEST(FileText, EachEncodingReadWronglyBeforeReadsAsItIs)
{
    const struct {
        std::string bytes;
        std::u16string text;
        std::string encoding;
    } cases[] = {
        {written("UTF-16LE", u"老师好"), u"老师好", "UTF-16LE"},
        {written("UTF-16LE", u"明天下午三点开家长会"), u"明天下午三点开家长会", "UTF-16LE"},
        {written("UTF-16BE", u"明天下午三点开家长会"), u"明天下午三点开家长会", "UTF-16BE"},
        {written("ISO-2022-JP", u"こんにちは、先生。明日は遠足です。"), u"こんにちは、先生。明日は遠足です。",
            "ISO-2022-JP"},
        {written("UTF-32LE", u"Lesson one\n"), u"Lesson one\n", "UTF-32LE"},
        {written("UTF-32BE", u"Lesson one\n"), u"Lesson one\n", "UTF-32BE"},
        {std::string(1, '\0'), std::u16string(1, u'\0'), "UTF-8"},
        {written("GB18030", u"老师好"), u"老师好", "GB18030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8Of(c.text));
        EXPECT_EQ(FileText::encodingOf(c.bytes).name, c.encoding);
        EXPECT_EQ(utf8Of(FileText::decode(c.bytes, false)), utf8Of(c.text));
    }
}

// Whatever the bytes (random, of 1 to 400), they read as characters, never
// as nothing: among them are some ICU's detection names Arabic or Hebrew
// EBCDIC by the order of their letters ("IBM420_ltr"), a name no converter
// opens: these read in an encoding a converter opens (the code page
// "IBM420", or GB18030 where the detection is unsure).
TEST(FileText, AnyBytesReadAsSomeText)
{
    std::uint32_t state = 3;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
    int unopenable = 0;
    for (int file = 0; file < 300; ++file) {
        std::string bytes(1 + next() % 400, '\0');
        for (char& byte : bytes)
            byte = char(next());
        SCOPED_TRACE(file);
        UErrorCode status = U_ZERO_ERROR;
        UCharsetDetector* detector = ucsdet_open(&status);
        ucsdet_setText(detector, bytes.data(), int32_t(bytes.size()), &status);
        const UCharsetMatch* match = ucsdet_detect(detector, &status);
        const std::string named = match ? ucsdet_getName(match, &status) : "";
        ucsdet_close(detector);
        const std::string encoding = FileText::encodingOf(bytes).name;
        if (named.ends_with("_ltr") || named.ends_with("_rtl"))
            ++unopenable;
        UConverter* converter = ucnv_open(encoding.c_str(), &status);
        EXPECT_TRUE(U_SUCCESS(status)) << encoding;
        ucnv_close(converter);
        EXPECT_FALSE(FileText::decode(bytes, false).empty()) << encoding;
    }
    EXPECT_GT(unopenable, 0) << "no file the detection names by the order of its letters";
    // ISO-2022's escapes with no character after them, which read as ISO-2022
    // are nothing at all.
    for (const std::string escapes : {"\x1B$B", "\x1B$)C", "\x1B$B\x1B(B"})
        EXPECT_FALSE(FileText::decode(escapes, false).empty()) << escapes.size();
}

// Each kind of text that read as another encoding's nonsense when rules each
// turned a kind away: names parted by blanks in GB18030 (Korean to a rule that
// blanks between Han mean Korean), Chinese UTF-16 without a mark holding one
// character outside GB2312's first rows, a short UTF-8 text with a stray byte
// (western to a rule of one fault in eight characters), short Big5.
TEST(FileText, EachKindThatReadAsAnotherEncodingReadsAsItsOwn)
{
    const std::u16string names[] = {
        u"李娜 黄丽 周杰 王芳 张伟",
        u"李娜 黄丽 周杰 王芳 张伟 刘洋 陈静 杨磊 赵敏 吴强 徐明 孙丽",
        u"三年级二班名单\n李娜 黄丽 周杰 王芳 张伟 刘洋 陈静 杨磊 赵敏 吴强 徐明 孙丽 马超 朱红梅 胡建国 郭佳怡",
        u"第一排：李娜 黄丽 周杰 王芳\n第二排：张伟 刘洋 陈静 杨磊",
        u"星期一：李娜 黄丽 扫地\n星期二：周杰 王芳 擦黑板",
        u"春天  花朵  美丽  快乐  学习  认真",
        // Long enough for the detection to say EUC-KR, and with a name's rarer character.
        u"新生名单：王乐乐 吴子涵 金欣怡 侯强 任霞 金静 冯志强 魏俊杰 吕俊杰 孔明 崔宇 林晓雪 郑婷 龚军 马超 董涛 "
        u"蔡霞 陈欣怡 贾超 胡博文 薛梓轩 邵春生 闫浩然 莫刚 黎敏 史平 邱洋 严浩 汤明 龚天宇 田军 唐乐乐",
        u"叶霞 戴桂英 龚洋 郝乐乐 赵秀英 姜乐乐 贾宇 刘晨曦 黄娜 熊文博 方天宇 沈玉兰 孟辉 任娜 段鹏 闫平 曾博文",
        u"汪芳 袁敏 白春生 林堃 贺霞 向欣怡 林志强 龙琰丹 顾思远 史桂英",
    };
    const std::u16string notices[] = {
        u"①明天下午三点开家长会，请准时参加。",
        u"㈠请家长督促孩子完成今天的作业。",
        u"Ⅱ.下周一举行期中考试，请同学们认真复习。",
        u"•放学后请在校门口等候，注意安全。",
        u"春游活动定于四月十日，请带好水和午饭😀",
        u"王喆同学本周表现很好，上课积极发言。",
    };
    const std::u16string big5[] = {
        u"你好",
        u"明天開家長會",
        u"請準時參加會議",
        u"學校通知：明天放假",
        u"請家長簽名交回成績單",
    };
    const struct {
        std::string bytes;
        std::u16string text;
    } stray[] = {
        {utf8Of(u"张伟数学") + "\xFF" + utf8Of(u"95分"), u"张伟数学\uFFFD95分"},
        {utf8Of(u"张伟数学") + "\x80" + utf8Of(u"95分"), u"张伟数学\uFFFD95分"},
        {utf8Of(u"李娜") + "\xBF" + utf8Of(u"语文88"), u"李娜\uFFFD语文88"},
        {utf8Of(u"你好") + "\xFE", u"你好\uFFFD"},
    };
    for (const std::u16string& text : names) {
        SCOPED_TRACE(utf8Of(text));
        EXPECT_EQ(utf8Of(FileText::decode(written("GB18030", text), false)), utf8Of(text));
    }
    for (const std::u16string& text : notices)
        for (const char* encoding : {"UTF-16LE", "UTF-16BE"}) {
            SCOPED_TRACE(utf8Of(text) + " in " + encoding);
            EXPECT_EQ(utf8Of(FileText::decode(written(encoding, text), false)), utf8Of(text));
        }
    for (const std::u16string& text : big5) {
        SCOPED_TRACE(utf8Of(text));
        EXPECT_EQ(utf8Of(FileText::decode(written("Big5", text), false)), utf8Of(text));
    }
    for (const auto& c : stray) {
        SCOPED_TRACE(utf8Of(c.text));
        EXPECT_EQ(utf8Of(FileText::decode(c.bytes, false)), utf8Of(c.text));
    }
}

// A school's texts mix scripts: English homework with a few Chinese words and
// full-width punctuation (which read as Big5's bopomofo and rare Han when the
// whole text was weighed as English), pinyin beside its characters (EUC-JP's
// box-drawing for its tone letters), a word list of an English word and its
// character a line (UTF-8's rare letters, EUC-JP's kanji, GB18030's lone
// kana, ISO-8859-5's Serbian and Ukrainian letters side by side), a Spanish line in the western code
// page (the central European one's "żQuién"), two characters whose GB18030
// bytes are UTF-8's Hebrew point and a Cyrillic letter.
TEST(FileText, AMixedTextReadsAsEachOfItsPartsIsWritten)
{
    const std::u16string homework = u"Unit 3 Homework\n"
                                    u"1. Read the new words on page 12 three times.\n"
                                    u"2. Copy the words: apple, banana, orange. 英语作业\n"
                                    u"3. Listen to the tape and repeat after it.\n"
                                    u"Please check your child's homework and sign here.（家长签字：）\n";
    const std::u16string pinyin = u"妈妈 mā ma\n爸爸 bà ba\n你好 nǐ hǎo\n老师 lǎo shī\n绿 lǜ";
    const std::u16string words = u"water - 水\nmilk - 奶\nfire - 火\nbook - 书\nfish - 鱼\n";
    const struct {
        const char* encoding;
        std::u16string text;
    } cases[] = {
        {"GBK", homework},
        {"GB18030", homework},
        {"GB18030", pinyin},
        {"GB18030", u"妈妈 mā ma"},
        {"GB18030", words},
        {"GBK", u"milk - 奶\ncat - 猫"},
        {"GB18030", u"milk\t奶\npen\t笔"},
        {"Big5", u"milk: 奶\nhand: 手\ncat: 貓"},
        {"Big5", u"tea\t茶\nbird\t鳥\nmilk\t奶"},
        {"GB18030", u"知效"},
        // A Greek letter of GB2312's row 6 alone among Han is no word of an alphabet.
        {"Big5", u"游朵"},
        {"UTF-8", homework + pinyin + words},
        {"windows-1252", u"La fête de l'école.\n¿Quién trae la merienda? ¡Gracias!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8Of(c.text) + " in " + c.encoding);
        EXPECT_EQ(utf8Of(FileText::decode(written(c.encoding, c.text), false)), utf8Of(c.text));
    }
}
