#pragma once
// The session's shared volatile values: unread counters (decimal texts), partner
// badges, the avatar, the community token and the message boxes' guards. Only
// the selected skin row is persisted. Main thread only.
#include <any>
#include <string>
#include <vector>

namespace hs {

class Global {
public:
    static constexpr const char* kSelectedRowKey = "selectIndexPathRow";

    static Global& shareInstance();

    // Reads the persisted skin row and clears the avatar.
    void loadData();

    long long mySelectedIndexPathrow() const { return mySelectedIndexPathrow_; }
    // Keeps the row in memory and, as a number, in the user-defaults store (made durable).
    void setMySelectedIndexPathrow(long long row);

    std::string homemsg_count;
    std::string homework_count;
    std::string jobmsg_count;
    std::string notice_count;
    std::string remark_count;
    std::string safemsg_count;
    std::string score_count;
    std::string voice_homework_count;
    std::string contact_teacher_count;

    std::string homemsg_count1;
    std::string homework_count1;
    std::string jobmsg_count1;
    std::string notice_count1;
    std::string remark_count1;
    std::string safemsg_count1;
    std::string score_count1;
    std::string voice_homework_count1;
    std::string contact_teacher_count1;

    std::string checkcheckId;
    std::string checkcheckIdone;
    std::string checkcheckIdonedone;
    std::vector<std::string> checkIdArray;
    // The login name the three guards and the id list belong to: under another
    // one they are emptied before use (MessageUnreadCounts).
    std::string countedFor;

    long long tongzhicount = 0;
    long long tongzhicount2 = 0;
    bool is_check_gonggao = false;
    bool is_check_autoLogin = false;

    long long czbs_count = 0;
    long long tgjy_count = 0;
    long long qkt_count = 0;
    long long efd_count = 0;

    std::any userHeadImage; // the avatar image, empty when none
    std::string userHeadImageStr;
    std::string myPhotoString;
    // The community client's token (kept in CommunityAccessToken, its one place),
    // "" before the first community sign-in.
    std::string communityToken() const;
    void setCommunityToken(const std::string& token);

    // Holds again what a fresh instance holds, as a new process with an empty
    // user-defaults store would (tests: every case starts as a new process).
    void startAfresh();

    // A fresh instance holds what a new process starts with (call loadData()).
    Global() = default;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

private:
    long long mySelectedIndexPathrow_ = 0;
};

} // namespace hs
