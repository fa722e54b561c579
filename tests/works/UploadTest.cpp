// The upload form: the lists and their first choices, the checks in order,
// the file's kind deciding the part's type, the request that goes out, the
// form closing a second after the service took the work, a refusal, a double
// tap, a film beyond the cap, a film sent from its file and library addresses
// without "id=".
#include "activity/PickedWorkFile.h"
#include "activity/UpLoadVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/BorderBtn.h"
#include "works/WorksFixture.h"

#include <filesystem>
#include <fstream>
#include <optional>

using namespace hs;
using platform::Json;

namespace {

// Opens the upload form over a plain root screen, with its lists already loaded. The tests fill
// the fields, hand media to the form as the picker would, and read what the terminal received
// under "postwork".
class UploadTest : public WorksFixture {
protected:
    // The base fixture comes first, as the terminal and the screens are used right after it. The
    // replies for the lists are set before the form is shown, because the form asks for them
    // itself. The default answer to a post is success; tests that need a refusal replace it.
    void SetUp() override
    {
        WorksFixture::SetUp();
        answerLists();
        terminal.on("postwork", Json{{"result", 1}, {"desc", "上传成功"}});
        // The form sits above the activities tab's root, so closing it has somewhere to go.
        show(std::make_shared<platform::ViewController>());
        form = std::make_shared<UpLoadVC>();
        navigation->pushViewController(form, false);
        ui().finishAnimations();
        // City, kind of work and event each get their id from a list's first entry. Only when all
        // three are set can a test send without being stopped by a missing choice.
        EXPECT_TRUE(MainLoopWait::until([&] { return !form->cityId().empty() && !form->zuopingTypeId().empty() && !form->eventTypeId().empty(); }));
        ui().runPending();
    }

    // Writes the texts straight into the fields, so no keyboard comes up. The school's name goes
    // into scrollTF.
    void fill(const std::string& school, const std::string& clazz, const std::string& name, const std::string& title)
    {
        form->scrollTF()->setText(school);
        form->classTF()->setText(clazz);
        form->nameTF()->setText(name);
        form->workTF()->setText(title);
    }

    // A grey square of 8 by 8 pixels at four bytes each, 256 bytes in all. The id=12 in its
    // address is what the form shows as the file's name.
    platform::PickedMedia picture() const
    {
        platform::PickedMedia media;
        media.mediaType = platform::PickedMedia::kImage;
        media.originalImage = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        media.referenceURL = "assets-library://asset/asset.JPG?id=12&ext=JPG";
        return media;
    }

    platform::PickedMedia film(const std::string& path) const
    {
        platform::PickedMedia media;
        media.mediaType = platform::PickedMedia::kMovie;
        media.mediaURL = "file://" + path;
        media.referenceURL = "assets-library://asset/asset.MOV?id=13&ext=MOV";
        return media;
    }

    // Opens the picker by a real tap but gives it the media through the form's own callback, since
    // there is no library to choose from. A failed ASSERT here leaves only this helper; the test
    // goes on.
    void pick(const platform::PickedMedia& media)
    {
        ASSERT_TRUE(ui().tap(*form->fileButton()));
        ui().finishAnimations();
        auto picker = ui().topScreenAs<platform::ImagePickerController>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{"public.image", "public.movie"}));
        form->didFinishPickingMedia(*picker, media);
        ui().finishAnimations();
    }

    // Writes four bytes and then stretches the file to the wanted size. The rest reads as zeros,
    // so a film beyond the cap need not be written out byte by byte.
    std::string filmFile(const std::string& name, std::uintmax_t size)
    {
        const std::string path = platform::AppPaths::tmp() + "/" + name; // the case's own home
        std::ofstream(path, std::ios::binary) << "moov";
        std::filesystem::resize_file(path, size);
        return path;
    }

    // The test's own hold keeps the form readable even after it has left the navigation stack.
    std::shared_ptr<UpLoadVC> form;
};

} // namespace

