/*
 * Builds the message rows that the chat benchmarks store or queue in the outbox, alike in all but
 * time, contact, group, direction and text.
 */
#pragma once
// A stored text message of the chat benchmarks.
#include "clients/chat/ChatDetailInfo.h"

#include <string>

inline hs::ChatDetailInfo chatBenchRow(long long stamp, const std::string& contact, const std::string& group,
    bool received, const std::string& content = "明天上午九点在学校礼堂召开全体家长会，请准时参加。")
{
    hs::ChatDetailInfo info;
    info.action = received ? hs::ChatDetailInfo::kReceive : hs::ChatDetailInfo::kSend;
    info.contact_id = contact;
    info.contact_name = "家长 " + contact;
    info.group_id = group;
    info.session_name = contact;
    // Callers counting in seconds multiply by 1000 first: second 1700000040 is kept as the text
    // "1700000040000".
    info.timestamp = std::to_string(stamp); // milliseconds
    info.content = content;
    info.msg_type = "0";
    info.content_type = "txt";
    info.usertype = "1";
    info.type = "message";
    return info;
}
