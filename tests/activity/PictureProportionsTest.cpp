// Photos in the activity rows, the works grid and the album thumbnails keep
// their proportions: each is filled and cropped to its frame, never stretched.
#include "activity/HuDongCell.h"
#include "activity/JingCaiCell.h"
#include "activity/JingCaiShunJianCell.h"
#include "activity/MyTicketCell.h"
#include "activity/QiangPiaoCell.h"
#include "activity/ZuoPingView.h"
#include "classspace/ImageCollectionViewCell.h"
#include "clients/activity/WorkInfo_sq.h"

#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace hs;

TEST(PictureProportionsTest, RowPicturesAreFilledAndCroppedNotStretched)
{
    // The factories build a cell only when the loop reaches it. The cell is a temporary that goes
    // when the lambda returns; the returned shared pointer keeps the picture view alive for the
    // checks.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<platform::ImageView>()>>> pictures = {
        {"activity poster", [] { return std::make_shared<JingCaiCell>()->iconIV; }},
        {"ticket event poster", [] { return std::make_shared<QiangPiaoCell>()->iconIV; }},
        {"my ticket poster", [] { return std::make_shared<MyTicketCell>()->imageVC; }},
        {"room picture", [] { return std::make_shared<HuDongCell>()->imageIV; }},
        {"moment photo", [] { return std::make_shared<JingCaiShunJianCell>()->capIV; }},
        {"work thumbnail", [] { return std::make_shared<ZuoPingView>(WorkInfo_sq{})->imageView(); }},
        {"album thumbnail", [] { return std::make_shared<ImageCollectionViewCell>()->imageView(); }},
    };
    for (const auto& [name, make] : pictures) {
        // Names the picture in a failure, as the checks below are the same lines for all seven.
        SCOPED_TRACE(name);
        const auto view = make();
        // Stops the test on a null view, since the next two lines dereference it.
        ASSERT_NE(view, nullptr);
        // Both settings are needed: filling a 50 × 50 frame with a 200 × 100 picture scales it to
        // 100 × 50, and clipping cuts the 25 that stick out on either side.
        EXPECT_EQ(view->contentMode(), platform::ContentMode::ScaleAspectFill);
        EXPECT_TRUE(view->clipsToBounds());
    }
}