TEST_F(UploadTest, TheFirstOfEachListIsChosenAndAChoiceOutsideAListIsNone)
{
    EXPECT_EQ(ui().navigationTitle(), "上传");
    // The bar's send button is the picture "upload.png", 40 x 30.
    ASSERT_TRUE(form->uploadButton()->currentImage());
    EXPECT_EQ(form->uploadButton()->currentImage()->name(), UpLoadVC::kUploadImage);
    EXPECT_EQ(form->uploadButton()->frame().size, platform::Size(40, 30));
    // The button found by its id on the screen is the very one the form returns.
    EXPECT_EQ(form->uploadButton(), ui().findById("upload-send"));
    // Nothing was tapped yet, so these are the choices the form made itself when the lists
    // arrived.
    EXPECT_EQ(form->huoBtn()->textLabel()->text(), "亲子阅读节");
    EXPECT_EQ(form->timeLabel()->text(), "*活动时间：2026-12-01-2026-12-31");
    EXPECT_EQ(form->zpTypeBtn()->textLabel()->text(), "绘画");
    EXPECT_EQ(form->placeBtn()->textLabel()->text(), "杭州");
    EXPECT_EQ(form->cityId(), "1");

    ASSERT_TRUE(ui().tap(*form->placeBtn()));
    // The chosen row arrives as a text counted from 0, so "1" picks the second city, whose id is
    // "2".
    platform::NotificationCenter::defaultCenter().post("PlaceChangedNotification", std::string("1"));
    EXPECT_EQ(form->placeBtn()->textLabel()->text(), "宁波");
    EXPECT_EQ(form->cityId(), "2");
    // A row past the end, a negative one, an empty text and a number with a letter behind it. Each
    // must leave the choice as it was.
    for (const char* row : {"2", "-1", "", "1x"}) {
        platform::NotificationCenter::defaultCenter().post("PlaceChangedNotification", std::string(row));
        platform::NotificationCenter::defaultCenter().post("ZuoPingTypeChangedNotification", std::string(row));
        EXPECT_EQ(form->cityId(), "2") << row;
    }
    // The kind of work was sent the same bad rows and still has its first choice.
    EXPECT_EQ(form->zuopingTypeId(), "1");
}

TEST_F(UploadTest, TheChecksRunInOrderAndNothingIsSentUntilAllPass)
{
    // The rows fill one more field at a time, and the first gap decides the toast: school, class,
    // name, title, then file. The second row lacks only the school, which shows that later fields
    // do not change the order.
    const struct {
        const char* school;
        const char* clazz;
        const char* name;
        const char* title;
        const char* toast;
    } cases[] = {
        {"", "", "", "", "请输入学校名称"},
        {"", "一(1)班", "李小明", "书", "请输入学校名称"},
        {"阳光小学", "", "李小明", "书", "请输入班级名称"},
        {"阳光小学", "一(1)班", "", "", "请输入姓名"},
        {"阳光小学", "一(1)班", "李小明", "", "请输入作品名称"},
        {"阳光小学", "一(1)班", "李小明", "书", "请选择文件"},
        {" ", " ", " ", " ", "请选择文件"}, // texts are taken as typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        fill(c.school, c.clazz, c.name, c.title);
        ASSERT_TRUE(ui().tap(*form->uploadButton()));
        EXPECT_TRUE(ui().showsOverlayText(c.toast));
        // Lets the toast run out. Neighbouring rows can expect the same words, and an old toast
        // would pass for the new one.
        ui().advance(3);
    }
    // A file does not stand in for a text.
    pick(picture());
    fill("阳光小学", "", "李小明", "书");
    ASSERT_TRUE(ui().tap(*form->uploadButton()));
    EXPECT_TRUE(ui().showsOverlayText("请输入班级名称"));
    // A request queued by mistake would go out here, before the count is read.
    ui().runPending();
    EXPECT_TRUE(terminal.commands("postwork").empty());
}

TEST_F(UploadTest, APictureGoesAsJpegAndTheFormClosesASecondAfterTheServiceTookIt)
{
    // The title carries spaces and an ampersand, which must reach the service unchanged.
    fill("阳光小学", "一(1)班", "李小明", "我的书 & 画");
    pick(picture());
    // The label shows the id from the library address, while the part sent below has a file name
    // fixed by its kind.
    EXPECT_EQ(form->filePathLabel()->text(), "12");
    // The name keeps off the border of its box, as the fields' texts do.
    const auto shown = ui().visibleRect(*form->filePathLabel());
    // Measured against the box around the label: at least 5 points stay free on the left and on
    // the right.
    const auto box = ui().visibleRect(*form->filePathLabel()->superview());
    EXPECT_GE(shown.x() - box.x(), 5);
    EXPECT_GE(box.maxX() - shown.maxX(), 5);
    EXPECT_EQ(form->type(), PickedWorkFile::kPicture);
    ASSERT_TRUE(ui().tap(*form->uploadButton()));
    // A second tap while the work is on its way sends nothing more.
    EXPECT_FALSE(form->uploadButton()->isEnabled());
    // The result of this tap is not checked; what counts is the single request found below.
    ui().tap(*form->uploadButton());
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("上传成功"); }));
    ASSERT_EQ(terminal.commands("postwork").size(), 1u);
    const auto sent = terminal.commands("postwork")[0];
    EXPECT_TRUE(sent.envelopeOk()) << sent.describeProblems();
    // The event, kind and city are the first choices of their lists, as the test did not touch
    // them.
    EXPECT_EQ(sent.field("event_id"), "7");
    EXPECT_EQ(sent.field("work_type"), "1");
    EXPECT_EQ(sent.field("work_city"), "1");
    EXPECT_EQ(sent.field("work_school"), "阳光小学");
    EXPECT_EQ(sent.field("work_name"), "我的书 & 画");
    ASSERT_EQ(sent.request.parts.size(), 1u);
    EXPECT_EQ(sent.request.parts[0].name, "work_file");
    EXPECT_EQ(sent.request.parts[0].fileName, "upload.jpg");
    EXPECT_EQ(sent.request.parts[0].contentType, "image/jpeg");
    // A JPEG starts with FF D8, so the raw pixels were really encoded and not just labelled as a
    // JPEG.
    EXPECT_EQ(sent.request.parts[0].content.substr(0, 2), "\xFF\xD8");

    // The two steps add up to 1.1 seconds: at 0.9 the form must still be there, and after 1.1 it
    // must be gone.
    ui().advance(0.9);
    EXPECT_EQ(ui().topScreen(), form);
    ui().advance(0.2);
    ui().finishAnimations();
    EXPECT_NE(ui().topScreen(), form);
}

