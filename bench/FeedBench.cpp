// A class's feed on the stand-in service (its moods and the photos of its
// albums, one stream, newest first) when the class has written 100,000 moods:
// the first and the fiftieth page of ten, as the service answers the signed call
// (the request checked, the page read, each item made whole), without the network.
#include "core/CommunitySigning.h"
#include "server/CommunitySite.h"
#include "server/ServiceContext.h"

#include "platform/foundation/AppPaths.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

using namespace hs;
using namespace hs::service;

namespace {

constexpr long long kFeedClass = 101; // the seed's class, taught by 2001
constexpr long long kFeedTeacher = 2001;

// "yyyy-MM-dd HH:mm:ss" of minute `minute` after the first of January 2025.
std::string feedTime(long long minute)
{
    const long long day = minute / 1440;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:00", 2025 + day / 360, 1 + day / 30 % 12,
        1 + day % 30, minute / 60 % 24, minute % 60);
    return text;
}

// The service's store with `moods` moods of the class (a fifth as many of other
// classes and personal ones between them), and 20 albums of 50 photos taken among them.
// At the smallest sizes every case reads the smallest class's store, whose
// fiftieth page is still full.
ServiceContext& feedService(long long moods)
{
    moods = benchBuilt(moods, 1000LL);
    static std::unique_ptr<ServiceContext> context;
    static long long filled = -1;
    if (filled == moods)
        return *context;
    filled = moods;
    context = std::make_unique<ServiceContext>();
    context->quiet = true;
    std::string error;
    if (!context->store.open(platform::AppPaths::makeTemporaryHome() + "/service", error))
        throw std::runtime_error(error);
    context->store.transaction([&] {
        const long long others = moods / 5;
        for (long long i = 0; i < moods + others; ++i) {
            const bool other = i % 6 == 5;
            context->store.query("INSERT INTO community_moods(user_id, class_id, content, posted_at) "
                                 "VALUES(?, ?, ?, ?)",
                {i % 3 ? 3001LL : kFeedTeacher, other ? (i % 2 ? 102LL : 0LL) : kFeedClass,
                    "今天孩子们在操场上放风筝 " + std::to_string(i), feedTime(i)});
        }
        for (long long a = 0; a < 20; ++a) {
            context->store.query("INSERT INTO community_albums(owner_id, class_id, name, description, location, "
                                 "created_at) VALUES(?, ?, '相册', '', '', ?)",
                {kFeedTeacher, kFeedClass, feedTime(a * moods / 20)});
            const long long album = context->store.lastInsertRowId();
            for (long long p = 0; p < 50; ++p)
                context->store.query("INSERT INTO community_photos(album_id, owner_id, caption, file, taken_at) "
                                     "VALUES(?, ?, '', '/files/pictures/class-101-sports.png', ?)",
                    {album, kFeedTeacher, feedTime((a * 50 + p) * (moods + others) / 1000 + 1)});
        }
        return true;
    });
    return *context;
}

void BM_ClassFeedPage(benchmark::State& state)
{
    ServiceContext& context = feedService(state.range(0));
    ServiceRequest request;
    request.method = "GET";
    request.path = "api/class.getDyncamic";
    request.peer = "127.0.0.1";
    request.fields = {{"type", "1"}, {"page", std::to_string(state.range(1))}, {"count", "10"},
        {"clazz_id", std::to_string(kFeedClass)}, {"access_token", context.store.issueToken("community", kFeedTeacher)},
        {"v", "1.0"}};
    request.fields["sig"] = *CommunitySigning::sig(*CommunitySigning::find(request.path), request.fields);
    size_t items = 0;
    for (auto _ : state) {
        const auto reply = handleCommunityCall(context, request);
        if (!reply || reply->status != 200) {
            state.SkipWithError("the feed was not served");
            return;
        }
        items = reply->body.size();
    }
    state.counters["reply bytes"] = static_cast<double>(items);
}
BENCHMARK(BM_ClassFeedPage)
    ->ArgNames({"moods", "page"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 50}})
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(benchWarmUp(0.3));

} // namespace

BENCHMARK_MAIN();
