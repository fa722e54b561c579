#pragma once
// One post of the second-generation class discussion. Times lose the trailing
// ".0" of the server's timestamps; the count text "转发(f) 评论(c)" follows the
// two counts once both are known. The HTML texts and display caches are filled
// by the screens.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace hs {

class TalkInfo {
public:
    static constexpr const char* kCountFormat = "转发(%@) 评论(%@)";

    std::string m_strClazzName;
    std::string m_strId; // the list's paging cursor
    std::string m_strImageUrl;
    std::string m_strMessage; // with emoticon codes
    std::string m_strHtmlMessage;
    std::string m_strO_clazzName;
    std::string m_strO_commentCount;
    std::string m_strO_forwardCount;
    std::string m_strO_id;
    std::string m_strO_imageUrl;
    std::string m_strO_message;
    std::string m_strO_htmlMessage;
    std::string m_strO_org;
    std::string m_strO_userId;
    std::string m_strO_userImage;
    std::string m_strO_userName;
    std::string m_strOrg;
    std::string m_strUserName;
    std::string m_strUserId;
    std::string m_strUserImage;
    // Display caches: the measured heights of the texts, 0 until the list fills them.
    double m_contentHeight = 0;
    double m_oContentHeight = 0;

    // Nothing while the reply did not hold the count.
    const std::optional<std::string>& commentCount() const { return commentCount_; }
    const std::optional<std::string>& forwardCount() const { return forwardCount_; }
    // Each rebuilds the count text when the value changes.
    void setCommentCount(std::optional<std::string> count);
    void setForwardCount(std::optional<std::string> count);
    const std::string& countText() const { return countText_; }
    void refreshCountText();

    const std::string& time() const { return time_; }
    const std::string& o_time() const { return oTime_; }
    void setTime(const std::string& time);
    void setO_time(const std::string& time);

    bool isForward() const { return !m_strO_id.empty() && m_strO_id != "0"; }

    static TalkInfo fromDict(const platform::Json& dict);

private:
    std::optional<std::string> commentCount_;
    std::optional<std::string> forwardCount_;
    std::string countText_;
    std::string time_;
    std::string oTime_;
};

} // namespace hs