TEST_F(UploadTest, TheFilesKindDecidesThePartAndAFilmBeyondTheCapIsRefused)
{
    fill("阳光小学", "一(1)班", "李小明", "朗读");
    // Every post is refused, which keeps the form open for the next case.
    terminal.on("postwork", Json{{"result", 0}, {"desc", "作品名称重复"}});
    const std::string clip = filmFile("reading.mov", 4096);
    // The cases run on one form, and the order matters. The picture must replace the film's type
    // and name, and the oversized film must also drop the picture taken before it: the label is
    // empty and sending asks for a file.
    const struct {
        const char* name;
        platform::PickedMedia media;
        const char* fileName; // nullptr: nothing is taken
        const char* type;
        const char* label;
    } cases[] = {
        {"a film", film(clip), "upload.mov", "video/quicktime", "13"},
        {"a picture after a film", picture(), "upload.jpg", "image/jpeg", "12"},
        {"a film beyond the cap", film(filmFile("long.mov", PickedWorkFile::kMaxFilmBytes + 1)), nullptr, nullptr, ""},
    };
    // Counts the posts expected so far. The oversized film adds none, so the count stays at 2.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.media);
        EXPECT_EQ(form->filePathLabel()->text(), c.label);
        ASSERT_TRUE(ui().tap(*form->uploadButton()));
        if (!c.fileName) {
            EXPECT_TRUE(ui().showsOverlayText("请选择文件"));
            EXPECT_EQ(terminal.commands("postwork").size(), sent);
            continue;
        }
        ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
        // A refusal shows the service's words and keeps the form filled.
        EXPECT_EQ(ui().topAlert()->message(), "作品名称重复");
        ui().answerAlert(0);
        ASSERT_EQ(terminal.commands("postwork").size(), ++sent);
        const auto part = terminal.commands("postwork").back().request.parts.at(0);
        EXPECT_EQ(part.fileName, c.fileName);
        EXPECT_EQ(part.contentType, c.type);
        // Only the film's size is known beforehand; the picture's depends on the encoder.
        if (std::string(c.fileName) == "upload.mov") {
            EXPECT_EQ(part.content.size(), 4096u);
        }
        EXPECT_EQ(form->workTF()->text(), "朗读");
        EXPECT_TRUE(form->uploadButton()->isEnabled());
        // Well past the second after which a form that succeeded would close, and the next case
        // still needs this one.
        ui().advance(3);
    }
}

TEST_F(UploadTest, AFailedTransferShowsTheFailureAndTheSameButtonSendsAgain)
{
    fill("阳光小学", "一(1)班", "李小明", "书");
    pick(picture());
    // An answer of 503 counts as a failed transfer, so the form shows its own sentence and not the
    // body "down".
    terminal.on("postwork", [](const auto&) { return testsupport::LoopbackReply::text("down", "text/plain", 503); });
    ASSERT_TRUE(ui().tap(*form->uploadButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->message(), "上传失败，请检查网络后重试");
    ui().answerAlert(0);
    terminal.on("postwork", Json{{"result", 1}, {"desc", "上传成功"}});
    ASSERT_TRUE(ui().tap(*form->uploadButton()));
    EXPECT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("上传成功"); }));
    // The failed post and the one sent again; the form itself repeats nothing.
    EXPECT_EQ(terminal.commands("postwork").size(), 2u);
}

TEST_F(UploadTest, TheFileLabelReadsLibraryAddressesOfAnyShape)
{
    // The id is cut out only when "?id=" is followed later by "&ext=". If either is missing, or
    // they stand in the wrong order, what follows the last slash is shown instead; a text without
    // a slash is shown whole.
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"assets-library://asset/asset.JPG?id=12&ext=JPG", "12"},
        {"assets-library://asset/asset.JPG?ext=JPG", "asset.JPG?ext=JPG"},
        {"assets-library://asset/asset.JPG?id=12", "asset.JPG?id=12"},
        {"&ext=JPG?id=", "&ext=JPG?id="},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpLoadVC::itemName(c.address), c.shown) << c.address;
}

