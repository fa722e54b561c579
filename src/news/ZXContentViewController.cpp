/*
 * Shows one article as a single scrolling page. It opens with the title and time of the entry in
 * dict_, then asks the news client for the full article and overwrites them with the reply.
 * showArticle fills in the texts and at most one picture, and refreshContent works out where the
 * body starts, how tall it is and how far the page scrolls. The text view does not scroll by
 * itself, so a change to text or pictures needs refreshContent afterwards.
 */
#include "news/ZXContentViewController.h"

#include "clients/news/ZXHTTPClient.h"
#include "core/ServerConfig.h"
#include "news/FAUtil.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

constexpr double kArticleMargin = 10;
constexpr double kArticlePictureStep = 210;
constexpr double kArticleBodyGap = 9;

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty, as an empty one matches at each position; both
// callers pass fixed words.
std::string articleReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A value that is no text shows as empty.
std::string articleText(const Json& reply, const char* key)
{
    const Json* value = jsonFind(reply, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace

ZXContentViewController::ZXContentViewController()
{
    setTitle(kTitle);
}

ZXContentViewController::~ZXContentViewController() = default;

std::string ZXContentViewController::bodyText(const std::string& content)
{
    // Only this one entity is turned into a plain space, so "a&nbsp;b" becomes "a b"; other markup
    // in the content stays as it is.
    return articleReplaceAll(content, "&nbsp;", " ");
}

std::string ZXContentViewController::pictureURL(const std::string& path)
{
    // Each "null" in the path becomes "cms", so "null/a.jpg" ends up as the base address followed
    // by "/cms/a.jpg". The replacement does not look at path segments and would also change a file
    // name containing the word.
    return ServerConfig::entry(ServerConfig::kNewsBaseURL) + "/" + articleReplaceAll(path, "null", "cms");
}

void ZXContentViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    const double width = view()->bounds().width();

    scrollView_ = std::make_shared<ScrollView>(view()->bounds());
    scrollView_->setAlwaysBounceVertical(true);
    // Index 0 puts the scroll view behind whatever the base class has already added, so those
    // views stay visible.
    view()->insertSubview(scrollView_, 0);

    titleLabel_ = std::make_shared<Label>(Rect(kArticleMargin, 12, width - 2 * kArticleMargin, 44));
    titleLabel_->setFont(Font::boldSystemFont(18));
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setText(dict_.msg_title);
    scrollView_->addSubview(titleLabel_);

    dateLabel_ = std::make_shared<Label>(Rect(kArticleMargin, 58, width - 2 * kArticleMargin, 18));
    dateLabel_->setFont(Font::systemFont(13));
    dateLabel_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    dateLabel_->setText(dict_.msg_time);
    scrollView_->addSubview(dateLabel_);

    separator_ = std::make_shared<View>(Rect(kArticleMargin, 82, width - 2 * kArticleMargin, 1));
    separator_->setBackgroundColor(Color(0.85, 0.85, 0.85, 1));
    scrollView_->addSubview(separator_);

    // The top is the separator's 82 plus the body gap of 9. The height of 40 is provisional, as
    // refreshContent below measures the real one.
    textView_ = std::make_shared<TextView>(Rect(kArticleMargin, 91, width - 2 * kArticleMargin, 40));
    textView_->setEditable(false);
    textView_->setScrollEnabled(false);
    textView_->setFont(Font::systemFont(16));
    if (FAUtil::systemVersion() >= 6.0)
        textView_->setTextAlignment(TextAlignment::Justified);
    scrollView_->addSubview(textView_);
    // Laid out once before the request, so the page is complete even when no article can be asked
    // for or no reply comes.
    refreshContent();
    reloadData();
}

void ZXContentViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // The view's bounds can differ from those at load time, so the scroll view is fitted to them
    // again.
    placeScrollView();
}

void ZXContentViewController::placeScrollView()
{
    scrollView_->setFrame(view()->bounds());
}

void ZXContentViewController::reloadData()
{
    // An entry without an id names no article.
    if (dict_.msg_id.empty())
        return;
    const std::string id = dict_.msg_id;
    articleSlot_.start(
        [&](auto done) { return ZXHTTPClient::sharedClient().getInfoDetail(id, std::move(done)); },
        [this](ServiceResult<Json> result) {
            // Nothing fresh and nothing stored: the entry's title and time stay.
            if (result)
                showArticle(result.value());
        });
}

void ZXContentViewController::showArticle(const Json& reply)
{
    // Title and time are overwritten even when the reply lacks them: a missing or non-text
    // "info_title" leaves the headline empty instead of keeping the entry's.
    titleLabel_->setText(articleText(reply, "info_title"));
    dateLabel_->setText(articleText(reply, "info_time"));
    textView_->setText(bodyText(articleText(reply, "info_content")));
    refreshContent();

    for (const auto& picture : pictures_)
        picture->removeFromSuperview();
    pictures_.clear();
    const Json* image = jsonFind(reply, "info_image");
    const std::string path = image && image->is_string() ? image->get<std::string>() : std::string();
    if (!path.empty()) {
        // The list has just been cleared, so the picture count is 0 here and the picture's top is
        // 82 + 10 = 92.
        auto picture = std::make_shared<ImageView>(Rect(kArticleMargin,
            separator_->frame().y() + kArticleMargin
                + kArticlePictureStep * static_cast<double>(pictures_.size()),
            kPictureWidth, kPictureHeight));
        picture->setAccessibilityIdentifier("article-picture");
        scrollView_->addSubview(picture);
        RemoteImage::setImage(*picture, pictureURL(path), nullptr, RemoteImageLoader::RetryFailed);
        pictures_.push_back(picture);
        // Needed a second time, because the body was placed for a page without this picture and
        // now has to move below it.
        refreshContent();
    }
}

void ZXContentViewController::refreshContent()
{
    const double height = FAUtil::contentHeightOfTextView(*textView_);
    // With no picture the body starts at 82 + 9 = 91, with one at 82 + 210 = 292. Position and
    // step both count from the separator, so moving it moves everything below.
    const double top = separator_->frame().y()
        + (pictures_.empty() ? kArticleBodyGap : kArticlePictureStep * static_cast<double>(pictures_.size()));
    Rect frame = textView_->frame();
    textView_->setFrame(Rect(frame.x(), top, frame.width(), height));
    // The scrolling area ends exactly where the measured text ends, so a height measured before a
    // text change would cut the article off or leave a blank tail.
    scrollView_->setContentSize(Size(scrollView_->frame().width(), top + height));
}

} // namespace hs
