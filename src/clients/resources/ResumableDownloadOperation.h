#pragma once
// A resumable download that resumes only the same file: beside the partial data
// it keeps the address it came from and the reply's validator ("ETag", else
// "Last-Modified"). A partial file of another address, or one without a
// validator, is dropped and the download starts over; a resumed request carries
// "If-Range" with the validator, so a server whose file changed sends it whole,
// and a 206 reply with another validator fails (its partial data dropped)
// instead of splicing two versions together; so does a 416 (a range the file
// does not have), so that the next attempt starts over.
#include "platform/net/HttpDownloadOperation.h"

#include <string>

namespace hs {

class ResumableDownloadOperation : public platform::HttpDownloadOperation {
public:
    ResumableDownloadOperation(platform::HttpRequest request, std::string targetPath);

    // The record of where the partial data of a target came from.
    static std::string originPathFor(const std::string& targetPath);

protected:
    bool didReceiveResponse(const platform::HttpResponse& head) override;
    std::optional<platform::NetError> readResponse() override;

private:
    // The request with "If-Range" when the partial data may be resumed; drops it otherwise.
    static platform::HttpRequest prepared(platform::HttpRequest request, const std::string& targetPath);
};

} // namespace hs