TEST_F(UploadTest, AFilmIsSentFromItsFileAndChecksItsSizeWhenSent)
{
    // A film whose bytes are unlike any other part of the request.
    const std::string clip = platform::AppPaths::tmp() + "/small.mov";
    std::string filmBytes;
    // Steps of 7 through 26 letters visit each letter before repeating: a, h, o, v, c and so on. A
    // piece of this found elsewhere in the request would point to a copy of the film.
    for (int i = 0; i < 4096; ++i)
        filmBytes += static_cast<char>('a' + (i * 7) % 26);
    std::ofstream(clip, std::ios::binary) << filmBytes;
    PickedWorkFile file;
    // take answers with the problem's text, so an empty text means the film was accepted.
    ASSERT_EQ(file.take(film(clip)), "");
    std::string problem;
    auto upload = file.upload(problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(upload.path, clip);
    EXPECT_EQ(upload.size, 4096u);
    EXPECT_EQ(upload.bytes, "") << "the film is not read into memory";

    // Filled by hand because this test calls the client directly and does not go through the form.
    UserWorkInfo info;
    info.m_strEventId = "7";
    info.m_strWorkName = "朗读";
    info.m_strMimeType = file.mimeType();
    info.m_strWorkFile = file.fileName();
    // Stays empty until the reply comes, which tells "no answer yet" from a failed one. The
    // callback writes to this local by reference.
    std::optional<ServiceResult<HuoDongUsual_sq>> result;
    auto operation = HuoDongClient_sq::sharedClient().uploadWorkWithWorkInfo(
        info, upload, [&](ServiceResult<HuoDongUsual_sq> r) { result = std::move(r); });
    ASSERT_TRUE(operation);
    // The request holds no copy of the film: its body is text around the file's path.
    const auto& request = operation->request();
    EXPECT_EQ(request.body, "");
    // The size counts the text before the film, its 4096 bytes and the text after it, though the
    // film itself is not held in a piece.
    EXPECT_EQ(request.bodySize(),
        request.bodyPieces.front().bytes.size() + 4096 + request.bodyPieces.back().bytes.size());
    // The first 64 bytes are enough to recognise the film in any piece of text.
    for (const auto& piece : request.bodyPieces)
        EXPECT_EQ(piece.bytes.find(filmBytes.substr(0, 64)), std::string::npos);
    ASSERT_TRUE(MainLoopWait::until([&] { return result.has_value(); })) << "the upload's reply";
    EXPECT_TRUE(*result);
    ASSERT_EQ(terminal.commands("postwork").size(), 1u);
    const auto part = terminal.commands("postwork").back().request.parts.at(0);
    EXPECT_EQ(part.fileName, "upload.mov");
    EXPECT_EQ(part.content, filmBytes) << "the film reaches the service intact";

    // Grown past the cap since it was picked, or gone: nothing to send.
    std::filesystem::resize_file(clip, PickedWorkFile::kMaxFilmBytes + 1);
    // The size is looked up again at each call to upload, so a film that was small when picked is
    // still refused now.
    EXPECT_EQ(file.upload(problem).path, "");
    EXPECT_EQ(problem, "视频文件过大，请选择100MB以内的视频");
    std::filesystem::remove(clip);
    // Emptied so that the message below can only come from the last call.
    problem.clear();
    EXPECT_EQ(file.upload(problem).path, "");
    EXPECT_EQ(problem, "请选择文件");
}

TEST_F(UploadTest, AFieldThatTakesTheKeyboardFromAnotherStaysInSight)
{
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // The field's lower edge in the window's coordinates, wherever the form has been scrolled to.
    auto bottomOf
        = [](const platform::View& field) { return field.convertRectToView(field.bounds(), nullptr).maxY(); };
    // Brings the keyboard up from the school's field first, so the next tap moves the focus while
    // it is already showing.
    ASSERT_TRUE(ui().tap(*form->scrollTF()));
    ui().finishAnimations();
    ASSERT_TRUE(keyboard.isVisible());
    // The keyboard stays up while the title's field, the lowest, takes it.
    ASSERT_TRUE(ui().tap(*form->workTF()));
    ui().finishAnimations();
    ASSERT_TRUE(form->workTF()->isFirstResponder());
    // The keyboard stands at the window's bottom, so the window's height less the keyboard's is
    // its upper edge. The field must end there or above.
    EXPECT_LE(bottomOf(*form->workTF()), ui().window().bounds().height() - keyboard.frame().height());
}
