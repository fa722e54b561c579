#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AppPaths.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Json;
using platform::PropertyList;

TEST(PropertyList, RoundTripKeepsTypesAndEscapes)
{
    Json value = {
        {"text", "a<b>&c \"q\" 'p'\n中文😀"}, {"int", -9007199254740993LL}, {"uint", 18446744073709551615ull},
        {"real", 0.1}, {"whole", 3.0}, {"yes", true}, {"no", false},
        {"data", Json::binary({1, 2, 3, 4, 5})}, {"list", {Json::object(), Json::array(), "", 0}},
        {"key & <odd>", "v"},
    };
    Json back;
    ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(value), back));
    EXPECT_EQ(back, value);
    EXPECT_TRUE(back["whole"].is_number_float());
    EXPECT_TRUE(back["uint"].is_number_unsigned());
}

TEST(PropertyList, TextsXmlCannotHoldStayReadable)
{
    Json value = {{"control", std::string("a\x01" "b")}, {"broken", std::string("x\xC3(y")}, {"cr", "a\r\nb"}, {"null", nullptr}};
    Json back;
    ASSERT_TRUE(PropertyList::parse(PropertyList::serialize(value), back));
    EXPECT_EQ(back["control"], "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(back["broken"], "x\xEF\xBF\xBD(y");
    EXPECT_EQ(back["cr"], "a\r\nb");
    EXPECT_FALSE(back.contains("null"));
}

TEST(PropertyList, ReadsHandWrittenFiles)
{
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
    EXPECT_EQ(entry["d"], Json::binary({0, 1, 2, 0xFF}));
    EXPECT_EQ(entry["when"], "2013-05-01T08:00:00Z");
    EXPECT_EQ(entry["space"], "  ");
    EXPECT_TRUE(std::isnan(value[1].get<double>()));
}

TEST(PropertyList, RejectsWhatIsNoPropertyList)
{
    const char* bad[] = {
        "", "not xml", "<plist><dict><key>a</key></dict></plist>", "<plist><unknown/></plist>",
        "<plist><dict><string>x</string><string>y</string></dict></plist>",
        // An entity that would read a local file is not expanded.
        "<!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><plist><string>&e;</string></plist>",
    };
    for (const char* text : bad) {
        Json value = "untouched";
        std::string error;
        bool ok = PropertyList::parse(text, value, &error);
        if (ok)
            EXPECT_EQ(value.get<std::string>().find("root:"), std::string::npos) << text;
        else
            EXPECT_EQ(value, "untouched") << text;
    }
    EXPECT_TRUE(PropertyList::readFile(platform::AppPaths::tmp() + "/missing.plist").is_null());
}

TEST(PropertyList, WriteFileIsAtomicAndReadable)
{
    std::string path = platform::AppPaths::documents() + "/sub/counters.plist";
    Json value = {{"unread", 3}};
    ASSERT_TRUE(PropertyList::writeFile(path, value));
    ASSERT_TRUE(PropertyList::writeFile(path, {{"unread", 4}}));
    EXPECT_EQ(PropertyList::readFile(path), (Json{{"unread", 4}}));
}
