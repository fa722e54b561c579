#pragma once
// A period row of the template editor: the morning/afternoon button, the start
// and end times (each a button that opens the time picker) and the delete
// button. Its buttons tell the delegate with the cell; `index` is the period's
// position in the editor's list.
#include "clients/addressbook/TableLessonMsg.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Button;
class TextField;
} // namespace platform

namespace hs {

class QLNMoBanBianJiTableViewCell;

class QLNMoBanBianJiTableViewCellDelegate {
public:
    virtual ~QLNMoBanBianJiTableViewCellDelegate() = default;
    virtual void cancleBtn(QLNMoBanBianJiTableViewCell& cell) = 0;
    virtual void timeBtn(QLNMoBanBianJiTableViewCell& cell) = 0;
    virtual void startTimeBtn(QLNMoBanBianJiTableViewCell& cell) = 0;
    virtual void endTimeBtn(QLNMoBanBianJiTableViewCell& cell) = 0;
};

class QLNMoBanBianJiTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QLNMoBanBianJiCell";
    static constexpr double kRowHeight = 45;
    static constexpr const char* kMorningText = "上午";
    static constexpr const char* kAfternoonText = "下午";
    static constexpr const char* kNoTimeText = "--:--";

    explicit QLNMoBanBianJiTableViewCell(const std::string& reuseIdentifier = kReuseIdentifier);
    ~QLNMoBanBianJiTableViewCell() override;

    // Shows the period at `row`: its half of the day ("上午" for "1", absent or
    // empty; any other tag leaves the text), its times ("--:--" while unset).
    virtual void setPeriod(const TableLessonMsg& period, int row);
    void setPeriodHalf(const std::string& tag);
    void setDelegate(std::weak_ptr<QLNMoBanBianJiTableViewCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<platform::Button>& timeBtn() const { return timeBtn_; }
    const std::shared_ptr<platform::Button>& startBtn() const { return startBtn_; }
    const std::shared_ptr<platform::Button>& endBtn() const { return endBtn_; }
    const std::shared_ptr<platform::Button>& deleteBtn() const { return deleteBtn_; }
    // Typed times of the row's first layout: kept hidden, as nothing reads them
    // (the times are picked with the time picker).
    const std::shared_ptr<platform::TextField>& beginTime() const { return beginTime_; }
    const std::shared_ptr<platform::TextField>& endTime() const { return endTime_; }
    int index = -1;

protected:
    // A text field of the layout that the editor never reads: hidden, so
    // nothing can be typed into it and lost.
    std::shared_ptr<platform::TextField> unusedLayoutField();
    // Lays the four controls out from `x` on, `timeWidth` points per time.
    void placeControls(double halfX, double startX, double timeWidth, double deleteX);
    // Identifiers of the row's controls: "<kind>-<row>".
    virtual void identify(int row);

private:
    void btnClick();
    void cancleBtnPressed();
    void startTimePressed();
    void endTimePressed();

    std::shared_ptr<platform::Button> timeBtn_;
    std::shared_ptr<platform::Button> startBtn_;
    std::shared_ptr<platform::Button> endBtn_;
    std::shared_ptr<platform::Button> deleteBtn_;
    std::shared_ptr<platform::TextField> beginTime_;
    std::shared_ptr<platform::TextField> endTime_;
    std::weak_ptr<QLNMoBanBianJiTableViewCellDelegate> delegate_;
};

} // namespace hs
