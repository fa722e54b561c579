// The learning resources of the store: one row per resource with its type
// ("1" 名校题库 ... "4" 自主学习), subject, grade (a year such as "小学一年级",
// or a whole stage such as "小学"), textbook version, counts and the file the
// file host serves; the video server's videos and the store entries the
// application market finds.
#include "server/ServiceStore.h"

#include "platform/foundation/FileSystem.h"

#include <string>

namespace hs::service {

namespace {

constexpr const char* kResourceSchema = R"sql(
CREATE TABLE IF NOT EXISTS learning_resources(id INTEGER PRIMARY KEY, type_id TEXT NOT NULL,
  subject TEXT NOT NULL, grade TEXT NOT NULL, version TEXT NOT NULL, res_type TEXT NOT NULL,
  title TEXT NOT NULL, info TEXT NOT NULL, file TEXT NOT NULL, size TEXT NOT NULL,
  view_count INTEGER NOT NULL DEFAULT 0, down_count INTEGER NOT NULL DEFAULT 0, uploaded_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS learning_resources_kind ON learning_resources(type_id, subject);
CREATE TABLE IF NOT EXISTS videos(id INTEGER PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,
  picture TEXT NOT NULL, film TEXT NOT NULL, source TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS market_apps(id INTEGER PRIMARY KEY, track_id TEXT NOT NULL, name TEXT NOT NULL,
  version TEXT NOT NULL, size_bytes TEXT NOT NULL, icon TEXT NOT NULL);
)sql";

} // namespace

bool ServiceStore::createResourceSchema()
{
    std::lock_guard lock(mutex_);
    return db_.executeStatements(kResourceSchema);
}

bool ServiceStore::seedResources()
{
    const std::string files = folder_ + "/files/downloads/";
    // Twelve maths exercises of the first year (more than one page), a few of
    // the other subjects, stages and types; each a real file on the file host.
    std::string sql
        = "INSERT INTO learning_resources(type_id, subject, grade, version, res_type, title, info, "
          "file, size, view_count, down_count, uploaded_at) VALUES";
    SqliteArguments args;
    auto add = [&](const char* type, const char* subject, const char* grade, const std::string& title,
                   const std::string& info, const std::string& file, long long views, long long downloads,
                   const std::string& day) {
        const std::string text = title + "\n" + info + "\n";
        platform::FileSystem::writeAtomically(files + file, text, 0644);
        sql += std::string(args.empty() ? "" : ",") + "(?, ?, ?, '人教版', ?, ?, ?, ?, ?, ?, ?, ?)";
        const SqliteArguments row = {std::string(type), std::string(subject), std::string(grade),
            std::string(file.ends_with(".txt") ? "文档" : "试卷"), title, info, "/files/downloads/" + file,
            std::to_string(text.size()) + "B", views, downloads, day + " 08:00:00"};
        args.insert(args.end(), row.begin(), row.end());
    };
    const char* const units[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    for (int i = 0; i < 12; ++i) {
        const std::string unit = units[i];
        add("1", "数学", "小学一年级", "第" + unit + "单元口算练习",
            "第" + unit + "单元的口算题,每天十分钟,巩固加减法。",
            "math-unit-" + std::to_string(i + 1) + ".txt", 40 + i * 7, (i * 5) % 17,
            "2026-09-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
    }
    add("1", "语文", "小学一年级", "拼音声母练习", "声母书写与认读,附家长检查表。", "pinyin.txt", 88, 21,
        "2026-09-03");
    add("1", "英语", "小学", "字母歌与二十六个字母", "小学阶段通用的字母练习。", "alphabet.txt", 60, 9,
        "2026-09-04");
    add("1", "数学", "初中一年级", "有理数单元测验", "初一有理数的单元测验卷。", "rational-numbers.pdf", 35,
        4, "2026-09-06");
    add("2", "数学", "小学一年级", "每周一练:认识钟表", "本周练习认识整点和半点。", "clock-week.txt", 19, 3,
        "2026-09-08");
    std::lock_guard lock(mutex_);
    return db_.executeUpdate(sql, args) && seedVideosAndMarket();
}

bool ServiceStore::seedVideosAndMarket()
{
    // The school-show videos: a thumbnail on the file host ("/lvs/videos/<name>")
    // and the film's path as the video server names it (an FLV whose MP4 copy
    // the player asks for).
    const std::string pictures = folder_ + "/files/videos/";
    const int sky[3] = {92, 160, 220}, grass[3] = {120, 190, 110}, sunset[3] = {236, 150, 90};
    const int light[3] = {250, 250, 245};
    struct Video {
        const char* title;
        const char* description;
        const char* picture;
        const int* colour;
        const char* film;
        const char* source;
        const char* created;
    };
    const Video videos[] = {
        {"春季运动会开幕式", "一年级小朋友的入场式[微笑],整齐又精神。", "sports-day.png", grass,
            "/video/2026/sports-day.flv", "阳光实验小学", "2026-04-18 09:30:00.0"},
        {"课本剧《小蝌蚪找妈妈》", "二(2)班的课本剧表演,孩子们自己做的头饰。", "tadpoles.png", sky,
            "/video/2026/tadpoles.flv", "二(2)班", "2026-05-06 15:20:00.0"},
        {"元旦联欢会合唱", "全班合唱《雪绒花》。", "new-year-song.png", sunset, "/video/2026/new-year-song.flv",
            "一(1)班", "2026-01-01 10:00:00"},
    };
    bool ok = true;
    for (const Video& video : videos) {
        ok = ok
            && platform::FileSystem::writeAtomically(
                pictures + video.picture, seedPictureFile(160, 120, video.colour, light), 0644)
            && db_.executeUpdate("INSERT INTO videos(title, description, picture, film, source, created_at) "
                                 "VALUES(?, ?, ?, ?, ?, ?)",
                {std::string(video.title), std::string(video.description), std::string("videos/") + video.picture,
                    std::string(video.film), std::string(video.source), std::string(video.created)});
    }
    // The applications the store lookup of the market's identifier finds.
    const std::string icons = folder_ + "/files/market/";
    struct App {
        const char* trackId;
        const char* name;
        const char* version;
        const char* size;
        const char* icon;
        const int* colour;
    };
    const App apps[] = {{"1000000001", "星桥学苑", "3.2.0", "25165824", "xingqiao.png", sky},
        {"1000000002", "口算天天练", "1.8.1", "12582912", "kousuan.png", sunset},
        {"1000000003", "汉字笔顺", "2.0.4", "18874368", "bishun.png", grass}};
    for (const App& app : apps)
        ok = ok
            && platform::FileSystem::writeAtomically(
                icons + app.icon, seedPictureFile(60, 60, app.colour, light), 0644)
            && db_.executeUpdate(
                "INSERT INTO market_apps(track_id, name, version, size_bytes, icon) VALUES(?, ?, ?, ?, ?)",
                {std::string(app.trackId), std::string(app.name), std::string(app.version), std::string(app.size),
                    std::string("/files/market/") + app.icon});
    return ok;
}

} // namespace hs::service
