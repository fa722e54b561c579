/*
 * Tests the settings store against its file: values are set through the shared instance, reload()
 * reads the file again as a relaunch would, and the result is compared. Covered are the types,
 * removal, the form and rights of the file, damaged files, and values that could not be read back.
 * The store belongs to the current home folder, so moving the home switches to another file. The
 * instance is shared by the process, which is why each test begins by emptying it.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/JsonNesting.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::Json;
using platform::UserDefaults;

namespace {

class UserDefaultsTest : public testing::Test {
protected:
    void SetUp() override { defaults().resetAll(); }
    static UserDefaults& defaults() { return UserDefaults::standard(); }
};

} // namespace

TEST_F(UserDefaultsTest, ValuesSurviveReloadWithTheirTypes)
{
    // A zero byte, 0xFF and 0x3C, which is "<", would all break a text file if they were written
    // raw.
    Json data = Json::binary({0x00, 0xFF, 0x10, 0x3C});
    Json dict
        = {{"name", "张三 & <b>"}, {"list", {1, 2.5, "x", false}}, {"nested", {{"deep", Json::object()}}}};
    defaults().setString("KEY_NOW_TEL", "13800000000");
    // Read back as a number this would become 12 and lose its zeros.
    defaults().setString("zero", "0012");
    defaults().setInteger("count", -42);
    // A double with a whole value must not come back as an integer.
    defaults().setDouble("interval", 2.0);
    defaults().setBool("isLogged", true);
    defaults().setObject("data", data);
    defaults().setObject("dict", dict);
    defaults().setObject("empty", Json::array());
    Json before = defaults().snapshot();

    // No synchronize() comes first, so values set just before a reload must not be lost by it.
    defaults().reload();
    Json after = defaults().snapshot();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(after["zero"].is_string()); // a numeric text stays a text
    EXPECT_TRUE(after["interval"].is_number_float());
    EXPECT_TRUE(after["count"].is_number_integer());
    EXPECT_TRUE(after["isLogged"].is_boolean());
    EXPECT_TRUE(after["data"].is_binary());

    // The typed readers convert without changing what is stored: "0012" reads as 12, -42 as "-42"
    // and 2.0 as "2". A dictionary has no text form and gives an empty text; an absent key gives 0
    // or null.
    EXPECT_EQ(defaults().integerForKey("zero"), 12);
    EXPECT_EQ(defaults().stringForKey("count"), "-42");
    EXPECT_EQ(defaults().stringForKey("interval"), "2");
    EXPECT_EQ(defaults().stringForKey("dict"), "");
    EXPECT_TRUE(defaults().boolForKey("isLogged"));
    EXPECT_EQ(defaults().integerForKey("absent"), 0);
    EXPECT_TRUE(defaults().objectForKey("absent").is_null());
}

TEST_F(UserDefaultsTest, RemovalAndNullPersist)
{
    defaults().setString("a", "1");
    defaults().setString("b", "2");
    defaults().removeObjectForKey("a");
    // Setting null counts as removal, as a property list has no null to write.
    defaults().setObject("b", nullptr);
    defaults().reload();
    EXPECT_FALSE(defaults().hasKey("a"));
    EXPECT_FALSE(defaults().hasKey("b"));
}

TEST_F(UserDefaultsTest, FileIsOwnerOnlyPropertyList)
{
    defaults().setString("token", "secret");
    ASSERT_TRUE(defaults().synchronize());
    struct stat info { };
    ASSERT_EQ(::stat(defaults().filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Searching backward from position 0 can only match at the very start, so a result of 0 means
    // that the path begins with the preferences folder.
    EXPECT_EQ(defaults().filePath().rfind(platform::AppPaths::preferences() + "/", 0), 0u);
    auto text = platform::FileSystem::readFile(defaults().filePath());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<plist"), std::string::npos);
}

TEST_F(UserDefaultsTest, UnreadableFileStartsEmptyAndHomeChangeSwitchesStore)
{
    defaults().setString("kept", "yes");
    std::string firstHome = platform::AppPaths::home();
    std::string otherHome = platform::AppPaths::makeTemporaryHome();
    // From here the same instance works on another file. "kept" stays in the first home's file and
    // is there again once the home is set back.
    platform::AppPaths::setHome(otherHome);
    EXPECT_FALSE(defaults().hasKey("kept"));
    // The key has no value and the dictionary is never closed; such a file gives an empty store,
    // not part of one.
    platform::FileSystem::writeAtomically(defaults().filePath(), "<plist><dict><key>x</key>");
    defaults().reload();
    EXPECT_TRUE(defaults().snapshot().empty());
    platform::AppPaths::setHome(firstHome);
    EXPECT_EQ(defaults().stringForKey("kept"), "yes");
}

TEST_F(UserDefaultsTest, AStoreThatCannotBeReadIsKeptAsideNotOverwritten)
{
    // A fresh home holds no file set aside earlier, which the names checked below depend on.
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    const std::string damaged = "<plist><dict><key>lost</key><string>x</string>"; // cut short
    platform::FileSystem::writeAtomically(defaults().filePath(), damaged);
    std::string log;
    platform::Log::setCapture(&log);
    defaults().reload();
    // This write goes to the damaged file's own path, so the old content must have been moved
    // aside by now.
    defaults().setString("after", "kept");
    platform::Log::setCapture(nullptr);

    EXPECT_EQ(platform::FileSystem::readFile(defaults().filePath() + ".unreadable"), damaged);
    EXPECT_NE(log.find(".unreadable"), std::string::npos) << log;
    defaults().reload(); // a relaunch
    EXPECT_EQ(defaults().stringForKey("after"), "kept");

    // A second damaged store is kept beside the first.
    platform::FileSystem::writeAtomically(defaults().filePath(), "not a plist");
    defaults().reload();
    // ".unreadable" is already taken, so the second copy gets a number and the first is not
    // overwritten.
    EXPECT_EQ(platform::FileSystem::readFile(defaults().filePath() + ".unreadable.2"), "not a plist");
    EXPECT_TRUE(defaults().snapshot().empty());
}

TEST_F(UserDefaultsTest, AValueTooDeepToReadBackIsRefusedWhenSet)
{
    defaults().setString("other", "stays");
    Json deep = "leaf";
    // This loop wraps the leaf kMaxJsonNesting times, the one below once less. With a limit of 4,
    // four arrays would be refused and three accepted.
    for (int i = 0; i < platform::kMaxJsonNesting; ++i)
        deep = Json::array({std::move(deep)});
    EXPECT_FALSE(defaults().setObject("deep", deep));
    EXPECT_FALSE(defaults().hasKey("deep"));

    Json fits = "leaf";
    for (int i = 1; i < platform::kMaxJsonNesting; ++i)
        fits = Json::array({std::move(fits)});
    EXPECT_TRUE(defaults().setObject("fits", fits));
    defaults().reload();
    EXPECT_EQ(defaults().objectForKey("fits"), fits);
    EXPECT_EQ(defaults().stringForKey("other"), "stays");
}

// A key with a control character is refused when set, its own or one inside the
// value: written with U+FFFD in its place it would read back as another key.
// The keys set beside it keep their values through a relaunch.
TEST_F(UserDefaultsTest, AKeyAPropertyListCannotHoldIsRefusedAndNoOtherKeyIsLost)
{
    // The three bytes are U+FFFD itself, a key that is allowed; it is the very key "a\x01" would
    // turn into, and its 1 would be lost to the 2.
    EXPECT_TRUE(defaults().setObject("a\xEF\xBF\xBD", 1));
    EXPECT_FALSE(defaults().setObject(std::string("a\x01"), 2));
    // The bad key lies one level down, and the whole value is refused, "b" included.
    EXPECT_FALSE(defaults().setObject("nested", Json{{std::string("a\x02"), 3}, {"b", 4}}));
    // A tab is a control character that XML does allow, so this key is accepted.
    EXPECT_TRUE(defaults().setObject("kept", Json{{"a\tb", 5}}));
    defaults().reload();
    EXPECT_EQ(defaults().snapshot(), (Json{{"a\xEF\xBF\xBD", 1}, {"kept", {{"a\tb", 5}}}}));
}
