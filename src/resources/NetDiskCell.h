#pragma once
// A net-disk file row: the file's title, date and size, with a download button
// that hands the row's file name and address to its delegate. The net-disk
// list lays out rows of its own; this cell serves screens that want the
// delegate form.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class NetDiskCellDelegate {
public:
    virtual ~NetDiskCellDelegate() = default;
    // The download button of a row: fetch `url` as `resourceName`.
    virtual void downLoad(const std::string& /*resourceName*/, const std::string& /*url*/) { }
};

class NetDiskCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NetDiskCell";
    static constexpr const char* kDownloadTitle = "下载";
    static constexpr double kHeight = 60;

    NetDiskCell();
    ~NetDiskCell() override;

    std::string url;
    std::string resourceName;
    std::shared_ptr<platform::Label> studyResourceTitle;
    std::shared_ptr<platform::Label> date;
    std::shared_ptr<platform::Label> size;
    // Not owned: a row must not keep its screen alive.
    std::weak_ptr<NetDiskCellDelegate> delegate;

    // The download button's action.
    void download();

    const std::shared_ptr<platform::Button>& downloadButton() const { return downloadButton_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::Button> downloadButton_;
};

} // namespace hs
