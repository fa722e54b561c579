// The community platform's part of the store: moods and their comments, photo
// albums with photos and photo comments, net-disk files and reported child
// positions. The learning resources are the store's "resources" rows.
#include "server/ServiceStore.h"

namespace hs::service {

namespace {

// A class's feed reads its page in order down community_moods_class (a class's
// moods by time) and community_photos_album (an album's photos by time): what it
// costs follows the page asked for, not the number of moods. Made at every open,
// so a store written before them gains them.
constexpr const char* kCommunitySchema = R"sql(
CREATE TABLE IF NOT EXISTS community_moods(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL,
  class_id INTEGER NOT NULL DEFAULT 0, content TEXT NOT NULL, posted_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS community_moods_class ON community_moods(class_id, posted_at);
CREATE TABLE IF NOT EXISTS community_comments(id INTEGER PRIMARY KEY, target TEXT NOT NULL,
  target_id INTEGER NOT NULL, user_id INTEGER NOT NULL, content TEXT NOT NULL, posted_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS community_comments_target ON community_comments(target, target_id);
CREATE TABLE IF NOT EXISTS community_albums(id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL,
  class_id INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL, description TEXT NOT NULL, location TEXT NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS community_photos(id INTEGER PRIMARY KEY, album_id INTEGER NOT NULL,
  owner_id INTEGER NOT NULL, caption TEXT NOT NULL, file TEXT NOT NULL, taken_at TEXT NOT NULL,
  views INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS community_photos_album ON community_photos(album_id, taken_at);
CREATE TABLE IF NOT EXISTS community_netdisk(id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL,
  class_id INTEGER NOT NULL DEFAULT 0, file_name TEXT NOT NULL, file_desc TEXT NOT NULL, file TEXT NOT NULL,
  uploaded_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS community_positions(id INTEGER PRIMARY KEY, child_id INTEGER NOT NULL,
  latitude TEXT NOT NULL, longtitude TEXT NOT NULL, reported_at TEXT NOT NULL);
)sql";

} // namespace

bool ServiceStore::createCommunitySchema()
{
    std::lock_guard lock(mutex_);
    return db_.executeStatements(kCommunitySchema);
}

bool ServiceStore::seedCommunity()
{
    std::lock_guard lock(mutex_);
    bool ok = db_.executeUpdate("INSERT INTO community_moods(user_id, class_id, content, posted_at) VALUES"
                                "(2001, 101, '今天孩子们在操场上放风筝[微笑]', '2026-09-10 16:20:00'),"
                                "(3001, 101, '周末带小明去了博物馆,收获很多。', '2026-09-12 10:05:00'),"
                                "(3002, 0, '张小红第一次自己整理书包!', '2026-09-12 19:30:00')");
    ok = ok
        && db_.executeUpdate(
            "INSERT INTO community_comments(target, target_id, user_id, content, posted_at) VALUES"
            "('mood', 1, 3001, '孩子们玩得真开心', '2026-09-10 17:00:00'),"
            "('mood', 2, 2001, '博物馆之行很有意义', '2026-09-12 11:00:00'),"
            "('photo', 1, 3002, '照片拍得真好', '2026-09-11 08:30:00')");
    ok = ok
        && db_.executeUpdate("INSERT INTO community_albums(id, owner_id, class_id, name, description, "
                             "location, created_at) VALUES"
                             "(1, 2001, 101, '运动会', '一(1)班秋季运动会', '操场', '2026-09-05 09:00:00'),"
                             "(2, 3001, 0, '小明的假期', '', '杭州', '2026-08-01 12:00:00')");
    ok = ok
        && db_.executeUpdate(
            "INSERT INTO community_photos(album_id, owner_id, caption, file, taken_at, views) VALUES"
            "(1, 2001, '接力赛', '/files/pictures/class-101-sports.png', '2026-09-05 10:15:00', 12),"
            "(2, 3001, '西湖边', '/files/pictures/class-101-sports.png', '2026-08-02 15:40:00', 3)");
    // More of class 101's albums: the sports day's other photos (one a parent's), parent01's
    // own class album of the spring outing, and comments on them; all taken before the
    // relay, which the class feed shows first of its photos.
    ok = ok
        && db_.executeUpdate("INSERT INTO community_albums(id, owner_id, class_id, name, description, location, "
                             "created_at) VALUES(3, 3001, 101, '春游', '一(1)班春游', '植物园', '2026-09-02 09:00:00')")
        && db_.executeUpdate(
            "INSERT INTO community_photos(id, album_id, owner_id, caption, file, taken_at, views) VALUES"
            "(3, 1, 2001, '跳远比赛', '/files/pictures/class-101-jump.png', '2026-09-05 09:40:00', 5),"
            "(4, 1, 3002, '', '/files/pictures/class-101-sports.png', '2026-09-05 09:50:00', 2),"
            "(5, 3, 3001, '植物园的大树', '/files/pictures/class-101-spring.png', '2026-09-03 10:20:00', 4),"
            "(6, 3, 3001, '', '/files/pictures/class-101-jump.png', '2026-09-03 11:00:00', 1)")
        && db_.executeUpdate("INSERT INTO community_comments(target, target_id, user_id, content, posted_at) VALUES"
                             "('photo', 1, 2001, '孩子们跑得都很努力(#微笑)', '2026-09-11 09:10:00'),"
                             "('photo', 5, 2001, '这棵树有一百多年了', '2026-09-03 18:00:00')");
    // Class 102's calligraphy album, which only its members see (the older album commands' rule).
    ok = ok
        && db_.executeUpdate("INSERT INTO community_albums(id, owner_id, class_id, name, description, location, "
                             "created_at) VALUES(4, 2001, 102, '书法作品', '二(2)班书法展', '教室', '2026-09-08 14:00:00')")
        && db_.executeUpdate("INSERT INTO community_photos(id, album_id, owner_id, caption, file, taken_at, views) "
                             "VALUES(7, 4, 2001, '第一名的作品', '/files/pictures/class-101-spring.png', "
                             "'2026-09-08 14:30:00', 0)");
    ok = ok
        && db_.executeUpdate(
            "INSERT INTO community_netdisk(owner_id, class_id, file_name, file_desc, file, uploaded_at) "
            "VALUES"
            "(2001, 101, 'reading-list.txt', '暑期阅读书目', '/files/downloads/reading-list.txt', "
            "'2026-07-10 09:00:00'),"
            "(3001, 0, 'times-table.txt', '乘法表', '/files/downloads/times-table.txt', '2026-09-01 "
            "20:00:00'),"
            "(2001, 101, '班级公约.pdf', '新学期班级公约,请家长和孩子一起阅读', "
            "'/files/downloads/class-rules.pdf', '2026-09-02 08:30:00')");
    ok = ok
        && db_.executeUpdate(
            "INSERT INTO community_positions(child_id, latitude, longtitude, reported_at) VALUES"
            "(4001, '30.2741', '120.1551', '2026-09-12 07:40:00'),"
            "(4001, '30.2764', '120.1602', '2026-09-12 07:55:00'),"
            "(4002, '30.2690', '120.1498', '2026-09-12 07:50:00'),"
            "(4003, '30.2810', '120.1633', '2026-09-12 07:45:00'),"
            "(4004, '30.2799', '120.1575', '2026-09-12 07:48:00')");
    // Today's way to school of the children of parent01 and parent03, so that a
    // history opened today shows a route.
    ok = ok
        && db_.executeUpdate(
            "INSERT INTO community_positions(child_id, latitude, longtitude, reported_at) "
            "SELECT column1, column2, column3, date('now', 'localtime') || ' ' || column4 FROM (VALUES"
            "(4001, '30.2702', '120.1480', '07:30:00'), (4001, '30.2731', '120.1526', '07:42:00'),"
            "(4001, '30.2741', '120.1551', '07:55:00'),"
            "(4003, '30.2748', '120.1702', '07:20:00'), (4003, '30.2775', '120.1671', '07:32:00'),"
            "(4003, '30.2792', '120.1650', '07:41:00'), (4003, '30.2810', '120.1633', '07:50:00'),"
            "(4004, '30.2742', '120.1531', '07:25:00'), (4004, '30.2799', '120.1575', '07:48:00'))");
    return ok;
}

} // namespace hs::service
