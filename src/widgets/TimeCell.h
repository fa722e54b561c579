#pragma once
// The time row above each message of an interaction-room chat: the server's
// time shown as hours and minutes in one label filling the 30-point row.
#include "platform/foundation/JsonFwd.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace hs {

class TimeCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "timeCell";
    static constexpr double kRowHeight = 30;

    explicit TimeCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    // Null shows "null"; "yyyy-MM-dd HH:mm:ss" shows "HH:mm"; anything else nothing.
    void configCell(const platform::Json& time);

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::Label> timeLabel_;
};

} // namespace hs
