/*
 * Keeps a school service's state in one SQLite database and a tree of files under a data folder,
 * behind a single lock. open() prepares the folder, the secrets, the database and the schema in
 * that order, and fills in demo content when no school is stored yet. Schema steps also carry
 * older data folders forward, testing what is there so they can run at every start. Afterwards
 * callers go through query(), execute(), update(), insert() and transaction(), which share mutex_
 * and the one connection db_, and the token methods are built on these. text() and number() turn
 * result cells into plain values.
 */
#include "server/ServiceStore.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WallClock.h"
#include "server/ChatMailbox.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <unistd.h>

namespace hs::service {

// Reads a cell as text and has no way to report failure: a column past the end, a NULL or any
// other held type gives an empty string, so a caller cannot tell a missing value from an empty
// one. The integer 42 becomes "42", while a REAL goes through std::to_string with its six
// decimals, so 1.5 becomes "1.500000".
std::string text(const Row& row, size_t column)
{
    if (column >= row.size())
        return {};
    const auto& value = row[column];
    if (auto t = std::get_if<std::string>(&value))
        return *t;
    if (auto i = std::get_if<long long>(&value))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&value))
        return std::to_string(*d);
    return {};
}

// The numeric counterpart of text(). A REAL is cut toward zero (2.9 gives 2, -2.9 gives -2) and
// text is read by atoll, which takes the leading digits: "12ab" gives 12 and "ab" gives 0. A
// missing column or a NULL also gives 0, so where 0 is a real value the caller has to check for
// the row itself first.
long long number(const Row& row, size_t column)
{
    if (column >= row.size())
        return 0;
    const auto& value = row[column];
    if (auto i = std::get_if<long long>(&value))
        return *i;
    if (auto d = std::get_if<double>(&value))
        return static_cast<long long>(*d);
    if (auto t = std::get_if<std::string>(&value))
        return std::atoll(t->c_str());
    return 0;
}

