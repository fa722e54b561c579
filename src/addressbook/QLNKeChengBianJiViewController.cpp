/*
 * Loads a class's template into the timetable editor and saves it back. makeData runs when the
 * view loads, when the class changes and when a save finds nothing loaded; it closes editing until
 * a good reply arrives. loaded_ is what notReadyToSave goes by.
 */
#include "addressbook/QLNKeChengBianJiViewController.h"

#include "addressbook/QLNMoBanBianJiViewController.h"
#include "clients/addressbook/TableLessonClinet.h"

#include "platform/ui/AlertView.h"

namespace hs {

using namespace platform;

QLNKeChengBianJiViewController::QLNKeChengBianJiViewController(
    std::string classId, std::vector<TableLessonMsg> shown)
    : TimetableEditorBase(kTitle, std::move(classId))
{
    periods() = std::move(shown);
}

QLNKeChengBianJiViewController::~QLNKeChengBianJiViewController() = default;

void QLNKeChengBianJiViewController::viewDidLoad()
{
    TimetableEditorBase::viewDidLoad();
    makeData();
}

void QLNKeChengBianJiViewController::makeData()
{
    // Reset for a class change as well, or the former class's periods could be saved under the new
    // class.
    loaded_ = false;
    setEditingEnabled(false);
    load_.start(
        [&](auto done) { return TableLessonClinet::sharedClient().get_Template(classId(), std::move(done)); },
        [this](ServiceResult<TableLessonMsgList> result) {
            if (!result) {
                tellFailure(kLoadFailed, result.error());
                return;
            }
            // Both failure exits leave loaded_ false and editing closed.
            if (!result->succeeded()) {
                AlertView::show(kLoadFailed, result->desc.empty() ? kLoadFailed : result->desc, kAlertButton);
                return;
            }
            loaded_ = true;
            setPeriods(std::move(result->msgList));
            setEditingEnabled(true);
        });
}

std::string QLNKeChengBianJiViewController::notReadyToSave()
{
    if (loaded_)
        return {};
    // A running load is left alone, as makeData would replace it. This save is refused either way;
    // an empty string is the go-ahead.
    if (!isLoading())
        makeData();
    return kNotLoaded;
}

HttpRequestOperation::Ptr QLNKeChengBianJiViewController::sendSave(
    std::function<void(ServiceResult<TableLessonMsgList>)> done)
{
    return TableLessonClinet::sharedClient().save_Template(classId(), dataArr(), std::move(done));
}

void QLNKeChengBianJiViewController::classChanged()
{
    makeData();
}

void QLNKeChengBianJiViewController::openDayEditor()
{
    // Pushes a new day editor only when there is none to go back to.
    if (popToEditorOfType<QLNMoBanBianJiViewController>())
        return;
    if (auto* stack = navigationController())
        stack->pushViewController(std::make_shared<QLNMoBanBianJiViewController>(classId()), true);
}

} // namespace hs
