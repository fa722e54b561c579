#pragma once
// A work's detail without a vote, under the title its opener gives
// ("作品详情" unless set).
#include "activity/ZuoPingDetailBase.h"

namespace hs {

class ZuoPingDetailVC : public ZuoPingDetailBase {
public:
    static constexpr const char* kDefaultTitle = "作品详情";

    explicit ZuoPingDetailVC(WorkInfo_sq info);

    void setMyTitle(std::string title) { myTitle_ = std::move(title); }
    const std::string& myTitle() const { return myTitle_; }

protected:
    std::string screenTitle() const override { return myTitle_; }

private:
    std::string myTitle_ = kDefaultTitle;
};

} // namespace hs