namespace {

// Each code sent to an account's number, live until it expires (any of them
// works once), with the digest of the phone token handed to the phone that
// asked for it ("" when none is known).
constexpr const char* kCodesTable = R"sql(
CREATE TABLE IF NOT EXISTS sms_codes(account TEXT NOT NULL, code TEXT NOT NULL, expires_at REAL NOT NULL,
  asked_by TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS sms_codes_account ON sms_codes(account, expires_at);
CREATE INDEX IF NOT EXISTS sms_codes_asker ON sms_codes(asked_by);
)sql";

// Runs at every start, so each statement must be harmless when repeated. IF NOT EXISTS leaves an
// existing table as it is: a column added to a definition here reaches new data folders but not
// old ones, which need an ensureColumn() step in createSchema(). Column order matters too, because
// the seed fills several tables with INSERT ... VALUES and no column list. The duplicate praises
// must be deleted before their unique index is made, or its creation fails; of likes 4 and 9 for
// the same parent, teacher and day, 4 stays.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schools(id INTEGER PRIMARY KEY, name TEXT NOT NULL, city_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS classes(id INTEGER PRIMARY KEY, school_id INTEGER NOT NULL, name TEXT NOT NULL,
  grade TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, login_name TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  type INTEGER NOT NULL, tel TEXT NOT NULL, sex TEXT NOT NULL, class_id INTEGER NOT NULL,
  password TEXT NOT NULL, nickname TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS teaching(user_id INTEGER NOT NULL, class_id INTEGER NOT NULL,
  PRIMARY KEY(user_id, class_id));
CREATE TABLE IF NOT EXISTS children(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, name TEXT NOT NULL,
  class_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS net_accounts(id INTEGER PRIMARY KEY, phone TEXT NOT NULL UNIQUE,
  login_pass TEXT NOT NULL, nickname TEXT NOT NULL, user_type INTEGER NOT NULL, picture TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS bindings(net_id INTEGER NOT NULL, user_id INTEGER NOT NULL, service_password TEXT,
  current INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(net_id, user_id));
CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, kind TEXT NOT NULL, subject INTEGER NOT NULL,
  expires_at REAL NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires_at);
CREATE INDEX IF NOT EXISTS tokens_owner ON tokens(kind, subject);
CREATE TABLE IF NOT EXISTS messages(id INTEGER PRIMARY KEY, category INTEGER NOT NULL, sender_id INTEGER NOT NULL,
  recipient_id INTEGER NOT NULL, content TEXT NOT NULL, sent_at TEXT NOT NULL, month TEXT NOT NULL,
  student_id INTEGER NOT NULL DEFAULT 0, read INTEGER NOT NULL DEFAULT 0,
  sender_deleted INTEGER NOT NULL DEFAULT 0, recipient_deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS messages_recipient ON messages(recipient_id, category, month);
CREATE INDEX IF NOT EXISTS messages_sender ON messages(sender_id, category, month);
CREATE TABLE IF NOT EXISTS chat_groups(id INTEGER PRIMARY KEY, class_id INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS chat_messages(id INTEGER PRIMARY KEY, recipient_id INTEGER NOT NULL,
  frame TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0, frame_id INTEGER, stored_at REAL NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS chat_messages_recipient ON chat_messages(recipient_id, delivered);
CREATE INDEX IF NOT EXISTS chat_messages_by_recipient ON chat_messages(recipient_id);
CREATE TABLE IF NOT EXISTS chat_frames(id INTEGER PRIMARY KEY, frame TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sign_in_addresses(account TEXT NOT NULL, address TEXT NOT NULL,
  PRIMARY KEY(account, address));
CREATE TABLE IF NOT EXISTS phone_tokens(digest TEXT NOT NULL, account TEXT NOT NULL, used_at REAL NOT NULL,
  PRIMARY KEY(digest, account));
CREATE INDEX IF NOT EXISTS phone_tokens_account ON phone_tokens(account, used_at);
CREATE TABLE IF NOT EXISTS usage_quota(owner TEXT PRIMARY KEY, day INTEGER NOT NULL, bytes INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS chat_devices(token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, first_login REAL NOT NULL,
  position INTEGER);
CREATE TABLE IF NOT EXISTS activities(id INTEGER PRIMARY KEY, title TEXT NOT NULL, poster TEXT NOT NULL,
  draws_per_day INTEGER NOT NULL, menu TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS prizes(id INTEGER PRIMARY KEY, activity_id INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS draws(id INTEGER PRIMARY KEY, dn TEXT NOT NULL, day TEXT NOT NULL,
  prize TEXT NOT NULL, won INTEGER NOT NULL, drawn_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS voice_homework(id INTEGER PRIMARY KEY, sender_id INTEGER NOT NULL,
  content TEXT NOT NULL, picture TEXT NOT NULL, voice TEXT NOT NULL, record_time TEXT NOT NULL,
  receiver_names TEXT NOT NULL, class_ids TEXT NOT NULL, receiver_ids TEXT NOT NULL, sent_at TEXT NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS voice_homework_receivers(homework_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY(homework_id, user_id));
CREATE INDEX IF NOT EXISTS voice_homework_receiver ON voice_homework_receivers(user_id);
CREATE TABLE IF NOT EXISTS voice_homework_replies(id INTEGER PRIMARY KEY, homework_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, content TEXT NOT NULL, sent_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS discuss_posts(id INTEGER PRIMARY KEY, class_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, content TEXT NOT NULL, picture TEXT NOT NULL, o_id INTEGER NOT NULL,
  origin TEXT NOT NULL, sent_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS discuss_posts_class ON discuss_posts(class_id, id);
CREATE TABLE IF NOT EXISTS discuss_comments(id INTEGER PRIMARY KEY, post_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, content TEXT NOT NULL, forward INTEGER NOT NULL, sent_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS discuss_pictures(name TEXT PRIMARY KEY, user_id INTEGER NOT NULL, path TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS favourites(user_id INTEGER NOT NULL, msg_id TEXT NOT NULL, msg_type TEXT NOT NULL,
  send_id TEXT NOT NULL, send_name TEXT NOT NULL, content TEXT NOT NULL, send_date TEXT NOT NULL,
  student_id TEXT NOT NULL, PRIMARY KEY(user_id, msg_id));
CREATE TABLE IF NOT EXISTS praises(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, teacher_id INTEGER NOT NULL,
  day TEXT NOT NULL);
-- One like of a parent for a teacher a day: likes of a store written before the key fold into one.
DELETE FROM praises WHERE id NOT IN (SELECT MIN(id) FROM praises GROUP BY parent_id, teacher_id, day);
CREATE UNIQUE INDEX IF NOT EXISTS praises_once_a_day ON praises(parent_id, teacher_id, day);
CREATE TABLE IF NOT EXISTS family_numbers(parent_id INTEGER NOT NULL, position INTEGER NOT NULL,
  relation TEXT NOT NULL, dn TEXT NOT NULL, PRIMARY KEY(parent_id, position));
CREATE TABLE IF NOT EXISTS dials(id INTEGER PRIMARY KEY, caller_id INTEGER NOT NULL, type TEXT NOT NULL,
  tel TEXT NOT NULL, student_id TEXT NOT NULL, dialled_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS help_questions(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, question TEXT NOT NULL,
  answer TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS reports(id INTEGER PRIMARY KEY, reporter_id INTEGER NOT NULL, content TEXT NOT NULL,
  reported_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS report_pictures(report_id INTEGER NOT NULL, path TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_cities(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_work_types(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_events(id INTEGER PRIMARY KEY, activity_id INTEGER NOT NULL, type INTEGER NOT NULL,
  city_id INTEGER NOT NULL, title TEXT NOT NULL, name TEXT NOT NULL, img TEXT NOT NULL, addr TEXT NOT NULL,
  day TEXT NOT NULL, substart TEXT NOT NULL, subend TEXT NOT NULL, state INTEGER NOT NULL, detail TEXT NOT NULL,
  bill TEXT NOT NULL, ticnums INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS act_tickets(event_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY(event_id, user_id));
CREATE TABLE IF NOT EXISTS act_works(id INTEGER PRIMARY KEY, event_id INTEGER NOT NULL, type_id INTEGER NOT NULL,
  city_id INTEGER NOT NULL, school TEXT NOT NULL, class TEXT NOT NULL, user_name TEXT NOT NULL,
  title TEXT NOT NULL, file TEXT NOT NULL, owner_id INTEGER NOT NULL, rank INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS act_votes(work_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY(work_id, user_id));
CREATE TABLE IF NOT EXISTS act_moments(id INTEGER PRIMARY KEY, event_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  title TEXT NOT NULL, file TEXT NOT NULL, video TEXT NOT NULL, time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_moment_comments(id INTEGER PRIMARY KEY, moment_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, content TEXT NOT NULL, time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_moment_praises(moment_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY(moment_id, user_id));
CREATE TABLE IF NOT EXISTS act_rooms(id INTEGER PRIMARY KEY, title TEXT NOT NULL, name TEXT NOT NULL,
  img TEXT NOT NULL, addr TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_room_messages(id INTEGER PRIMARY KEY, room_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, content TEXT NOT NULL, type TEXT NOT NULL, time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS act_notices(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, title TEXT NOT NULL,
  content TEXT NOT NULL, img TEXT NOT NULL, time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS apps(id INTEGER PRIMARY KEY, name TEXT NOT NULL, logo TEXT NOT NULL,
  app_type INTEGER NOT NULL, fee TEXT NOT NULL, boss_code TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS app_apis(id INTEGER PRIMARY KEY, app_id INTEGER NOT NULL, name TEXT NOT NULL,
  description TEXT NOT NULL, api_type INTEGER NOT NULL, is_default INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS app_grants(net_id INTEGER NOT NULL, app_id INTEGER NOT NULL, open_id TEXT NOT NULL,
  api_ids TEXT NOT NULL, PRIMARY KEY(net_id, app_id));
CREATE TABLE IF NOT EXISTS subscriptions(phone TEXT NOT NULL, app_id INTEGER NOT NULL,
  PRIMARY KEY(phone, app_id));
CREATE TABLE IF NOT EXISTS news_topics(id INTEGER PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,
  listed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS news_articles(id INTEGER PRIMARY KEY, topic_id INTEGER NOT NULL, title TEXT NOT NULL,
  time TEXT NOT NULL, content TEXT NOT NULL, picture TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS news_articles_by_topic ON news_articles(topic_id, time);
)sql";

// The class timetable: the periods of each weekday (0 Sunday ... 6 Saturday) and
// the class's period template, in list order.
constexpr const char* kTimetableSchema = R"sql(
CREATE TABLE IF NOT EXISTS timetable_periods(class_id INTEGER NOT NULL, day INTEGER NOT NULL,
  position INTEGER NOT NULL, tag INTEGER NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL,
  subject_name TEXT NOT NULL, PRIMARY KEY(class_id, day, position));
CREATE TABLE IF NOT EXISTS timetable_templates(class_id INTEGER NOT NULL, position INTEGER NOT NULL,
  tag INTEGER NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL, PRIMARY KEY(class_id, position));
)sql";

// A picture of the seed: a vertical gradient between two colours with a light
// disc, as an uncompressed PNG (stored deflate blocks), so the activity pages
// show something like a poster without a drawing library. Every start of a new
// data folder draws a megabyte and a half of them: each is written in place at
// its final size, and the chunks' CRC goes a byte at a time from a table.
uint32_t seedPngCrc(const std::string& bytes, size_t from)
{
    // Built at the first call and kept; C++ runs the initialiser of a local static once, even when
    // several threads arrive together. Entry n holds the CRC of the single byte n before the
    // inversions, which is what lets the loop below take a whole byte at a step.
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t crc = n;
            // Eight one-bit steps. The term 0u - (crc & 1u) is all ones when the low bit is set
            // and zero otherwise, so the polynomial is mixed in without a branch. For n = 1 the
            // first step gives 0 ^ 0xEDB88320, and for n = 0 the entry stays 0.
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            table[n] = crc;
        }
        return table;
    }();
    // PNG's CRC starts from all ones and is inverted at the end; leave out either and readers that
    // check the CRC reject the chunk. Counting begins at `from` because the buffer already holds
    // earlier parts of the picture that do not belong to this chunk's CRC.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        crc = kTable[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Appends the value with its highest byte first, the order PNG uses for its lengths, sizes and
// CRCs and zlib for its checksum. 320, which is 0x140, becomes the bytes 00 00 01 40 whatever the
// byte order of the machine.
void seedPngWord(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Appends one chunk: length, four-letter type, data, CRC. The length counts the data alone, while
// the CRC covers type and data, so `start` is taken after the length word is written. Empty data
// is valid: IEND comes out as 12 bytes, with a length of 0 and a CRC over just its type.
void seedPngChunk(std::string& out, const char* type, const std::string& data)
{
    seedPngWord(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out += type;
    out += data;
    seedPngWord(out, seedPngCrc(out, start));
}

// Builds the picture in three stages: raw rows, a zlib stream around them, and PNG chunks around
// that. Width and height must be positive, and the two colours are red, green and blue from 0 to
// 255. As nothing is compressed, the size follows from the dimensions alone: 320 by 186 gives
// 178746 raw bytes and a file of 178824.
std::string seedPicture(int width, int height, const int top[3], const int bottom[3])
{
    // PNG puts a filter byte in front of each row, hence the extra 1: a row 320 pixels wide takes
    // 961 bytes. Filling with zeros sets those bytes to filter 0, "none", so the loop below writes
    // just the pixels.
    const size_t rowBytes = 1 + 3 * static_cast<size_t>(width);
    std::string raw(rowBytes * static_cast<size_t>(height), '\0');
    // t runs from 0 at the top row to 1 at the bottom one, so both end colours are reached
    // exactly; the height test keeps a one-row picture from dividing by zero. The two colours
    // depend on the row alone, so they are worked out once here and copied for every pixel of it.
    for (int y = 0; y < height; ++y) {
        // A row's two colours: the gradient's, and the disc's lighter one.
        const double t = height > 1 ? double(y) / (height - 1) : 0;
        char plain[3], lit[3];
        for (int c = 0; c < 3; ++c) {
            const double v = top[c] + (bottom[c] - top[c]) * t;
            plain[c] = static_cast<char>(v);
            lit[c] = static_cast<char>(255 - (255 - v) * 0.35);
        }
        char* pixel = raw.data() + rowBytes * static_cast<size_t>(y) + 1; // after the row's filter byte, 0
        for (int x = 0; x < width; ++x, pixel += 3) {
            // Distances are compared squared, which saves a square root per pixel. The disc sits
            // at 78% of the width and 38% of the height, with a radius of 22% of the height: for
            // 320 by 186 that is a centre of (249.6, 70.68) and a radius of 40.92. Tying the
            // radius to the height keeps the disc round in pictures of any shape.
            const double dx = x - width * 0.78, dy = y - height * 0.38;
            const bool disc = dx * dx + dy * dy < (height * 0.22) * (height * 0.22);
            std::memcpy(pixel, disc ? lit : plain, 3);
        }
    }
    // The two-byte zlib header. The stored blocks follow it and the checksum of the raw bytes
    // closes the stream.
    std::string deflated = "\x78\x01";
    // Room for the header (2), five bytes in front of each block, the data and the checksum (4),
    // so appending does not reallocate. For 178746 raw bytes that is 2 + 3 * 5 + 178746 + 4 =
    // 178767, exactly what gets written.
    deflated.reserve(2 + (raw.size() / 65535 + 1) * 5 + raw.size() + 4);
    // A stored block gives its length in 16 bits, so 65535 bytes is the most one can carry. 178746
    // raw bytes become blocks of 65535, 65535 and 47676.
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // The first byte is 1 for the last block and 0 for the others; its type bits stay 0, which
        // means "stored". Then come the length and its complement, low byte first, unlike the PNG
        // words. A full block has FF FF 00 00 here, and a decoder that finds the two do not match
        // treats the stream as damaged.
        deflated += static_cast<char>(at + n == raw.size() ? 1 : 0);
        deflated += static_cast<char>(n & 0xFF);
        deflated += static_cast<char>(n >> 8);
        deflated += static_cast<char>(~n & 0xFF);
        deflated += static_cast<char>((~n >> 8) & 0xFF);
        deflated.append(raw, at, n);
    }
    // Adler-32, taken over the raw rows and not over the block headers. The comma matters: b must
    // add the a that was just updated. A single byte of value 1 gives a = 2 and b = 2, so the word
    // is 0x00020002.
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw)
        a = (a + ch) % 65521, b = (b + a) % 65521;
    seedPngWord(deflated, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    // Each of the three chunks costs 12 bytes besides its data (length, type and CRC), and 13 is
    // the size of the IHDR data.
    png.reserve(png.size() + 3 * 12 + 13 + deflated.size());
    std::string head;
    seedPngWord(head, static_cast<uint32_t>(width));
    seedPngWord(head, static_cast<uint32_t>(height));
    // Eight bits a channel, RGB colour, then the standard compression, filtering and no
    // interlacing. The explicit length of 5 is needed because the string built from a plain
    // literal would end at its first zero byte.
    head += std::string("\x08\x02\x00\x00\x00", 5);
    seedPngChunk(png, "IHDR", head);
    seedPngChunk(png, "IDAT", deflated);
    seedPngChunk(png, "IEND", "");
    return png;
}

// Formats a time in the machine's local zone, dropping fractions of a second. The buffer holds 31
// characters and the terminator; the longest pattern used here, date and time to the second, needs
// 19. The patterns put the year first and pad with zeros, so stored times of one pattern sort as
// text in the order of time.
std::string stamp(double seconds, const char* pattern)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm local;
    localtime_r(&t, &local);
    char buffer[32];
    strftime(buffer, sizeof buffer, pattern, &local);
    return buffer;
}

// The activity terminal's content: cities, work types, events of the reading
// festival (tickets and highlights), works, moments, a room and notices.
bool seedActivityContent(SqliteDatabase& db, double now)
{
    // Times are set relative to the start of the new data folder, so the demo content does not
    // look stale. `past` is three days back, `soon` a day ahead and `later` five days ahead; the
    // events below pair them as the start and end of their ticket windows.
    const std::string day = stamp(now + 86400 * 7, "%Y-%m-%d");
    const std::string past = stamp(now - 86400 * 3, "%Y-%m-%d %H:%M:%S");
    const std::string soon = stamp(now + 86400, "%Y-%m-%d %H:%M:%S");
    const std::string later = stamp(now + 86400 * 5, "%Y-%m-%d %H:%M:%S");
    // `ok` goes through the whole function: after the first failed statement && skips the rest,
    // and the false travels up to seed(), which returns it. As db_ is used directly, these helpers
    // take no lock of their own; seed() already holds it.
    bool ok = db.executeUpdate("INSERT INTO act_cities VALUES(1, '杭州'), (2, '宁波')");
    ok = ok && db.executeUpdate("INSERT INTO act_work_types VALUES(1, '绘画'), (2, '书法'), (3, '读后感')");
    const std::string poster = "/files/pictures/poster-reading.png";
    // The values follow the column order of act_events, with no column list. Event 11 is given
    // `past` and `later`, so its window is open when the folder is made; event 12 below gets
    // `soon` and `later` and opens a day afterwards.
    ok = ok
        && db.executeUpdate("INSERT INTO act_events VALUES(11, 1, 1, 1, '亲子阅读节', '绘本剧场', ?, "
                            "'杭州少年儿童图书馆', ?, ?, ?, 3, '和孩子一起看绘本剧', '免费', 40)",
            {poster, day, past, later});
    ok = ok
        && db.executeUpdate("INSERT INTO act_events VALUES(12, 1, 1, 2, '亲子阅读节', '故事大王比赛', ?, "
                            "'宁波市少儿图书馆', ?, ?, ?, 2, '小朋友讲故事', '10元', 20)",
            {poster, day, soon, later});
    // An event of type 2 rather than 1, with a day that is already over and both ends of its
    // window in the past. The moments inserted below hang on this event by its id, 21.
    ok = ok
        && db.executeUpdate("INSERT INTO act_events VALUES(21, 1, 2, 1, '亲子阅读节', '开幕式精彩瞬间', ?, "
                            "'阳光实验小学', ?, ?, ?, 1, '开幕式的照片和视频', '免费', 0)",
            {poster, stamp(now - 86400, "%Y-%m-%d"), past, past});
    // The ids are given explicitly because the votes below name them. Works 31 and 32 are owned by
    // parents 3001 and 3002, and the votes come from other parents: two for work 31 and one for
    // work 32.
    ok = ok
        && db.executeUpdate(
            "INSERT INTO act_works(id, event_id, type_id, city_id, school, class, user_name, title, "
            "file, owner_id, rank) VALUES"
            "(31, 1, 1, 1, '阳光实验小学', '一(1)班', '李小明', '我最喜欢的书', ?, 3001, 1),"
            "(32, 1, 3, 1, '阳光实验小学', '一(1)班', '张小红', '读《小猪唏哩呼噜》', ?, 3002, 2),"
            "(33, 1, 2, 2, '阳光实验小学', '二(2)班', '陈小丽', '春晓', ?, 3003, 3)",
            {poster, poster, poster});
    ok = ok && db.executeUpdate("INSERT INTO act_votes VALUES(31, 3002), (31, 3003), (32, 3001)");
    ok = ok
        && db.executeUpdate("INSERT INTO act_moments(id, event_id, user_id, title, file, video, time) VALUES"
                            "(41, 21, 2001, '开幕式合影', ?, '', ?), (42, 21, 3001, '亲子共读', ?, '', ?)",
            {poster, past, poster, past});
    ok = ok
        && db.executeUpdate("INSERT INTO act_moment_comments(moment_id, user_id, content, time) VALUES"
                            "(41, 3001, '孩子们好开心!', ?)",
            {past});
    ok = ok && db.executeUpdate("INSERT INTO act_moment_praises VALUES(41, 3001), (41, 3002)");
    ok = ok
        && db.executeUpdate("INSERT INTO act_rooms VALUES(11, '亲子阅读节', '绘本剧场互动室', ?, "
                            "'杭州少年儿童图书馆')",
            {poster});
    // The room's welcome is its own, no user's (user 0): everyone receives it.
    ok = ok
        && db.executeUpdate("INSERT INTO act_room_messages(room_id, user_id, content, type, time) VALUES"
                            "(11, 0, '欢迎来到绘本剧场!', '1', ?)",
            {past});
    ok = ok
        && db.executeUpdate("INSERT INTO act_notices(type, title, content, img, time) VALUES"
                            "(1, '亲子阅读节开幕', '<p>亲子阅读节本周六开幕,&nbsp;欢迎参加。</p>"
                            "<p>地点:杭州少年儿童图书馆</p>', ?, ?),"
                            "(1, '作品征集开始', '<p>读后感、绘画、书法<br />作品征集中。</p>', ?, ?),"
                            "(1, '绘本剧场开抢', '<p>绘本剧场门票今天上午十点开抢。</p>', ?, ?),"
                            "(2, '抢票须知', '每个家庭每场限一张票。', '', ?),"
                            "(2, '安全提示', '<p>请家长全程陪同孩子参加活动。</p>', '', ?)",
            {poster, past, poster, past, poster, past, past, past});
    return ok;
}

// The ticket grabbing's other states, a countdown within the day, the demo
// parent's tickets and a prize of an earlier day's lucky draw.
bool seedTicketContent(SqliteDatabase& db, double now)
{
    // Called after seedActivityContent(), whose event ids 11, 12 and 21 these rows must not reuse.
    // The `hours` stamp puts the end of event 16's window five hours ahead, while the windows of
    // 13, 14 and 15 have both ends in the past.
    const std::string day = stamp(now + 86400 * 7, "%Y-%m-%d");
    const std::string past = stamp(now - 86400 * 3, "%Y-%m-%d %H:%M:%S");
    const std::string hours = stamp(now + 3600 * 5, "%Y-%m-%d %H:%M:%S");
    const std::string poster = "/files/pictures/poster-reading.png";
    bool ok
        = db.executeUpdate("INSERT INTO act_events VALUES"
                           "(13, 1, 1, 1, '亲子阅读节', '亲子手工坊', ?, '杭州青少年活动中心', ?, ?, ?, 4, "
                           "'<p>亲子一起做<b>手工书</b></p>', '免费', 0),"
                           "(14, 1, 1, 2, '亲子阅读节', '作家见面会', ?, '宁波书城', ?, ?, ?, 5, "
                           "'与儿童文学作家面对面', '免费', 0),"
                           "(15, 1, 1, 1, '亲子阅读节', '图书漂流', ?, '阳光实验小学', ?, ?, ?, 1, "
                           "'带一本书,换一本书', '免费', 100),"
                           "(16, 1, 1, 1, '亲子阅读节', '科普绘本展', ?, '杭州科技馆', ?, ?, ?, 3, "
                           "'今天抢票,名额有限', '免费', 30)",
            {poster, day, past, past, poster, day, past, past, poster, day, past, past, poster, day, past,
                hours});
    // Parent 3001 holds tickets for events 13 and 15. The key of event and user allows one row for
    // each pair, so seeding the same pair twice would fail the seed.
    ok = ok && db.executeUpdate("INSERT INTO act_tickets VALUES(13, 3001), (15, 3001)");
    // `past` is a date and time to the second, and its first ten characters are the date, so `day`
    // and `drawn_at` agree. Being three days old, the draw is not one of today's.
    ok = ok
        && db.executeUpdate(
            "INSERT INTO draws(dn, day, prize, won, drawn_at) VALUES(?, ?, '5元星桥礼券', 1, ?)",
            {std::string("13900000011"), past.substr(0, 10), past});
    return ok;
}

} // namespace

// Returns false with a message in `error` at the first step that cannot be done. The order is part
// of the contract: folder_ is read by removeUnfinishedFiles() and seed(), the secrets are needed
// when the seed seals passwords, and the tables must exist before the query that looks for a
// school.
bool ServiceStore::open(const std::string& folder, std::string& error)
{
    folder_ = folder;
    // Making the folder is not enough, since one that was already there may belong to another
    // user. access() asks for the search right as well, without which no file inside could be
    // opened.
    if (!platform::FileSystem::makeDirectories(folder) || access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "the data folder " + folder + " cannot be read and written";
        return false;
    }
    for (const char* sub :
        {"/files", "/files/pictures", "/files/voice", "/files/downloads", "/files/avatars"})
        platform::FileSystem::makeDirectories(folder + sub);
    if (!secrets_.load(folder + "/service.key", error))
        return false;
    if (!db_.open(folder + "/service.sqlite")) {
        error = "cannot open the database in " + folder + ": " + db_.lastErrorMessage();
        return false;
    }
    // With the write-ahead log, readers are not held up by a writer; FULL makes SQLite sync the
    // log at every commit, so a committed change outlasts a power cut.
    db_.executeStatements("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    // This belongs before any upload can begin: the sweep goes by name alone and would take an
    // upload in progress for a leftover.
    removeUnfinishedFiles();
    if (!createSchema()) {
        error = "the database in " + folder + " cannot be used: " + db_.lastErrorMessage();
        return false;
    }
    // A row in schools is the mark of a data folder that has been seeded, so later starts leave
    // its content alone. Removing the last school would bring the whole demo seed back at the next
    // start, on top of whatever else is stored.
    if (!queryOne("SELECT id FROM schools LIMIT 1") && !seed()) {
        error = "cannot seed the database in " + folder + ": " + db_.lastErrorMessage();
        return false;
    }
    return true;
}

// The chain stops at the first step that fails, and its order matters. stored_at must exist before
// queueChatDeliveries() compares it, and position before positionChatDevices() fills it.
// queueChatDeliveries() may also create the chat_queue table that positionChatDevices() then uses
// up, so a very old folder passes through both changes in one start. The lock is held throughout,
// which is why these steps use db_ directly and not query() or execute().
bool ServiceStore::createSchema()
{
    std::lock_guard lock(mutex_);
    // Data folders of earlier versions get the columns added since.
    return db_.executeStatements(kSchema) && keepCodesSideBySide()
        && ensureColumn("chat_messages", "frame_id", "INTEGER")
        && ensureColumn("chat_messages", "stored_at", "REAL NOT NULL DEFAULT 0")
        && ensureColumn("chat_devices", "position", "INTEGER") && queueChatDeliveries()
        && positionChatDevices()
        // A device's own id, kept when its token is replaced, and the device a
        // sender's own copy of a message came from (ChatMailbox).
        && ensureColumn("chat_devices", "device", "INTEGER")
        && ensureColumn("chat_messages", "origin", "INTEGER")
        // The alias a binding gave its service account (the account's nickname when none).
        && ensureColumn("bindings", "alias", "TEXT")
        // When an address last signed in to its account (older ones are forgotten).
        && ensureColumn("sign_in_addresses", "used_at", "REAL NOT NULL DEFAULT 0") && createCommunitySchema()
        && db_.executeStatements(kTimetableSchema) && createResourceSchema() && createSchoolNewsSchema();
}

// Runs once for a data folder: the old table is both the source and the sign that work is left,
// and it is dropped in the same transaction as the copy.
bool ServiceStore::queueChatDeliveries()
{
    if (!db_.tableExists("chat_deliveries"))
        return true;
    // Earlier versions kept what each device had received; a device now keeps
    // what it has yet to receive: what was stored for its user since it first
    // logged in, or that waited unreceived, and that it has not received.
    return db_.inTransaction([&] {
        // Take a device that first logged in at 100. A message stored at 50 is queued if it is
        // still undelivered and skipped if it was delivered; one stored at 120 is queued whatever
        // its flag. A row in chat_deliveries for this message and token rules it out in each case.
        // OR IGNORE lets the copy run over a queue that already holds some of the pairs.
        return db_.executeStatements("CREATE TABLE IF NOT EXISTS chat_queue(token TEXT NOT NULL, "
                                     "message_id INTEGER NOT NULL, PRIMARY KEY(token, message_id)) WITHOUT ROWID")
            && db_.executeUpdate(
                   "INSERT OR IGNORE INTO chat_queue(token, message_id) SELECT d.token, m.id "
                   "FROM chat_devices d JOIN chat_messages m ON m.recipient_id = d.user_id "
                   "WHERE (m.delivered = 0 OR m.stored_at >= d.first_login) AND NOT EXISTS "
                   "(SELECT 1 FROM chat_deliveries x WHERE x.message_id = m.id AND x.token = d.token)")
            && db_.executeUpdate("DROP TABLE chat_deliveries");
    });
}

// The second half of the chat change, with chat_queue as the sign that work is left. A folder that
// never had the queue returns at once.
bool ServiceStore::positionChatDevices()
{
    if (!db_.tableExists("chat_queue"))
        return true;
    // Earlier versions kept each device's queue of what it had yet to receive; a
    // device now keeps its position in its user's messages: before the oldest it
    // had queued (what it received after that comes again, nothing is lost), or
    // past all of them when nothing was queued.
    return db_.inTransaction([&] {
        // COALESCE takes the first value that is not NULL. With 7 and 9 queued the position
        // becomes 6, so 7 and everything after it is sent, including an 8 the device already had.
        // With nothing queued it is the user's highest message id, and 0 when the user has no
        // messages. Rows whose position is already set are left alone.
        return db_.executeUpdate(
                   "UPDATE chat_devices SET position = COALESCE((SELECT MIN(q.message_id) - 1 FROM chat_queue q "
                   "WHERE q.token = chat_devices.token), (SELECT MAX(m.id) FROM chat_messages m "
                   "WHERE m.recipient_id = chat_devices.user_id), 0) WHERE position IS NULL")
            && db_.executeStatements("DROP TRIGGER IF EXISTS chat_devices_queue; DROP TABLE chat_queue;");
    });
}

bool ServiceStore::keepCodesSideBySide()
{
    // Earlier versions kept one code per account (the account was the key) and
    // counted wrong tries on it; an account now keeps each code sent until it
    // expires, with the phone that asked for it. Live codes of an older file
    // stay live, asked for by nobody known.
    bool oneAnAccount = false;
    for (const auto& row : db_.executeQuery("PRAGMA table_info(sms_codes)"))
        oneAnAccount = oneAnAccount || (text(row, 1) == "account" && number(row, 5) > 0);
    // The codes table is kept out of kSchema for this reason: on an old file CREATE TABLE IF NOT
    // EXISTS would keep the old table, and the index on asked_by would then fail for want of the
    // column.
    if (!oneAnAccount)
        return db_.executeStatements(kCodesTable);
    return db_.inTransaction([&] {
        // The old table has to step aside first because the new one takes its name. asked_by is
        // left out of the copy and so gets its default, the empty string. The last step drops the
        // renamed table, so a later start finds the new layout and stops at the check above.
        return db_.executeStatements("ALTER TABLE sms_codes RENAME TO sms_codes_one_an_account;")
            && db_.executeStatements(kCodesTable)
            && db_.executeUpdate("INSERT INTO sms_codes(account, code, expires_at) SELECT account, code, "
                                 "expires_at FROM sms_codes_one_an_account")
            && db_.executeUpdate("DROP TABLE sms_codes_one_an_account");
    });
}

// Adds a column unless the table has it, so it can be called at every start. The names are pasted
// into the SQL because SQLite does not bind identifiers as parameters. A NOT NULL column must come
// with a default, as SQLite refuses to add one without it; rows already stored then read as that
// default.
bool ServiceStore::ensureColumn(
    const std::string& table, const std::string& column, const std::string& definition)
{
    // `table`, `column` and `definition` are fixed names of this file, never outside input.
    for (const auto& row : db_.executeQuery("PRAGMA table_info(" + table + ")"))
        if (text(row, 1) == column)
            return true;
    // A table that does not exist has no columns to find either, so it ends up here and the ALTER
    // fails. The table must therefore have been created earlier in createSchema().
    return db_.executeStatements("ALTER TABLE " + table + " ADD COLUMN " + column + " " + definition);
}

void ServiceStore::removeUnfinishedFiles()
{
    // An upload is written to "<name>.tmp-XXXXXX" and renamed when whole.
    std::error_code error;
    // The error codes cover opening a folder and testing or removing an entry, but stepping a
    // directory_iterator in a range-for can still throw, hence the try. A folder that cannot be
    // opened gives an iterator at its end, and its loop does not run.
    try {
        for (const auto& folder : std::filesystem::directory_iterator(folder_ + "/files", error)) {
            // Looks one level down: entries of /files that are not folders are passed over, and so
            // are folders deeper than its direct subfolders.
            if (!folder.is_directory(error))
                continue;
            for (const auto& file : std::filesystem::directory_iterator(folder.path(), error))
                if (file.path().filename().string().find(".tmp-") != std::string::npos)
                    std::filesystem::remove(file.path(), error);
        }
    } catch (const std::filesystem::filesystem_error&) {
        // A folder that cannot be listed keeps its leftovers; serving goes on.
    }
}

// The lock covers this one statement. Two calls in a row can have another thread's write between
// them, so a read that a write depends on belongs in one transaction() body.
std::vector<Row> ServiceStore::query(const std::string& sql, const SqliteArguments& arguments)
{
    std::lock_guard lock(mutex_);
    return db_.executeQuery(sql, arguments);
}

// All matching rows are fetched before the first is kept, so the SQL should select by a unique key
// or say LIMIT 1. Without an ORDER BY, which of several rows comes first is up to SQLite.
std::optional<Row> ServiceStore::queryOne(const std::string& sql, const SqliteArguments& arguments)
{
    auto rows = query(sql, arguments);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Holds the lock for the whole body, so no other thread's statement on this store can land inside
// the transaction. The body returns true to have its work kept and false when it failed. The
// methods below touch db_ directly in their bodies, the lock being held already.
bool ServiceStore::transaction(const std::function<bool()>& body)
{
    std::lock_guard lock(mutex_);
    try {
        return db_.inTransaction(body);
    } catch (...) {
        // An exception leaves the transaction open on the shared connection, and the next caller's
        // statements would join it. The rollback happens while the lock is still held, and then
        // the exception goes on to the caller.
        db_.executeStatements("ROLLBACK");
        throw;
    }
}

// Runs the statement without opening a transaction around it, which is what update() adds.
bool ServiceStore::execute(const std::string& sql, const SqliteArguments& arguments)
{
    std::lock_guard lock(mutex_);
    return db_.executeUpdate(sql, arguments);
}

bool ServiceStore::update(const std::string& sql, const SqliteArguments& arguments)
{
    return transaction([&] { return db_.executeUpdate(sql, arguments); });
}

// Returns the new row's id, or -1 when the statement fails. The last row id belongs to the
// connection and not to the statement, so it has to be read before the lock is given up; otherwise
// another thread's insert could replace it.
long long ServiceStore::insert(const std::string& sql, const SqliteArguments& arguments)
{
    long long id = -1;
    transaction([&] {
        if (!db_.executeUpdate(sql, arguments))
            return false;
        id = db_.lastInsertRowId();
        return true;
    });
    return id;
}

// Returns how many rows the statement changed, or -1 when it fails. A caller can thus tell
// "nothing matched" (0) from an error, for instance after an UPDATE whose WHERE tests that
// something is still free. Like the row id in insert(), the count belongs to the connection and is
// read under the lock.
int ServiceStore::updateCounting(const std::string& sql, const SqliteArguments& arguments)
{
    int changed = -1;
    transaction([&] {
        if (!db_.executeUpdate(sql, arguments))
            return false;
        changed = db_.changes();
        return true;
    });
    return changed;
}

// Cleans up and then adds, in one transaction. Tokens that ended longer ago than kEndedTokenKept
// go first, then the owner's surplus, then chat devices whose token no longer exists; that last
// delete has to follow the other two to catch the devices they orphan.
std::string ServiceStore::issueToken(const std::string& kind, long long subject)
{
    const std::string token = ServiceSecrets::randomHex(16);
    const double now = platform::WallClock::now();
    transaction([&] {
        db_.executeUpdate("DELETE FROM tokens WHERE expires_at < ?", {now - kEndedTokenKept});
        // An owner keeps its newest tokens of a kind: sign-ins in a loop cannot fill the disk.
        db_.executeUpdate(
            "DELETE FROM tokens WHERE kind = ? AND subject = ? AND token NOT IN (SELECT token FROM "
            "tokens WHERE kind = ? AND subject = ? ORDER BY expires_at DESC LIMIT ?)",
            {kind, subject, kind, subject, kLiveTokensPerOwner - 1});
        // A device whose token has merely ended stays here for as long as the token's row does,
        // because the test is whether the row exists and not whether it is still live.
        db_.executeUpdate("DELETE FROM chat_devices WHERE token NOT IN (SELECT token FROM tokens)");
        return db_.executeUpdate("INSERT INTO tokens(token, kind, subject, expires_at) VALUES(?, ?, ?, ?)",
            {token, kind, subject, now + tokenLifetime_});
    });
    return token;
}

// Gives the owner of a live token. The kind is part of the match, so a token issued for one use is
// not accepted for another. The test is strict: a token whose expires_at equals the present moment
// has ended.
std::optional<long long> ServiceStore::tokenSubject(const std::string& token, const std::string& kind)
{
    if (token.empty())
        return std::nullopt;
    auto row = queryOne("SELECT subject FROM tokens WHERE token = ? AND kind = ? AND expires_at > ?",
        {token, kind, platform::WallClock::now()});
    if (!row)
        return std::nullopt;
    return number(*row, 0);
}

// Ends a token by moving its expiry to now and keeps the row, which issueToken() clears away
// later. Because the liveness test is strict, the token stops working at once. MIN makes sure that
// the expiry can only move earlier. Returns the owner, or nothing when the token was not live or
// the update failed, so ending a token twice reports nothing the second time.
std::optional<long long> ServiceStore::endToken(const std::string& token, const std::string& kind)
{
    const auto subject = tokenSubject(token, kind);
    if (!subject
        || !update("UPDATE tokens SET expires_at = MIN(expires_at, ?) WHERE token = ? AND kind = ?",
            {platform::WallClock::now(), token, kind}))
        return std::nullopt;
    return subject;
}

// For a caller that holds a token without knowing its kind: returns kind and owner together, under
// the same liveness test as tokenSubject().
std::optional<std::pair<std::string, long long>> ServiceStore::tokenHolder(const std::string& token)
{
    if (token.empty())
        return std::nullopt;
    auto row = queryOne(
        "SELECT kind, subject FROM tokens WHERE token = ? AND expires_at > ?", {token, platform::WallClock::now()});
    if (!row)
        return std::nullopt;
    return std::make_pair(text(*row, 0), number(*row, 1));
}

// Answers for a token of any kind, so it shows that some sign-in is live but not what it allows.
bool ServiceStore::tokenLive(const std::string& token)
{
    return !token.empty()
        && queryOne("SELECT 1 FROM tokens WHERE token = ? AND expires_at > ?", {token, platform::WallClock::now()})
               .has_value();
}

namespace {

// Written into the build's resources by tools/voicegen and tools/docgen.
constexpr const char* kSeedVoiceResource = "service-welcome.spx";
constexpr const char* kSeedDocumentResource = "service-class-rules.pdf";

// A one-to-one message's frame as the chat hub stores it for its recipient.
std::string waitingChatFrame(
    long long from, const std::string& fromName, const std::string& kind, const std::string& content)
{
    // The sender's id is written as text, and the name appears both inside "from" and at the top
    // level. "usertype" is decided by the id: the seeded teacher 2001 gets "1" and every other
    // sender "3", the same values the seeded users have as their type. The group id is empty, as
    // the message goes from one user to another.
    return platform::Json{{"type", "message"}, {"from", {{"id", std::to_string(from)}, {"name", fromName}}},
        {"content", content}, {"msg_type", ""}, {"content_type", kind},
        {"usertype", from == 2001 ? "1" : "3"}, {"group_id", ""}, {"name", fromName}}
        .dump();
}

// One-to-one chat messages waiting at the chat hub, delivered at the recipient's
// next socket login (so once per data folder): the teacher's to the first
// parent, and three parents' to the teacher. Text, a picture and a voice file;
// files are paths under the file host, made full addresses on delivery.
bool seedChatMessages(SqliteDatabase& db, const std::string& files)
{
    // The picture is written before any row, and a failed write ends the seed, so no stored frame
    // points at a picture that is not there. Its path on disk matches the /files/... path inside
    // the frames below.
    const int top[3] = {120, 196, 110}, bottom[3] = {36, 140, 88};
    if (!platform::FileSystem::writeAtomically(
            files + "/pictures/chat-sports-day.png", seedPicture(240, 160, top, bottom), 0644))
        return false;
    struct Pending {
        long long to, from;
        const char* fromName;
        const char* kind;
        const char* content;
    };
    const Pending pending[] = {
        {3001, 2001, "王老师", "txt", "李小明家长您好,明天的运动会请给孩子带上运动鞋。"},
        {3001, 2001, "王老师", "picture", "/files/pictures/chat-sports-day.png"},
        {3001, 2001, "王老师", "audio", "3,/files/voice/welcome.spx"},
        {2001, 3001, "李小明家长", "txt", "王老师好,小明今天的作业已经完成了。"},
        {2001, 3001, "李小明家长", "picture", "/files/pictures/chat-sports-day.png"},
        {2001, 3002, "张小红家长", "audio", "4,/files/voice/welcome.spx"},
        {2001, 3003, "陈家长", "txt", "王老师,陈小丽明天请假一天。"},
    };
    // These rows leave `delivered` at its default of 0, which marks them as still waiting.
    bool ok = true;
    for (const auto& p : pending)
        ok = ok
            && db.executeUpdate("INSERT INTO chat_messages(recipient_id, frame) VALUES(?, ?)",
                {p.to, waitingChatFrame(p.from, p.fromName, p.kind, p.content)});
    return ok;
}

// A text notice the school pushed to the second parent (张小红家长, who has no
// chat messages waiting): it arrives over the chat socket at the parent's next
// login, once per data folder, as a banner that opens the notice's page.
bool seedPushedNotice(SqliteDatabase& db, double now)
{
    const platform::Json notice{{"type", "1001"}, {"title", "运动会通知"},
        {"content", "本周五上午九点在学校操场举行秋季运动会,请家长为孩子准备好运动服和运动鞋,"
                    "八点半前到校。欢迎家长到场为孩子加油!"},
        {"push_time", stamp(now - 3600, "%Y-%m-%d %H:%M")}};
    return db.executeUpdate("INSERT INTO chat_messages(recipient_id, frame) VALUES(3002, ?)", {notice.dump()});
}

// Voice homework of the teacher: one to the three children of class 101 with a
// photo, the seeded voice file and two comments, and one text to class 102.
bool seedVoiceHomework(SqliteDatabase& db, const std::string& files, double now)
{
    const int top[3] = {250, 214, 120}, bottom[3] = {236, 128, 70};
    if (!platform::FileSystem::writeAtomically(
            files + "/pictures/homework-boat.png", seedPicture(240, 180, top, bottom), 0644))
        return false;
    // receiver_ids lists children while voice_homework_receivers, filled next, lists their
    // parents, so the two differ. Homework 1 goes to children 4001 to 4003, whose parents are 3001
    // to 3003. Homework 2 goes to child 4004, also of parent 3003, who thus appears in both.
    bool ok = db.executeUpdate(
        "INSERT INTO voice_homework(id, sender_id, content, picture, voice, record_time, receiver_names, "
        "class_ids, receiver_ids, sent_at) VALUES(1, 2001, ?, '/files/pictures/homework-boat.png', "
        "'/files/voice/welcome.spx', '3.00s', '李小明,张小红,陈小刚', '101', '4001,4002,4003', ?), "
        "(2, 2001, ?, '', '', '0.00s', '陈小丽', '102', '4004', ?)",
        {"请听录音,跟读课文《小小的船》三遍,家长签字。", stamp(now - 7200, "%Y-%m-%d %H:%M:%S"),
            "数学口算练习第5页,明天交。", stamp(now - 3600, "%Y-%m-%d %H:%M:%S")});
    ok = ok
        && db.executeUpdate(
            "INSERT INTO voice_homework_receivers VALUES(1, 3001), (1, 3002), (1, 3003), (2, 3003)");
    ok = ok
        && db.executeUpdate(
            "INSERT INTO voice_homework_replies(homework_id, user_id, content, sent_at) VALUES"
            "(1, 3001, '收到,已经跟读了三遍。', ?), (1, 2001, '读得很好,继续加油!', ?)",
            {stamp(now - 5400, "%Y-%m-%d %H:%M:%S"), stamp(now - 1800, "%Y-%m-%d %H:%M:%S")});
    return ok;
}

// The class discussion of class 101: a teacher's post with a picture, a
// parent's post with emoticon codes and comments, and a forward of the first.
bool seedDiscussion(SqliteDatabase& db, const std::string& files, double now)
{
    const int top[3] = {168, 214, 250}, bottom[3] = {90, 150, 220};
    if (!platform::FileSystem::writeAtomically(
            files + "/discuss/seed-kite.png", seedPicture(240, 180, top, bottom), 0644))
        return false;
    // Turns "this many seconds ago" into a stamp, so the order of events can be read off the
    // numbers: the post at 10800, comments on it at 9000 and 8000, and its forward at 3600.
    const auto at = [now](double ago) { return stamp(now - ago, "%Y-%m-%d %H:%M:%S"); };
    // The ids are fixed because other rows refer to them: post 3 is the forward and carries 1, the
    // first post, as its o_id. A forward leaves two traces, and the comments below hold the second
    // one, with the same text and time and forward set to 1.
    bool ok = db.executeUpdate(
        "INSERT INTO discuss_posts(id, class_id, user_id, content, picture, o_id, origin, sent_at) VALUES"
        "(1, 101, 2001, ?, '/files/discuss/seed-kite.png', 0, 'I01', ?),"
        "(2, 101, 3001, ?, '', 0, 'a03', ?), (3, 101, 3002, ?, '', 1, 'I01', ?)",
        {"周六的风筝节,请家长带孩子九点到操场集合。", at(10800), "孩子们都很期待[微笑][鼓掌]", at(7200),
            "转给家里人看看[鼓掌]", at(3600)});
    ok = ok
        && db.executeUpdate("INSERT INTO discuss_comments(post_id, user_id, content, forward, sent_at) VALUES"
                            "(1, 3001, '收到,一定准时到。', 0, ?), (1, 3003, '需要自带风筝吗?', 0, ?),"
                            "(1, 3002, '转给家里人看看[鼓掌]', 1, ?), (2, 2001, '大家一起玩[微笑]', 0, ?)",
            {at(9000), at(8000), at(3600), at(1800)});
    return ok;
}

// The timetables of both classes: six periods a school day (four in the morning),
// the same six as template, and subjects from Monday to Friday.
bool seedTimetables(SqliteDatabase& db)
{
    struct Slot {
        int tag;
        const char* start;
        const char* end;
    };
    const Slot slots[] = {{1, "08:00", "08:40"}, {1, "08:50", "09:30"}, {1, "09:50", "10:30"},
        {1, "10:40", "11:20"}, {2, "14:00", "14:40"}, {2, "14:50", "15:30"}};
    const char* const subjects101[5][6] = {{"语文", "数学", "英语", "体育", "音乐", "班会"},
        {"数学", "语文", "科学", "美术", "体育", "阅读"}, {"语文", "英语", "数学", "道德与法治", "书法", "体育"},
        {"数学", "语文", "音乐", "科学", "美术", "阅读"}, {"英语", "数学", "语文", "体育", "劳动", "综合实践"}};
    const char* const subjects102[6] = {"数学", "语文", "英语", "科学", "体育", "美术"};
    bool ok = true;
    // Each of the six positions gives one template row and five period rows for a class, 36 rows a
    // class in all. Days run from 1 to 5, and since 0 is Sunday these are Monday to Friday; row
    // day - 1 of subjects101 therefore starts with Monday.
    for (long long classId : {101LL, 102LL}) {
        for (int position = 0; position < 6; ++position) {
            const Slot& slot = slots[position];
            ok = ok
                && db.executeUpdate("INSERT INTO timetable_templates VALUES(?, ?, ?, ?, ?)",
                    {classId, position, slot.tag, slot.start, slot.end});
            // Class 102 has a single list that shifts by one place a day, so no two school days
            // are alike. On Monday position 0 takes index 1 and position 5 wraps round to index 0.
            for (int day = 1; day <= 5; ++day)
                ok = ok
                    && db.executeUpdate("INSERT INTO timetable_periods VALUES(?, ?, ?, ?, ?, ?, ?)",
                        {classId, day, position, slot.tag, slot.start, slot.end,
                            classId == 101 ? subjects101[day - 1][position] : subjects102[(position + day) % 6]});
        }
    }
    return ok;
}

// The news server's topics (the offers topic unlisted) and their articles: 30 in
// "新闻资讯", so that its list has a second page, two in every other topic, and
// the offers with their pictures.
bool seedNewsContent(SqliteDatabase& db, const std::string& files, double now)
{
    const int newsTop[3] = {96, 170, 230}, newsBottom[3] = {250, 250, 250};
    const int offerTop[3] = {250, 190, 60}, offerBottom[3] = {230, 90, 60};
    // The pictures go under /files/pictures, while the article rows below store just the bare file
    // name. If a write fails, `ok` is false from the start and no row is inserted.
    bool ok = platform::FileSystem::writeAtomically(
                  files + "/pictures/news-reading.png", seedPicture(150, 100, newsTop, newsBottom), 0644)
        && platform::FileSystem::writeAtomically(
            files + "/pictures/offer-reading.png", seedPicture(100, 100, offerTop, offerBottom), 0644)
        && platform::FileSystem::writeAtomically(
            files + "/pictures/offer-gift.png", seedPicture(100, 100, newsTop, offerBottom), 0644);
    const std::pair<long long, const char*> topics[]
        = {{1002921, "数学"}, {1002922, "语文"}, {1002923, "英语"}, {1002925, "教师风采"},
            {1002926, "专家栏目"}, {1002927, "教育百科"}, {1002937, "孕期早教"}, {1002938, "小学教育"},
            {1002941, "初中教育"}, {1002942, "高中教育"}, {1002945, "新闻资讯"}, {1002946, "每日推荐"}};
    // Raised before each insert, so the first article gets 20001. With 24 articles from the topic
    // loop, 1 lead story, 27 bulletins and 2 offers, the last one is 20054.
    long long id = 20000;
    auto article = [&](long long topic, const std::string& title, double age, const std::string& content,
                       const char* picture) {
        return db.executeUpdate("INSERT INTO news_articles VALUES(?, ?, ?, ?, ?, ?)",
            {++id, topic, title, stamp(now - age, "%Y-%m-%d %H:%M"), content, std::string(picture)});
    };
    for (const auto& [topic, title] : topics) {
        ok = ok
            && db.executeUpdate("INSERT INTO news_topics VALUES(?, ?, ?, 1)",
                {topic, std::string(title), std::string(title) + "栏目的最新文章"});
        ok = ok
            && article(topic, std::string(title) + ":新学期学习计划这样做", 3600,
                "开学第一周,帮孩子把作息调整过来。\n每天固定时间完成作业,家长签字。", "")
            && article(
                topic, std::string(title) + ":家长开放日回顾", 90000, "感谢各位家长参加开放日活动。", "");
    }
    ok = ok
        && article(1002945, "全市中小学开展读书月活动", 600,
            "本月起,全市中小学开展读书月活动。&nbsp;&nbsp;每个班级建立图书角,\n"
            "学生每天阅读半小时,周末和家长一起分享读书心得。\n学校将评选书香班级和阅读之星。",
            "news-reading.png");
    // The bulletins are two hours apart, from 2 to 54 hours old. With the two articles of the
    // topic loop and the lead story they make up the 30 of this topic.
    for (int n = 1; n <= 27; ++n)
        ok = ok
            && article(1002945, "教育简讯第" + std::to_string(n) + "期", 7200.0 * n,
                "本期简讯汇总了本周的教育新闻。", "");
    ok = ok && db.executeUpdate("INSERT INTO news_topics VALUES(1114240, '优惠公告', '服务的优惠和公告', 0)");
    ok = ok
        && article(
            1114240, "暑期阅读营八折优惠", 1800, "报名暑期阅读营享八折优惠,名额有限。", "offer-reading.png")
        && article(
            1114240, "亲子阅读节会员礼包", 86400, "参加亲子阅读节即可领取会员礼包。", "offer-gift.png");
    return ok;
}

} // namespace

// Goes through ChatMailbox and not straight into the table as the seed does, so the message is
// handled like any other the mailbox stores. True means the outcome was exactly Stored; every
// other outcome counts as false.
bool ServiceStore::addWaitingChatText(
    long long to, long long from, const std::string& fromName, const std::string& text)
{
    return ChatMailbox(*this).store(waitingChatFrame(from, fromName, "txt", text), {to})
        == ChatMailbox::Stored::Stored;
}

// Writes the files first, outside the lock and the transaction, then all rows in one transaction.
// After a failed attempt the next start runs the seed again if no school was stored, and the files
// are simply written over. The rows refer to each other by fixed ids, so users, children, classes
// and events have to keep the numbers given here.
bool ServiceStore::seed()
{
    const std::string files = folder_ + "/files";
    const int posterTop[3] = {47, 139, 224}, posterBottom[3] = {0, 196, 184};
    platform::FileSystem::writeAtomically(
        files + "/pictures/poster-reading.png", seedPicture(320, 186, posterTop, posterBottom), 0644);
    const int entranceTop[3] = {242, 168, 29}, entranceBottom[3] = {229, 83, 61};
    platform::FileSystem::writeAtomically(
        files + "/pictures/act-entrance.png", seedPicture(320, 80, entranceTop, entranceBottom), 0644);
    // The class's sports-day photo: sky over the sports field.
    const int sportsTop[3] = {120, 180, 235}, sportsBottom[3] = {70, 160, 80};
    platform::FileSystem::writeAtomically(
        files + "/pictures/class-101-sports.png", seedPicture(304, 204, sportsTop, sportsBottom), 0644);
    // The class albums' other photos: the long jump, and the spring outing's trees.
    const int jumpTop[3] = {250, 214, 150}, jumpBottom[3] = {205, 120, 70};
    const int springTop[3] = {200, 230, 250}, springBottom[3] = {40, 130, 60};
    platform::FileSystem::writeAtomically(
        files + "/pictures/class-101-jump.png", seedPicture(240, 180, jumpTop, jumpBottom), 0644);
    platform::FileSystem::writeAtomically(
        files + "/pictures/class-101-spring.png", seedPicture(180, 240, springTop, springBottom), 0644);
    const int avatarTop[3] = {160, 214, 208}, avatarBottom[3] = {0, 150, 140};
    platform::FileSystem::writeAtomically(
        files + "/avatars/default.png", seedPicture(120, 120, avatarTop, avatarBottom), 0644);
    platform::FileSystem::writeAtomically(files + "/downloads/reading-list.txt",
        "一年级暑期阅读书目\n1. 小猪唏哩呼噜\n2. 没头脑和不高兴\n", 0644);
    platform::FileSystem::writeAtomically(
        files + "/downloads/times-table.txt", "九九乘法表\n1×1=1\n1×2=2 2×2=4\n", 0644);
    // The voice message, a real Ogg Speex file written at build time by the
    // client's own writer (tools/voicegen), and the class document, a page in
    // Chinese with its font embedded (tools/docgen); without them the message
    // and the net disk's file have no file.
    const struct {
        const char* resource;
        const char* path;
        const char* what;
    } built[] = {{kSeedVoiceResource, "/voice/welcome.spx", "the seeded voice message"},
        {kSeedDocumentResource, "/downloads/class-rules.pdf", "the net disk's class document"}};
    // A missing resource is reported on stderr and does not stop the seed. The rows naming the
    // voice file are inserted either way, so they may then point at a path with no file.
    for (const auto& file : built) {
        if (const auto bytes = platform::FileSystem::readFile(platform::AppPaths::bundleResource(file.resource)))
            platform::FileSystem::writeAtomically(files + file.path, *bytes, 0644);
        else
            std::fprintf(stderr, "homeschool-service: the build's resources lack %s; %s has no file\n",
                file.resource, file.what);
    }

    // Hashed once, before the lock is taken, and shared by the four seeded users.
    const std::string password = ServiceSecrets::hashPassword("E1DB6F0379E148A24BE84916D1457BD0"); // "123456"
    const double now = platform::WallClock::now();
    std::lock_guard lock(mutex_);
    return db_.inTransaction([&] {
        bool ok = db_.executeUpdate("INSERT INTO schools VALUES(1, '阳光实验小学', '杭州')");
        ok = ok && db_.executeUpdate("INSERT INTO classes VALUES(101, 1, '一(1)班', '一年级')");
        ok = ok && db_.executeUpdate("INSERT INTO classes VALUES(102, 1, '二(2)班', '二年级')");
        struct Person {
            long long id;
            const char* login;
            const char* name;
            int type;
            const char* tel;
            const char* sex;
            long long classId;
        };
        const Person people[] = {
            {2001, "teacher01", "王老师", 1, "13900000001", "女", 101},
            {3001, "parent01", "李小明家长", 3, "13900000011", "女", 101},
            {3002, "parent02", "张小红家长", 3, "13900000012", "男", 101},
            {3003, "parent03", "陈家长", 3, "13900000013", "女", 101},
        };
        for (const auto& p : people) {
            ok = ok
                && db_.executeUpdate("INSERT INTO users VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {p.id, p.login, p.name, p.type, p.tel, p.sex, p.classId, password, p.name});
            // Every service account has an internet account of its phone number, bound to it;
            // the user centre's types are 1 (teacher) and 2 (parent).
            ok = ok
                && db_.executeUpdate(
                    "INSERT INTO net_accounts(phone, login_pass, nickname, user_type, picture) "
                    "VALUES(?, ?, ?, ?, '/files/avatars/default.png')",
                    {p.tel, secrets_.seal("E1DB6F0379E148A24BE84916D1457BD0"), p.name, p.type == 1 ? 1 : 2});
            // lastInsertRowId() must still be that of the net account added just above; an insert
            // placed between the two would bind the user to the wrong account. `current` is 1, so
            // the one binding of each account is the chosen one.
            ok = ok
                && db_.executeUpdate("INSERT INTO bindings(net_id, user_id, service_password, current) VALUES(?, ?, ?, 1)",
                    {db_.lastInsertRowId(), p.id, secrets_.seal("123456")});
        }
        ok = ok && db_.executeUpdate("INSERT INTO teaching VALUES(2001, 101), (2001, 102)");
        ok = ok
            && db_.executeUpdate("INSERT INTO children(id, parent_id, name, class_id) VALUES"
                                 "(4001, 3001, '李小明', 101), (4002, 3002, '张小红', 101),"
                                 "(4003, 3003, '陈小刚', 101), (4004, 3003, '陈小丽', 102)");
        // A few messages of every category; the newest of each unread.
        struct Seeded {
            int category;
            long long from, to, student;
            const char* content;
            int read;
        };
        const Seeded messages[] = {
            {3, 2001, 3001, 4001, "通知:本周五下午开家长会,请准时参加。", 0},
            {3, 2001, 3002, 4002, "通知:本周五下午开家长会,请准时参加。", 0},
            {3, 2001, 3003, 4003, "通知:本周五下午开家长会,请准时参加。", 1},
            {6, 2001, 3001, 4001, "今天的作业:语文第12课生字抄写两遍。", 0},
            {6, 2001, 3003, 4003, "今天的作业:语文第12课生字抄写两遍。", 0},
            {6, 2001, 3003, 4004, "今天的作业:数学练习册第8页。", 0},
            {5, 2001, 3001, 4001, "期中考试:语文95 数学98", 0},
            {4, 2001, 3002, 4002, "小红本周上课积极发言,值得表扬。", 0},
            {2, 3001, 2001, 4001, "王老师,小明明天请假一天。", 0},
            {8, 2001, 3001, 4001, "收到,祝小明早日康复。", 1},
            {7, 2001, 3003, 4004, "平安短信:陈小丽已于7:50到校。", 0},
            {1, 2001, 2001, 0, "办公:周三下午教研活动在三楼会议室。", 0},
        };
        // Starts at 12, the number of messages, and falls by one for each, so the first in the
        // list is dated 12 minutes back and the last one minute back. The list therefore reads
        // from oldest to newest, and adding a line keeps that true.
        int minutes = static_cast<int>(std::size(messages));
        for (const auto& m : messages) {
            const double when = now - 60.0 * minutes--;
            ok = ok
                && db_.executeUpdate(
                    "INSERT INTO messages(category, sender_id, recipient_id, content, sent_at, month, "
                    "student_id, read) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                    {m.category, m.from, m.to, m.content, stamp(when, "%Y-%m-%d %H:%M:%S"),
                        stamp(when, "%Y%m"), m.student, m.read});
        }
        ok = ok
            && db_.executeUpdate("INSERT INTO help_questions(type, question, answer) VALUES"
                                 "(0, '收不到短信怎么办?', '请确认手机号码正确并已开通家校服务。'),"
                                 "(0, '如何修改密码?', '在\"我\"页面的设置中选择修改密码。'),"
                                 "(1, '如何给老师点赞?', '在微校园的点赞页面选择老师后点赞,每天一次。')");
        // The unique index allows one like for a parent, a teacher and a day, and these three rows
        // come from three different parents, so they cannot collide.
        ok = ok
            && db_.executeUpdate("INSERT INTO praises(parent_id, teacher_id, day) VALUES(3002, 2001, ?)",
                {stamp(now - 86400, "%Y-%m-%d")});
        // The family numbers of two parents, and likes of the teacher: parent03's today,
        // parent01's forty days ago (parent01 may like today).
        ok = ok
            && db_.executeUpdate("INSERT INTO family_numbers VALUES(3001, 1, '爸爸', '13900000021'),"
                                 "(3001, 2, '奶奶', '13900000022'), (3003, 1, '妈妈', '13900000023')");
        ok = ok
            && db_.executeUpdate("INSERT INTO praises(parent_id, teacher_id, day) VALUES(3003, 2001, ?),"
                                 "(3001, 2001, ?)",
                {stamp(now, "%Y-%m-%d"), stamp(now - 86400 * 40, "%Y-%m-%d")});
        ok = ok
            && db_.executeUpdate(
                "INSERT INTO chat_groups VALUES(501, 101, '一(1)班家长群'), (502, 102, '二(2)班家长群'),"
                "(503, 101, '一(1)班家委会')");
        ok = ok && seedChatMessages(db_, files) && seedPushedNotice(db_, now);
        ok = ok && seedVoiceHomework(db_, files, now);
        ok = ok && seedDiscussion(db_, files, now);
        ok = ok
            && db_.executeUpdate(
                "INSERT INTO activities VALUES(1, '亲子阅读节', '/files/pictures/poster-reading.png', 3, "
                "'101,1,2')");
        ok = ok
            && db_.executeUpdate(
                "INSERT INTO prizes(activity_id, name) VALUES(1, '2元星桥礼券'), (1, '5元星桥礼券'), "
                "(1, '10元星桥礼券')");
        ok = ok && seedActivityContent(db_, now);
        ok = ok && seedTicketContent(db_, now);
        ok = ok && seedNewsContent(db_, files, now);
        // Partner applications (504 and 543 are the learning-resources tab's) and
        // the services the demo phone numbers subscribe to.
        const char* apps[][2]
            = {{"504", "同步课堂"}, {"543", "名师辅导"}, {"601", "亲子阅读"}, {"602", "口算练习"},
                {"603", "英语听说"}, {"604", "成长档案"}, {"605", "安全教育"}, {"606", "科学实验"},
                {"607", "国学经典"}, {"608", "体育打卡"}, {"609", "美术课堂"}, {"610", "音乐欣赏"}};
        // The first entry serves twice: as the numeric id and, behind "FN", as the text of
        // boss_code, so 504 is stored with "FN504".
        for (const auto& app : apps)
            ok = ok
                && db_.executeUpdate(
                    "INSERT INTO apps VALUES(?, ?, '/files/avatars/default.png', 2, '5元/月', ?)",
                    {std::atoll(app[0]), app[1], std::string("FN") + app[0]});
        // The free data package of the offers list's banner (no application of the market).
        ok = ok
            && db_.executeUpdate("INSERT INTO apps VALUES(700, '免费流量包', '/files/avatars/default.png', "
                                 "9, '免费', 'FN700')");
        ok = ok
            && db_.executeUpdate(
                "INSERT INTO app_apis(app_id, name, description, api_type, is_default) VALUES"
                "(504, 'userinfo', '获取您的昵称和头像', 1, 1), (504, 'classinfo', '获取您的班级信息', 1, 0),"
                "(543, 'userinfo', '获取您的昵称和头像', 1, 1)");
        // parent01 has opened "全课通" (543); "成长帮手" (504) still asks for the binding.
        ok = ok
            && db_.executeUpdate(
                "INSERT INTO app_grants SELECT id, 543, 'qkt3001open', '1' FROM net_accounts "
                "WHERE phone = '13900000011'");
        ok = ok
            && db_.executeUpdate("INSERT INTO subscriptions VALUES('13900000011', 504), ('13900000011', 601),"
                                 "('13900000001', 543)");
        ok = ok && seedTimetables(db_);
        // These members add their own content inside this transaction and with the lock held. A
        // false from one skips those after it and becomes the result of the whole seed.
        return ok && seedCommunity() && seedResources() && seedSchoolNews();
    });
}

// The seed's pictures for the seeds of the other store files.
std::string ServiceStore::seedPictureFile(int width, int height, const int top[3], const int bottom[3])
{
    // seedPicture() is in this file's unnamed namespace and cannot be called from elsewhere, so
    // this passes it on. What comes back is the PNG's bytes; storing them is left to the caller.
    return seedPicture(width, height, top, bottom);
}

} // namespace hs::service
