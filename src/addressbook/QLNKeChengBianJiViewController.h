#pragma once
// The template editor ("模板编辑"): a teacher edits the class's periods of a
// school day (half of the day, start and end, no subjects) and saves them as
// the class's template. Until the template has arrived it shows a copy of the
// periods the opener showed, greyed and closed to edits, and refuses to save;
// a failed load is told, and saving asks for the template again.
#include "addressbook/TimetableEditorBase.h"

#include <string>
#include <vector>

namespace hs {

class QLNKeChengBianJiViewController : public TimetableEditorBase {
public:
    static constexpr const char* kTitle = "模板编辑";
    static constexpr const char* kLoadFailed = "获取模板失败";
    static constexpr const char* kNotLoaded = "模板尚未读取,请稍候再保存";

    // `shown`: the periods the opener shows, copied.
    QLNKeChengBianJiViewController(std::string classId, std::vector<TableLessonMsg> shown);
    ~QLNKeChengBianJiViewController() override;

    void viewDidLoad() override;

    bool templateLoaded() const { return loaded_; }
    bool isLoading() const { return load_.isBusy(); }
    void makeData();

protected:
    std::string notReadyToSave() override;
    platform::HttpRequestOperation::Ptr sendSave(
        std::function<void(ServiceResult<TableLessonMsgList>)> done) override;
    void classChanged() override;
    void openDayEditor() override;

private:
    bool loaded_ = false;
    // Last, so that a reply in flight is dropped before anything above goes.
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
