#pragma once
// The comments of one photo on a page of their own ("评论列表"), with the
// input bar to add one; its opener sets the photo's id.
#include "classspace/PhotoCommentsBase.h"

#include <string>

namespace hs {

class PhotoCommentListViewController : public PhotoCommentsBase {
public:
    static constexpr const char* kTitle = "评论列表";

    PhotoCommentListViewController();
    ~PhotoCommentListViewController() override;

    void setPid(const std::string& pid) { pid_ = pid; }
    const std::string& pid() const { return pid_; }

    void viewDidLoad() override;

protected:
    int photoId() const override;

private:
    std::string pid_;
};

} // namespace hs
