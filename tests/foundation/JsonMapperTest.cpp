/*
 * Checks how a JsonMapper schema turns loosely typed JSON into a record with fixed fields and
 * types. Two shared schemas, an album and the photo records inside it, are fed to map and mapEach,
 * and both the converted values and the error path are compared. Conversion of single values is
 * tested first, then the handling of required and optional fields, then failures inside nested
 * records and lists. A required field that cannot be converted makes map return nothing, while an
 * optional one falls back to the default of its type.
 */
#include "platform/foundation/JsonMapper.h"

#include <gtest/gtest.h>

using platform::Json;
using platform::JsonMapper;

namespace {

const JsonMapper& photoSchema()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the album schema and for each test.
    static const JsonMapper schema = JsonMapper().text("url").integer("width", JsonMapper::Optional);
    return schema;
}

const JsonMapper& albumSchema()
{
    static const JsonMapper schema = JsonMapper()
                                         .text("name")
                                         .integer("id")
                                         .real("score", JsonMapper::Optional)
                                         .boolean("shared", JsonMapper::Optional)
                                         .text("desc", JsonMapper::Optional)
                                         .record("cover", photoSchema(), JsonMapper::Optional)
                                         .records("photos", photoSchema(), JsonMapper::Optional)
                                         .list("tags", JsonMapper::Type::Text, JsonMapper::Optional)
                                         .any("extra", JsonMapper::Optional);
    return schema;
}

} // namespace

TEST(JsonMapper, ConvertsValuesAsThePlatformDoes)
{
    // One row holds a target type, the value offered and the result wanted; a null result stands
    // for a refused conversion, so a conversion that yields null could not be listed here.
    struct Case {
        JsonMapper::Type type;
        Json given;
        Json expected; // null: does not convert
    } cases[] = {
        {JsonMapper::Type::Text, "abc", "abc"},
        {JsonMapper::Type::Text, 12, "12"},
        {JsonMapper::Type::Text, 2.5, "2.5"},
        {JsonMapper::Type::Text, 5.0, "5"},
        {JsonMapper::Type::Text, true, "1"},
        {JsonMapper::Type::Text, Json::object(), nullptr},
        {JsonMapper::Type::Integer, "12", 12},
        {JsonMapper::Type::Integer, " -7 ", -7},
        {JsonMapper::Type::Integer, "3.9", 3},
        {JsonMapper::Type::Integer, 3.9, 3},
        {JsonMapper::Type::Integer, "12a", nullptr},
        {JsonMapper::Type::Integer, "", nullptr},
        {JsonMapper::Type::Integer, Json::array(), nullptr},
        {JsonMapper::Type::Real, "2.5", 2.5},
        {JsonMapper::Type::Real, 2, 2.0},
        {JsonMapper::Type::Real, "x", nullptr},
        {JsonMapper::Type::Boolean, "true", true},
        {JsonMapper::Type::Boolean, 0, false},
        {JsonMapper::Type::Boolean, "1", true},
        {JsonMapper::Type::Boolean, Json::object(), nullptr},
    };
    for (const auto& c : cases) {
        // The type is tried as the element type of a required list, so one element that does not
        // convert makes the whole map call fail.
        JsonMapper schema = JsonMapper().list("v", c.type);
        auto mapped = schema.map({{"v", {c.given}}});
        if (c.expected.is_null()) {
            EXPECT_FALSE(mapped) << c.given.dump();
        } else {
            ASSERT_TRUE(mapped) << c.given.dump();
            EXPECT_EQ((*mapped)["v"][0], c.expected) << c.given.dump();
            // Json equality treats 2 and 2.0 as equal, so the type is compared as well; without
            // this, a Real left as an integer would pass.
            EXPECT_EQ((*mapped)["v"][0].type(), c.expected.type()) << c.given.dump();
        }
    }
}

TEST(JsonMapper, RequiredFieldsFailTheRecordOptionalOnesTakeDefaults)
{
    Json full = {{"name", "班级相册"}, {"id", "12"}, {"score", "4.5"}, {"shared", 1},
        {"cover", {{"url", "a.jpg"}}}, {"photos", {{{"url", "b.jpg"}, {"width", "640"}}, {{"url", 7}}}},
        {"tags", {"x", 3}}, {"extra", {1, 2}}};
    auto album = albumSchema().map(full);
    ASSERT_TRUE(album);
    EXPECT_EQ((*album)["id"], 12);
    EXPECT_EQ((*album)["photos"][0]["width"], 640);
    EXPECT_EQ((*album)["photos"][1]["url"], "7");
    // The second photo has no width, so the optional integer becomes 0.
    EXPECT_EQ((*album)["photos"][1]["width"], 0);
    EXPECT_EQ((*album)["tags"], (Json{"x", "3"}));
    EXPECT_EQ((*album)["extra"], (Json{1, 2}));

    // Optional fields that are present but unusable are treated like absent ones: "bad" gives
    // score 0.0 and the text given for cover gives null, without failing the record.
    auto minimal = albumSchema().map({{"name", "n"}, {"id", 1}, {"score", "bad"}, {"cover", "not a record"}});
    ASSERT_TRUE(minimal);
    EXPECT_EQ(*minimal,
        (Json{{"name", "n"}, {"id", 1}, {"score", 0.0}, {"shared", false}, {"desc", ""}, {"cover", nullptr},
            {"photos", Json::array()}, {"tags", Json::array()}, {"extra", nullptr}}));

    // Each input breaks a required field, or is no object at all, and path is the exact error text
    // expected.
    struct Failure {
        Json input;
        const char* path;
    } failures[] = {
        {{{"id", 1}}, "name"},
        {{{"name", nullptr}, {"id", 1}}, "name"},
        {{{"name", {1}}, {"id", 1}}, "name"},
        {{{"name", "n"}, {"id", "abc"}}, "id"},
        {Json::array(), "(not an object)"},
    };
    for (const auto& f : failures) {
        std::string error;
        EXPECT_FALSE(albumSchema().map(f.input, &error)) << f.input.dump();
        EXPECT_EQ(error, f.path) << f.input.dump();
    }
}

TEST(JsonMapper, NestedFailuresNameTheirPath)
{
    // The schema for owner is a temporary that is gone after this statement but is needed by the
    // calls below, so record must not keep a mere reference to it.
    JsonMapper strict
        = JsonMapper().records("photos", photoSchema()).record("owner", JsonMapper().integer("uid"));
    std::string error;
    EXPECT_FALSE(strict.map({{"photos", {{{"url", "a"}}, {{"width", 1}}}}, {"owner", {{"uid", 1}}}}, &error));
    EXPECT_EQ(error, "photos[1].url");
    // An empty list satisfies a required list, so mapping goes on to owner and fails there.
    EXPECT_FALSE(strict.map({{"photos", Json::array()}, {"owner", {{"uid", "x"}}}}, &error));
    EXPECT_EQ(error, "owner.uid");
    EXPECT_FALSE(strict.map({{"photos", "no list"}, {"owner", {{"uid", 1}}}}, &error));
    EXPECT_EQ(error, "photos");

    // Unlike a list inside a record, mapEach drops the elements that fail and keeps the rest in
    // order: of four, the second lacks its url and the third is text, so "b" moves to index 1.
    auto each = photoSchema().mapEach({{{"url", "a"}}, {{"width", 1}}, "junk", {{"url", "b"}}});
    ASSERT_EQ(each.size(), 2u);
    EXPECT_EQ(each[1]["url"], "b");
    EXPECT_TRUE(photoSchema().mapEach(Json::object()).empty());
}
