// The stand-in service's request reading on hostile bytes (what a connection
// hands its HTTP parser, then the form and multipart readers): it never throws
// or crashes, and whatever it accepts is within the front's limits.
#include "FuzzCheck.h"
#include "server/ServiceHttp.h"

#include <cstdint>
#include <string_view>

using namespace hs::service;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const ServiceRequestRead read = readServiceRequest(raw);
    if (!read.request) {
        FUZZ_CHECK(read.status == 400 || read.status == 413);
        return 0;
    }
    FUZZ_CHECK(read.status == 200);
    const ServiceRequest& request = *read.request;
    FUZZ_CHECK(request.body.size() <= ServiceHttp::kBodyLimit);
    size_t uploaded = 0;
    for (const auto& part : request.files)
        uploaded += part.content.size();
    FUZZ_CHECK(uploaded <= request.body.size());
    return 0;
}
