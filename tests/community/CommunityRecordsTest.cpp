/*
 * Feeds JSON records to the readers of the community and resource models and checks which are
 * accepted and how values are converted. Builders supply a good feed item, album and photo; a case
 * alters or removes a field and looks at whether a record still comes back. Readers with required
 * fields return an optional that is empty when one is missing, and some also report an error text.
 * The token and net-disk records are returned directly and fall back to empty strings. No server
 * or client is involved, so the cases are plain TESTs without the fixture.
 */
#include "CommunityFixture.h"

#include "clients/resources/LearnResourceListModel.h"
#include "clients/resources/ResourceDetailModel.h"

#include <functional>

namespace {

// aid is text and uid a number, the reverse of how the record stores them, so reading it also
// tests both conversions.
Json albumJson()
{
    return {{"aid", "5"}, {"uid", 3001}, {"name", "运动会"}, {"url", "http://host/c.png"},
        {"create_time", "t1"}, {"upload_time", "t2"}, {"description", "d"}, {"location", "操场"}, {"size", 2},
        {"comment_count", 0}, {"remote_id", 5}, {"ownername", "王老师"}};
}

// source holds a null href and no text. The class reading accepts that, while the personal one
// needs both, so its case replaces source first.
Json photoJson()
{
    return {{"view_count", 1}, {"uid", "2001"}, {"url_tiny", "u"}, {"caption", "接力赛"},
        {"comment_count", "3"}, {"aid", 5}, {"time", "t"}, {"source", {{"href", nullptr}}}, {"url_head", "h"},
        {"url_large", "l"}, {"pid", 15}};
}

Json feedJson()
{
    return {{"feed_type", 2}, {"href", ""}, {"source_id", "1"}, {"post_id", "p"}, {"title", "(#微笑)"},
        {"attachment",
            {{{"media_id", "8"}, {"pic_detail", ""}, {"owner_id", "2001"}, {"scr", "http://h/p.jpg"},
                {"media_type", "photo"}}}},
        {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", "1"}, {"id", "2001"}, {"sex", "女"}, {"nickname", "王老师"}, {"school", "s"},
                {"profile_url", "http://h/a"}}},
        {"update_time", "t"},
        {"comments",
            {{"count", 1},
                {"comment",
                    {{{"comment_id", 4}, {"time", "t"}, {"text", "好"},
                        {"user", {{"id", "3001"}, {"profile_url", "u"}, {"nickname", "n"}}}}}}}}};
}

struct RecordCase {
    const char* name;
    std::function<bool(Json&)> change; // returns whether the record must still be read
};

