// The one photo source sheet as a person uses it: the screen's title over
// "拍照" and "从相册上传", each source's picker presented by the screen with the
// screen's delegate and editing, the screen's own alert for a source the
// device lacks, and nothing after "取消" or once the screen is gone.
#include "support/UiDriver.h"

#include "widgets/PhotoSourceSheet.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

// Both callbacks are empty because no test picks anything. The object matters only for its
// identity, which is compared with the delegate of the picker that opens.
struct PhotoSourceRecorder : ImagePickerControllerDelegate {
    void didFinishPickingMedia(ImagePickerController&, const PickedMedia&) override { }
    void imagePickerControllerDidCancel(ImagePickerController&) override { }
};

// `screen` comes before `driver`, whose initialiser shows it in a window. The delegate is held
// here for the length of the test.
class PhotoSourceSheetTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    UiDriver driver{UiDriver::showInWindow(screen)};
    std::shared_ptr<PhotoSourceRecorder> delegate = std::make_shared<PhotoSourceRecorder>();

    // Both sources while a test runs; the device's own afterwards.
    const bool hadCamera = ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera);
    // Read while the fixture is being built, which happens before `SetUp` switches both sources
    // on. Reading them there instead would record the forced values.
    const bool hadLibrary = ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary);

    void SetUp() override
    {
        ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
        ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary, true);
    }
    // Availability is a static setting that outlasts a test. This runs even when a failed
    // assertion leaves the test early, so a source switched off by a case does not stay off for
    // others.
    void TearDown() override
    {
        ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, hadCamera);
        ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary, hadLibrary);
    }
    // Looks at the topmost controller and gives null when it is not an image picker, which is how
    // the tests see that none opened. `back()` needs a stack that is not empty.
    std::shared_ptr<ImagePickerController> picker() const
    {
        return std::dynamic_pointer_cast<ImagePickerController>(driver.modalStack().back());
    }
};

TEST_F(PhotoSourceSheetTest, EachSourceOpensItsPickerWithTheScreensDelegateAndEditing)
{
    struct Case {
        const char* button;
        ImagePickerSourceType source;
        bool editing;
    };
    // The two cases differ in editing as well as in source, so a fixed value for either would fail
    // one of them.
    for (const Case& c : {Case{"拍照", ImagePickerSourceType::Camera, true},
             Case{"从相册上传", ImagePickerSourceType::PhotoLibrary, false}}) {
        SCOPED_TRACE(c.button);
        PhotoSourceSheet::Options options;
        options.title = "更新头像";
        options.allowsEditing = c.editing;
        PhotoSourceSheet::show(*screen, *screen->view(), options, delegate);
        // Exactly one sheet, which also shows that the sheet of the previous turn is gone.
        ASSERT_EQ(driver.actionSheets().size(), 1u);
        EXPECT_EQ(driver.actionSheets()[0]->title(), "更新头像");
        ASSERT_TRUE(driver.answerActionSheet(c.button));
        // The picker is presented in the course of animations, so the stack is read only after
        // they end.
        driver.finishAnimations();
        ASSERT_NE(picker(), nullptr);
        EXPECT_EQ(picker()->sourceType(), c.source);
        EXPECT_EQ(picker()->allowsEditing(), c.editing);
        // The same object has to arrive, since a wrapper in between would not compare equal.
        EXPECT_EQ(picker()->delegate(), delegate);
        // Without this the first picker would still be on top in the next turn, and the lookup
        // could find the wrong one.
        picker()->dismissViewController(false);
        driver.finishAnimations();
    }
}

TEST_F(PhotoSourceSheetTest, AMissingSourceShowsTheScreensOwnAlertAndNoPicker)
{
    // Each case names the source to switch off, the button that asks for it, and the wording
    // expected. The default options give a title and "确定", while `noCameraOptions` gives an empty
    // title, its own message and "好", so the alert's text comes from the options.
    struct Case {
        const char* name;
        PhotoSourceSheet::Options options;
        const char* button;
        ImagePickerSourceType missing;
        const char* title;
        const char* message;
        const char* answer;
    };
    for (const Case& c : {
             Case{"usual camera", {}, "拍照", ImagePickerSourceType::Camera, "提示", "当前设备不支持此功能", "确定"},
             Case{"usual library", {}, "从相册上传", ImagePickerSourceType::PhotoLibrary, "提示",
                 "当前设备不支持此功能", "确定"},
             Case{"older camera", PhotoSourceSheet::noCameraOptions(), "拍照", ImagePickerSourceType::Camera, "",
                 "该设备不支持拍照功能", "好"},
         }) {
        SCOPED_TRACE(c.name);
        // Switched off before the sheet is shown, and the button can still be answered. The sheet
        // keeps offering both sources, and the lack shows as an alert after the choice.
        ImagePickerController::setSourceTypeAvailable(c.missing, false);
        PhotoSourceSheet::show(*screen, *screen->view(), c.options, delegate);
        ASSERT_TRUE(driver.answerActionSheet(c.button));
        // Has to stop the test, because the lines below read from the alert.
        ASSERT_NE(driver.topAlert(), nullptr);
        EXPECT_EQ(driver.topAlert()->title(), c.title);
        EXPECT_EQ(driver.topAlert()->message(), c.message);
        EXPECT_TRUE(driver.answerAlert(c.answer));
        // Checked after the alert is answered, so that closing it does not open a picker either.
        EXPECT_EQ(picker(), nullptr);
        // The next case removes one source of its own and expects the other to be present.
        ImagePickerController::setSourceTypeAvailable(c.missing, true);
    }
}

TEST_F(PhotoSourceSheetTest, CancelOrAScreenAlreadyGoneOpensNothing)
{
    PhotoSourceSheet::show(*screen, *screen->view(), {}, delegate);
    ASSERT_TRUE(driver.answerActionSheet("取消"));
    // Gives a late picker or alert the time to appear before their absence is checked.
    driver.finishAnimations();
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(driver.topAlert(), nullptr);

    // The sheet outlives the screen that asked: its answer reaches nobody.
    auto gone = std::make_shared<ViewController>();
    // The asking controller and the view that carries the sheet are different here. The view
    // belongs to the live screen, so the sheet stays and can be answered after the controller is
    // gone.
    PhotoSourceSheet::show(*gone, *screen->view(), {}, delegate);
    // Drops the test's reference, which destroys the controller unless the sheet keeps it alive.
    // If it did, the answer below would have a screen to present from.
    gone.reset();
    ASSERT_TRUE(driver.answerActionSheet("拍照"));
    driver.finishAnimations();
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(driver.topAlert(), nullptr);
}

} // namespace
