/*
 * Checks that PropertyList writes Json values as XML property lists and reads them back, and that
 * it also reads the binary form. Round trips go through serialize and parse, or through writeFile
 * and readFile, and compare the result with the value that went in. What XML cannot hold is
 * replaced in texts, dropped for nulls and refused for keys. Later tests build binary and XML
 * input by hand to check the limits on nesting, expansion, entities and reference cycles.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/JsonNesting.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Json;
using platform::PropertyList;

TEST(PropertyList, RoundTripKeepsTypesAndEscapes)
{
    // The numbers sit where a detour through double would show: -9007199254740993 is one step
    // beyond what a double holds exactly, and the largest unsigned 64-bit value does not fit a
    // signed integer. The texts and the odd key contain the characters that XML markup claims for
    // itself.
    Json value = {
        {"text", "a<b>&c \"q\" 'p'\n中文😀"},
        {"int", -9007199254740993LL},
        {"uint", 18446744073709551615ull},
        {"real", 0.1},
        {"whole", 3.0},
        {"yes", true},
        {"no", false},
        {"data", Json::binary({1, 2, 3, 4, 5})},
        {"list", {Json::object(), Json::array(), "", 0}},
        {"key & <odd>", "v"},
    };
    Json back;
    ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(value), back));
    EXPECT_EQ(back, value);
    // Equality ignores the kind of number, so 3 would pass for 3.0; the kinds are checked
    // separately.
    EXPECT_TRUE(back["whole"].is_number_float());
    EXPECT_TRUE(back["uint"].is_number_unsigned());
}

TEST(PropertyList, TextsXmlCannotHoldStayReadable)
{
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and "b" is one.
    Json value = {{"control",
                      std::string("a\x01"
                                  "b")},
        {"broken", std::string("x\xC3(y")}, {"cr", "a\r\nb"}, {"null", nullptr}};
    Json back;
    ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(value), back));
    EXPECT_EQ(back["control"],
        "a\xEF\xBF\xBD"
        "b");
    EXPECT_EQ(back["broken"], "x\xEF\xBF\xBD(y");
    // An XML reader turns a raw carriage return and line feed into a line feed alone, so the
    // writer must have escaped the carriage return for it to survive.
    EXPECT_EQ(back["cr"], "a\r\nb");
    // The format has no null, so the entry is left out instead of being written as an empty text.
    EXPECT_FALSE(back.contains("null"));
}

// Keys that differ only in a character XML cannot hold would be written as one
// key: a value holding such a key anywhere is refused whole, never written
// with another key.
TEST(PropertyList, AKeyXmlCannotHoldIsRefusedNotMerged)
{
    const std::string keys[] = {std::string("a\x01"), std::string("a\x1F"), "a\x7F", "a\xC3", "a\xEF\xBF\xBE"};
    const std::string path = platform::AppPaths::tmp() + "/keys.plist";
    for (const auto& key : keys) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_FALSE(PropertyList::canHoldKey(key));
        // The first value puts the bad key beside the very key that replacement would turn it
        // into, so merging would lose an entry. The second hides the bad key in a dictionary
        // inside a list, which only a check of the whole tree finds.
        for (const Json& value : {Json{{key, 1}, {"a\xEF\xBF\xBD", 2}}, Json{{"list", {Json{{key, 1}}}}}}) {
            EXPECT_FALSE(PropertyList::canStore(value));
            // An empty text is how serialize reports a refusal.
            EXPECT_EQ(PropertyList::serialize(value), "");
            EXPECT_FALSE(PropertyList::writeFile(path, value));
        }
    }
    // The refusal has to come before the file is created, or an empty or partial file would be
    // left here.
    EXPECT_FALSE(platform::FileSystem::exists(path));
    // Tab, line feed and carriage return are the control characters XML allows, and U+FFFD is an
    // ordinary character when it is really part of the key.
    for (const std::string key : {"a\tb", "a\nb", "a\rb", "\xE4\xB8\xAD", "\xEF\xBF\xBD"}) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(PropertyList::canHoldKey(key));
        Json back;
        ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(Json{{key, 1}, {"a", 2}}), back));
        EXPECT_EQ(back, (Json{{key, 1}, {"a", 2}}));
    }
}

TEST(PropertyList, BrokenUtf8BecomesOneReplacementPerStrayByte)
{
    // The count differs from reading JSON text, where a cut sequence gives a single replacement:
    // here E4 B8 at the end gives two, one for each byte.
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"\xED\xA0\x80", r + r + r}, // an encoded surrogate
        {"\xE0\x80\xAF", r + r + r}, // overlong
        {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
        {"\xF8\x88", r + r},
        {"a\xE4\xB8", "a" + r + r}, // cut at the end
        {"\xEF\xBF\xBE!", r + "!"}, // U+FFFE: whole, but no XML character
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
    };
    int index = 0;
    for (const auto& [text, written] : cases) {
        // The index names the case, since the texts themselves are not printable.
        SCOPED_TRACE(index++);
        Json back;
        ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(Json{{"t", text}}), back));
        EXPECT_EQ(back["t"], written);
    }
}

TEST(PropertyList, ReadsHandWrittenFiles)
{
    // Covers what people and other tools write but serialize need not: a plus sign and spaces
    // around an integer, base64 broken over lines, a date, and nan. White space counts in a
    // string, yet is ignored around numbers and in data.
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
	<dict>
		<key>code</key>
		<string>[微笑]</string>
		<key>n</key>
		<integer> +12 </integer>
		<key>r</key>
		<real>2.5</real>
		<key>d</key>
		<data>
		AAEC
		/w==
		</data>
		<key>when</key>
		<date>2013-05-01T08:00:00Z</date>
		<key>space</key>
		<string>  </string>
	</dict>
	<real>nan</real>
</array>
</plist>)";
    Json value;
    ASSERT_TRUE(PropertyList::parse(xml, value));
    ASSERT_TRUE(value.is_array());
    const Json& entry = value[0];
    EXPECT_EQ(entry["code"], "[微笑]");
    EXPECT_EQ(entry["n"], 12);
    EXPECT_EQ(entry["r"], 2.5);
    // The two base64 groups join across the line break: AAEC gives 0, 1, 2 and /w== gives 255.
    EXPECT_EQ(entry["d"], Json::binary({0, 1, 2, 0xFF}));
    // Json has no date type, so a date arrives as its text.
    EXPECT_EQ(entry["when"], "2013-05-01T08:00:00Z");
    EXPECT_EQ(entry["space"], "  ");
    // NaN is unequal to itself, so a comparison with EXPECT_EQ could not succeed.
    EXPECT_TRUE(std::isnan(value[1].get<double>()));
}

TEST(PropertyList, RejectsWhatIsNoPropertyList)
{
    const char* bad[] = {
        "",
        "not xml",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><unknown/></plist>",
        "<plist><dict><string>x</string><string>y</string></dict></plist>",
        // An entity that would read a local file is not expanded.
        "<!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><plist><string>&e;</string></plist>",
    };
    for (const char* text : bad) {
        // A marker value shows whether a failed parse wrote to its output; callers can rely on the
        // old value staying in place.
        Json value = "untouched";
        std::string error;
        bool ok = PropertyList::parse(text, value, &error);
        // Should a reader accept the document with the external entity, its text must still hold
        // nothing from the file that the entity names.
        if (ok)
            EXPECT_EQ(value.get<std::string>().find("root:"), std::string::npos) << text;
        else
            EXPECT_EQ(value, "untouched") << text;
    }
    // A missing file reads as null and not as an error, so a caller needs no check for existence
    // first.
    EXPECT_TRUE(PropertyList::readFile(platform::AppPaths::tmp() + "/missing.plist").is_null());
}

TEST(PropertyList, WriteFileIsAtomicAndReadable)
{
    // Nothing here creates the "sub" directory, so writeFile has to make missing parents itself.
    std::string path = platform::AppPaths::documents() + "/sub/counters.plist";
    Json value = {{"unread", 3}};
    ASSERT_TRUE(PropertyList::writeFile(path, value));
    // The second write replaces the whole file, so none of the first value may remain.
    ASSERT_TRUE(PropertyList::writeFile(path, {{"unread", 4}}));
    EXPECT_EQ(PropertyList::readFile(path), (Json{{"unread", 4}}));
}

namespace {

// {"a": 1, "list": [true, false, "中文😀", "ascii", 2.5, -3, 2^40], "data": <00 01 ff>,
//  "when": 2013-05-01T08:00:00Z, "nested": {"k": "v"}, "empty": []} in binary form.
// clang-format off
const unsigned char kBinary[] = {
    0x62,0x70,0x6c,0x69,0x73,0x74,0x30,0x30,0xd6,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0a,0x12,
    0x15,0x51,0x61,0x54,0x64,0x61,0x74,0x61,0x55,0x65,0x6d,0x70,0x74,0x79,0x54,0x6c,0x69,0x73,0x74,0x56,
    0x6e,0x65,0x73,0x74,0x65,0x64,0x54,0x77,0x68,0x65,0x6e,0x10,0x01,0x43,0x00,0x01,0xff,0xa0,0xa7,0x0b,
    0x0c,0x0d,0x0e,0x0f,0x10,0x11,0x09,0x08,0x64,0x4e,0x2d,0x65,0x87,0xd8,0x3d,0xde,0x00,0x55,0x61,0x73,
    0x63,0x69,0x69,0x23,0x40,0x04,0x00,0x00,0x00,0x00,0x00,0x00,0x13,0xff,0xff,0xff,0xff,0xff,0xff,0xff,
    0xfd,0x13,0x00,0x00,0x01,0x00,0x00,0x00,0x00,0x00,0xd1,0x13,0x14,0x51,0x6b,0x51,0x76,0x33,0x41,0xb7,
    0x31,0x03,0x00,0x00,0x00,0x00,0x08,0x15,0x17,0x1c,0x22,0x27,0x2e,0x33,0x35,0x39,0x3a,0x42,0x43,0x44,
    0x4d,0x53,0x5c,0x65,0x6e,0x71,0x73,0x75,0x00,0x00,0x00,0x00,0x00,0x00,0x01,0x01,0x00,0x00,0x00,0x00,
    0x00,0x00,0x00,0x16,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x7e,
};
// clang-format on

} // namespace

TEST(PropertyList, ReadsBinaryPropertyLists)
{
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    std::string bytes(reinterpret_cast<const char*>(kBinary), sizeof kBinary);
    Json value;
    ASSERT_TRUE(PropertyList::parse(bytes, value));
    Json expected = {{"a", 1}, {"list", {true, false, "中文😀", "ascii", 2.5, -3, 1099511627776LL}},
        {"data", Json::binary({0x00, 0x01, 0xFF})}, {"when", "2013-05-01T08:00:00Z"},
        {"nested", {{"k", "v"}}}, {"empty", Json::array()}};
    EXPECT_EQ(value, expected);

    // Every cut and every single-byte corruption fails cleanly or yields some value; none reads out of
    // bounds.
    for (size_t length = 0; length < bytes.size(); ++length) {
        Json cut;
        EXPECT_FALSE(PropertyList::parse(bytes.substr(0, length), cut)) << length;
    }
    // Starts behind the eight bytes of the signature, so that each changed copy still goes to the
    // binary reader.
    for (size_t i = 8; i < bytes.size(); ++i) {
        std::string corrupt = bytes;
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0xFF);
        Json ignored;
        // The result is ignored because a changed byte inside a text can still leave a valid list;
        // what counts is that the call returns.
        PropertyList::parse(corrupt, ignored);
    }
}

TEST(PropertyList, BinaryReferenceCyclesAreRejected)
{
    // One array (object 0) that holds itself twice.
    // clang-format off
    const unsigned char cyclic[] = {
        'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xA2, 0x00, 0x00, 0x08,
        0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,
    };
    // clang-format on
    Json value = "untouched";
    // Following the references blindly would never end, so parse has to notice an object that
    // turns up inside itself. Refusing each repeated reference would be too strict, as a later
    // test has shared objects accepted.
    EXPECT_FALSE(
        PropertyList::parse(std::string(reinterpret_cast<const char*>(cyclic), sizeof cyclic), value));
    EXPECT_EQ(value, "untouched");
}

namespace {

// A binary property list of `objects` (marker bytes each), two-byte references,
// object 0 on top.
std::string binaryPlist(const std::vector<std::string>& objects)
{
    // The layout is signature, objects, offset table, trailer. Offsets count from the start of the
    // file, so the first object is at 8; if it is 3 bytes long the second is at 11, and with 2
    // more bytes the table begins at 13.
    std::string data = "bplist00";
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(data.size());
        data += object;
    }
    const size_t table = data.size();
    // Each offset is written as four bytes, highest first, which must match the offset width set
    // in the trailer.
    for (size_t offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            data += static_cast<char>((offset >> shift) & 0xFF);
    std::string trailer(32, '\0');
    trailer[6] = 4; // offset width
    trailer[7] = 2; // reference width
    // Writes a 64-bit number with the highest byte first: for 13, the first seven bytes are 0 and
    // the last is 13.
    auto put64 = [&](size_t at, uint64_t value) {
        for (int i = 0; i < 8; ++i)
            trailer[at + i] = static_cast<char>((value >> (56 - 8 * i)) & 0xFF);
    };
    // The three numbers are the count of objects, the index of the top object and the position of
    // the offset table.
    put64(8, objects.size());
    put64(16, 0);
    put64(24, table);
    return data + trailer;
}

std::string twoByte(size_t n)
{
    // High byte first, so 1000 becomes 03 E8. Values above 65535 would lose their upper bits.
    return {static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)};
}

// An array of `count` references to object `ref`.
std::string arrayOf(size_t ref, size_t count)
{
    // The first byte marks an array whose count follows separately, and the second announces that
    // count as a two-byte integer. The references after it use two bytes each, as the trailer from
    // binaryPlist states.
    std::string object = "\xAF\x11" + twoByte(count);
    for (size_t i = 0; i < count; ++i)
        object += twoByte(ref);
    return object;
}

std::string nestedXml(int levels)
{
    // Two levels give one array holding an empty one; the innermost array has no content, so depth
    // is the only thing tested.
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i)
        xml += "<array>";
    for (int i = 0; i < levels; ++i)
        xml += "</array>";
    return xml + "</plist>";
}

} // namespace

TEST(PropertyList, CharactersXmlCannotHoldBecomeOneReplacementEach)
{
    const std::string replacement = "\xEF\xBF\xBD";
    Json back;
    // The literals are split so that the letters b, c and d are not taken as further digits of the
    // hex escapes before them.
    ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(Json{{"k",
                                        "a\xEF\xBF\xBE"
                                        "b\xEF\xBF\xBF"
                                        "c\xED\xA0\x80"
                                        "d"}}),
        back));
    // U+FFFE and U+FFFF are characters; an encoded surrogate is three stray bytes.
    EXPECT_EQ(back["k"],
        "a" + replacement + "b" + replacement + "c" + replacement + replacement + replacement + "d");
}

TEST(PropertyList, HostileFilesAreRefusedBeforeTheyExpand)
{
    // 1000 references to 1000 references to a 1000-byte text: 5 KB that would read as 1 GB.
    const std::string expanding = binaryPlist(
        {arrayOf(1, 1000), arrayOf(2, 1000), "\x5F\x11" + twoByte(1000) + std::string(1000, 'x')});
    // The input is about 5060 bytes, so it is the size after expansion, 1000 times 1000 times 1000
    // characters, that has to trigger the refusal.
    ASSERT_LT(expanding.size(), 8000u);
    Json value;
    EXPECT_FALSE(PropertyList::parse(expanding, value));
    EXPECT_TRUE(value.is_null());
    // The same shape small enough is read in full: shared objects are allowed.
    ASSERT_TRUE(PropertyList::parse(binaryPlist({arrayOf(1, 3), arrayOf(2, 3), "\x51x"}), value));
    // Object 1 is used three times and the text nine times, so each use must produce its own copy
    // in the tree.
    EXPECT_EQ(value, Json::parse(R"([["x","x","x"],["x","x","x"],["x","x","x"]])"));

    // A top object of null has no form the writer could give back.
    EXPECT_FALSE(PropertyList::parse(binaryPlist({std::string(1, '\0')}), value));

    // Internal entities are refused, not expanded.
    std::string entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY a \"" + std::string(1000, 'a')
        + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<plist><array>";
    // Each &b; stands for 10000 characters, so one string would grow to 100000 and the 2000
    // strings to 200 million, from a document of roughly 95 KB.
    for (int i = 0; i < 2000; ++i)
        entities += "<string>&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;</string>";
    entities += "</array></plist>";
    std::string error;
    EXPECT_FALSE(PropertyList::parse(entities, value, &error));
    // The exact message shows that the declaration itself was refused, before a limit on size or
    // depth came into play.
    EXPECT_EQ(error, "declares entities");
}

TEST(PropertyList, WriterAndReaderAgreeOnNesting)
{
    Json deepest = Json::array();
    // The empty array is the first level, so starting at 1 gives exactly kMaxJsonNesting levels,
    // the deepest value that may be stored.
    for (int i = 1; i < platform::kMaxJsonNesting; ++i)
        deepest = Json::array({std::move(deepest)});
    const std::string path = platform::AppPaths::makeTemporaryHome() + "/deep.plist";
    ASSERT_TRUE(PropertyList::writeFile(path, deepest));
    EXPECT_EQ(PropertyList::readFile(path), deepest);

    // One array more puts the value a single level over the limit, and canStore, writeFile and
    // serialize all have to refuse it.
    Json tooDeep = Json::array({deepest});
    EXPECT_FALSE(PropertyList::canStore(tooDeep));
    EXPECT_FALSE(PropertyList::writeFile(path, tooDeep));
    EXPECT_EQ(PropertyList::readFile(path), deepest); // the file stays as it was
    EXPECT_EQ(PropertyList::serialize(tooDeep), "");

    Json value;
    // The reader counts the levels itself, with the same limit as the writer; otherwise a file
    // could be written that cannot be read back.
    EXPECT_TRUE(PropertyList::parse(nestedXml(platform::kMaxJsonNesting), value));
    EXPECT_FALSE(PropertyList::parse(nestedXml(platform::kMaxJsonNesting + 1), value));
}

TEST(PropertyList, ContainersOfNullsAreWrittenEmpty)
{
    // Nulls have no form: a list or dictionary of nothing else reads back empty.
    const Json value = {{"list", {nullptr, nullptr}}, {"dict", {{"a", nullptr}}}};
    // Comparing the written text shows that the keys list and dict survive with empty containers,
    // although a null directly under a key would drop that key.
    EXPECT_EQ(PropertyList::serialize(value),
        PropertyList::serialize(Json{{"list", Json::array()}, {"dict", Json::object()}}));
}
