// The school news of the reporter station: one row per item of a class, with
// its reporter and, for some, a picture of the file host (NULL: none).
#include "server/ServiceStore.h"

#include <string>

namespace hs::service {

namespace {

constexpr const char* kSchoolNewsSchema = R"sql(
CREATE TABLE IF NOT EXISTS school_news(id INTEGER PRIMARY KEY, class_id INTEGER NOT NULL,
  title TEXT NOT NULL, content TEXT NOT NULL, picture TEXT, reporter TEXT NOT NULL, inserted_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS school_news_class ON school_news(class_id, id);
)sql";

} // namespace

bool ServiceStore::createSchoolNewsSchema()
{
    std::lock_guard lock(mutex_);
    return db_.executeStatements(kSchoolNewsSchema);
}

bool ServiceStore::seedSchoolNews()
{
    // Class 101: four items a day over six days, 23 in all, oldest first, so
    // that the first page of 20 ends inside the first day; class 102: two.
    const char* const headlines[] = {"开学典礼隆重举行", "一年级新生入学教育", "校园绿化志愿活动",
        "图书角正式开放", "秋季运动会筹备启动", "班级板报评比结果出炉", "安全教育主题班会", "校园小记者招募",
        "书法兴趣小组成果展", "家长开放日回顾", "环保手抄报展览", "英语角活动精彩纷呈", "科学小实验课堂",
        "校园歌手大赛初赛", "红领巾广播站开播", "爱眼日护眼知识讲座", "课间操比赛", "国庆主题绘画展",
        "食堂新菜品试吃", "读书分享会", "消防疏散演练", "运动会入场式彩排", "秋季运动会圆满落幕"};
    const char* const slots[] = {"08:30:00", "10:15:00", "14:00:00", "16:40:00"};
    const char* const reporters[] = {"李小明", "张小红", "王老师"};
    std::string sql = "INSERT INTO school_news(class_id, title, content, picture, reporter, inserted_at) VALUES";
    SqliteArguments args;
    auto add = [&](long long classId, const std::string& title, SqliteValue picture, const std::string& reporter,
                   const std::string& at) {
        sql += std::string(args.empty() ? "" : ",") + "(?, ?, ?, ?, ?, ?)";
        const SqliteArguments row = {classId, title,
            "本报讯 " + title + "。同学们积极参与,老师们认真组织,活动取得了圆满成功。", std::move(picture),
            reporter, at};
        args.insert(args.end(), row.begin(), row.end());
    };
    for (int k = 0; k < 23; ++k) {
        const std::string day = "2026-12-0" + std::to_string(1 + k / 4);
        SqliteValue picture;
        if (k == 22)
            picture = std::string("/files/pictures/class-101-sports.png");
        add(101, headlines[k], std::move(picture), reporters[k % 3], day + " " + slots[k % 4]);
    }
    add(102, "二年级诗歌朗诵会", SqliteValue(), "赵小军", "2026-12-03 09:00:00");
    add(102, "二年级跳绳比赛", SqliteValue(), "赵小军", "2026-12-05 15:20:00");
    std::lock_guard lock(mutex_);
    return db_.executeUpdate(sql, args);
}

} // namespace hs::service