TEST(CommunityRecordsTest, FeedItemsKeepOnlyWhatTheirRequiredFieldsAllow)
{
    // In the lambdas the comma operator runs the edit first and then returns the value after it,
    // so the edit's own result is dropped.
    const std::vector<RecordCase> cases = {
        {"as given", [](Json&) { return true; }},
        {"no attachment", [](Json& j) { return j.erase("attachment"), true; }},
        {"null attachment", [](Json& j) { return j["attachment"] = nullptr, true; }},
        {"attachment without href is fine", [](Json& j) { return j["attachment"][0].erase("href"), true; }},
        {"a picture without scr", [](Json& j) { return j["attachment"][0].erase("scr"), false; }},
        {"no href", [](Json& j) { return j.erase("href"), false; }},
        {"embedded comment without time",
            [](Json& j) { return j["comments"]["comment"][0].erase("time"), false; }},
        {"null user", [](Json& j) { return j["user"] = nullptr, false; }},
        {"author without school", [](Json& j) { return j["user"].erase("school"), false; }},
        {"feed type as text", [](Json& j) { return j["feed_type"] = "2", true; }},
        {"feed type not a number", [](Json& j) { return j["feed_type"] = Json::object(), false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh item per case keeps an earlier edit from causing a later failure.
        Json item = feedJson();
        const bool kept = c.change(item);
        auto record = FDModel::fromDict(item);
        ASSERT_EQ(record.has_value(), kept);
        if (kept) {
            EXPECT_EQ(record->feed_type, 2);
        }
    }
    Json item = feedJson();
    item["source_id"] = 1234;
    auto record = FDModel::fromDict(item);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->source_id, "1234");
    ASSERT_EQ(record->attachment.size(), 1u);
    EXPECT_EQ(record->attachment[0].media_id, 8);
    // The embedded comment keeps its user id as text; the mood comment below reads the same id as
    // an integer.
    EXPECT_EQ(record->comments.comment[0].user.id, "3001");

    Json comment = {{"comment_id", "12"}, {"text", "(#大笑)"}, {"time", "t"},
        {"user", {{"id", "3001"}, {"profile_url", "u"}, {"name", "小明妈妈"}}}};
    auto mood = MoodCommentModel::fromDict(comment);
    ASSERT_TRUE(mood);
    EXPECT_EQ(mood->comment_id, 12);
    EXPECT_EQ(mood->user.id, 3001);
    // The mood comment's user goes by name, where the one embedded in a feed has nickname; without
    // name the whole comment is refused.
    comment["user"].erase("name");
    EXPECT_FALSE(MoodCommentModel::fromDict(comment));
}

TEST(CommunityRecordsTest, TheSignedInUserNeedsEveryFieldOfItsClassesAndSchools)
{
    std::string error;
    auto user = CommunityUserInfo::fromDict(communityUserReply(), &error);
    ASSERT_TRUE(user) << error;
    EXPECT_EQ(user->clazz[0].grade_name + user->clazz[0].name, "一年级一(1)班");
    // Both classes come from one template with remote_id 101, so the second has it too despite its
    // id 102.
    EXPECT_EQ(user->clazz[1].remote_id, 101);

    // Swaps the JSON types: id becomes a number and type a text, and the record must still hold
    // "3001" and 3.
    Json reply = communityUserReply();
    reply["id"] = 3001;
    reply["type"] = "3";
    user = CommunityUserInfo::fromDict(reply);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, "3001");
    EXPECT_EQ(user->type, 3);

    // The converted id and type have just been accepted, so the missing template_id alone causes
    // this failure. The error names the field by its path with a zero-based index, here the second
    // class.
    reply["clazz"][1].erase("template_id");
    EXPECT_FALSE(CommunityUserInfo::fromDict(reply, &error));
    EXPECT_EQ(error, "clazz[1].template_id");
    reply = communityUserReply();
    reply["clazz"][0]["school"].erase("city_name");
    EXPECT_FALSE(CommunityUserInfo::fromDict(reply));

    EXPECT_TRUE(UserIdModel::fromDict(Json{{"number", 2001}, {"userid", 91}}));
    EXPECT_FALSE(UserIdModel::fromDict(Json{{"number", "2001"}, {"userid", nullptr}}));
}

TEST(CommunityRecordsTest, TheTokenRecordNeverFailsAndReadsItsLifetimeFromText)
{
    // expires_in is text with a fraction, scope is null and refresh_token absent; the last two
    // both read as empty strings.
    auto token = CommunityModel::modelObjectWithDictionary(
        Json{{"access_token", "tok-secret"}, {"expires_in", "3600.5"}, {"scope", nullptr}});
    EXPECT_EQ(token.accessToken, "tok-secret");
    EXPECT_DOUBLE_EQ(token.expiresIn, 3600.5);
    EXPECT_EQ(token.refreshToken, "");
    EXPECT_EQ(token.scope, "");
    // Filling the two empty fields gives the round trip a value in all four, so one lost while
    // reading back would show.
    token.refreshToken = "r";
    token.scope = "code";
    auto back = CommunityModel::modelObjectWithDictionary(token.dictionaryRepresentation());
    EXPECT_EQ(back.dictionaryRepresentation(), token.dictionaryRepresentation());
    EXPECT_EQ(back.description().find("tok-secret"), std::string::npos);
    EXPECT_EQ(CommunityModel::modelObjectWithDictionary(Json::array()).accessToken, "");
}

TEST(CommunityRecordsTest, AlbumPhotoAndCommentRecordsOfTheClassSpace)
{
    EXPECT_TRUE(ClassPhotoGetAlbumsModel::fromDict(albumJson()));
    // The same altered album goes to both readers: the class one takes a null url as empty and
    // does without location, the personal one refuses.
    Json album = albumJson();
    album.erase("location");
    album["url"] = nullptr;
    auto classAlbum = ClassPhotoGetAlbumsModel::fromDict(album);
    ASSERT_TRUE(classAlbum);
    EXPECT_EQ(classAlbum->url, "");
    EXPECT_EQ(classAlbum->aid, 5);
    EXPECT_EQ(classAlbum->uid, "3001");
    EXPECT_FALSE(PersonPhotoGetAlbumsModel::fromDict(album)) << "a personal album needs its location";

    auto photo = ClassAlbumsPhoto::fromDict(photoJson());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pid, "15");
    EXPECT_EQ(photo->comment_count, 3);
    Json noCaption = photoJson();
    noCaption["caption"] = nullptr;
    EXPECT_EQ(ClassAlbumsPhoto::fromDict(noCaption)->caption, "");
    // The key source is required even though its href may be null, as in the builder's record.
    Json noSource = photoJson();
    noSource.erase("source");
    EXPECT_FALSE(ClassAlbumsPhoto::fromDict(noSource));

    Json comment = {{"comment_id", 1}, {"time", "t"}, {"user", communityUserReply()}, {"text", "(#微笑)"},
        {"source", "手机"}};
    auto photoComment = PhotoCommentModel::fromDict(comment);
    ASSERT_TRUE(photoComment);
    EXPECT_EQ(photoComment->user.name, "李小明家长");
    // The comment embeds a full signed-in-user record, so losing one field of that user, dn, fails
    // the comment.
    comment["user"].erase("dn");
    EXPECT_FALSE(PhotoCommentModel::fromDict(comment));
}

