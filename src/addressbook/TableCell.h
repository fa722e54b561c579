#pragma once
// A period row of the timetable: its number within its half of the day, the
// time ("08:00 - 08:40") and the subject; the line above marks a section's first row.
// A subject wider than its column wraps, and the row grows to hold all its lines.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Label;
} // namespace platform

namespace hs {

class TableCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellReuseID";
    static constexpr double kRowHeight = 44;

    TableCell();
    ~TableCell() override;

    void show(int number, const std::string& time, const std::string& subject, bool first);
    // The row's height for a subject: 44, or what its wrapped lines need.
    static double heightForSubject(const std::string& subject);
    void layoutSubviews() override;

    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Label>& subject() const { return subject_; }
    const std::shared_ptr<platform::Label>& subjec_no() const { return number_; }
    const platform::View::Ptr& topLine() const { return topLine_; }

private:
    std::shared_ptr<platform::Label> time_;
    std::shared_ptr<platform::Label> subject_;
    std::shared_ptr<platform::Label> number_;
    platform::View::Ptr topLine_;
    platform::View::Ptr bottomLine_;
};

} // namespace hs