TEST(CommunityRecordsTest, ThePersonalReadingOfAPhotoTakesIntegerIdsAndRequiresEveryKey)
{
    Json photo = photoJson();
    photo["source"] = {{"href", "http://host/a"}, {"text", "手机"}};
    // Ids arrive as numbers or as numeric text; the class reading keeps them as text.
    photo["uid"] = "2001";
    photo["aid"] = 5;
    // Spaces around the digits are ignored, giving 15, while the text "p15" in the table below is
    // refused.
    photo["pid"] = " 15 ";
    auto person = PersonAlbumsPhoto::fromDict(photo);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->uid, 2001);
    EXPECT_EQ(person->aid, 5);
    EXPECT_EQ(person->pid, 15);
    EXPECT_EQ(person->comment_count, 3);
    EXPECT_EQ(person->caption, "接力赛");
    EXPECT_EQ(person->source.href, "http://host/a");
    EXPECT_EQ(person->source.text, "手机");
    EXPECT_EQ(person->url_head, "h");
    auto asClass = ClassAlbumsPhoto::fromDict(photo);
    ASSERT_TRUE(asClass);
    EXPECT_EQ(asClass->uid, "2001");
    EXPECT_EQ(asClass->aid, "5");

    // change breaks the personal reading in each case; classReads says whether the class reading
    // survives it.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool classReads;
    };
    // The first five edits leave the keys source and url_head in place, and the class reading
    // copes with them, even with "p15" as an id. The last two remove a key that both readings
    // need.
    const std::vector<Case> cases = {
        {"null caption", [](Json& p) { p["caption"] = nullptr; }, true},
        {"source without href", [](Json& p) { p["source"].erase("href"); }, true},
        {"source text null", [](Json& p) { p["source"]["text"] = nullptr; }, true},
        {"photo id not a number", [](Json& p) { p["pid"] = "p15"; }, true},
        {"user id not a number", [](Json& p) { p["uid"] = "u2001"; }, true},
        {"no source", [](Json& p) { p.erase("source"); }, false},
        {"no url_head", [](Json& p) { p.erase("url_head"); }, false},
    };
    for (const Case& c : cases) {
        Json changed = photo;
        c.change(changed);
        std::string error;
        EXPECT_FALSE(PersonAlbumsPhoto::fromDict(changed, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(ClassAlbumsPhoto::fromDict(changed).has_value(), c.classReads) << c.what;
    }
}

TEST(CommunityRecordsTest, ResourceRepliesFailWholeWhenAFieldIsMissing)
{
    auto list = LearnResourceListModel::fromDict(Json{{"result", "1"}, {"desc", ""}, {"obj", Json::array()}});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->result, 1);
    EXPECT_TRUE(list->obj.empty());
    Json obj = {{"id", 1}, {"res_id", 7}, {"view_count", 3}, {"down_count", 1}, {"grade", "一年级"},
        {"subject", "数学"}, {"res_size", "1KB"}, {"version", "人教版"}, {"res_url", "http://h/a.pdf"},
        {"res_info", "i"}, {"res_type", "文档"}, {"remote_download_path", "/a.pdf"}, {"res_name", "乘法表"},
        {"upload_time", "t"}};
    EXPECT_TRUE(ResourceDetailModel::fromDict(Json{{"result", 1}, {"desc", ""}, {"obj", obj}}));
    obj.erase("remote_download_path");
    EXPECT_FALSE(ResourceDetailModel::fromDict(Json{{"result", 1}, {"desc", ""}, {"obj", obj}}));

    // This reader returns a plain record: id 5 becomes "5", and both the null file_desc and
    // sharedByName, for which nothing is given, are empty strings.
    auto file = NetDiskItemModel::fromDict(Json{{"id", 5}, {"file_name", "a.txt"}, {"file_desc", nullptr}});
    EXPECT_EQ(file.id, "5");
    EXPECT_EQ(file.file_desc, "");
    EXPECT_EQ(file.sharedByName, "");
}

} // namespace
