#pragma once
// The base of every server client of the service: an HTTP client bound to one
// base entry of the server configuration table, with its "Accept" header, the
// tolerant JSON reader, and the three request shapes of the service (terminal
// command, user-centre command, multipart upload with the envelope in the query).
// The base entry is read again at each request, so tests may point the table at
// a new loopback server at any time.
//
// Typed calls: a client method builds a Command and calls call<Record>(); the
// reply is checked and read into the record on the processing queue, and the
// completion gets one ServiceResult on the main loop:
//
//   Ptr NoticeClient::getNotices(int page, std::function<void(ServiceResult<NoticePage>)> done)
//   {
//       return call<NoticePage>(Command::service("getnotices", {{"page", std::to_string(page)}}),
//           ResultCheck::ResultIsOne, std::move(done));
//   }
#include "core/ServiceEnvelope.h"
#include "core/ServiceResult.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class ServiceHttpClient : public platform::HttpClient {
public:
    using Success = platform::HttpRequestOperation::Success;
    using Failure = platform::HttpRequestOperation::Failure;
    using Ptr = platform::HttpRequestOperation::Ptr;

    ServiceHttpClient(int baseEntry, const std::string& accept);

    // What a typed call sends: one of the service's request shapes.
    struct Command {
        enum class Shape { Terminal, UserCenter, Plain };
        Shape shape = Shape::Terminal;
        std::string commandType;
        std::string method; // Plain: "GET" (fields in the query) or "POST" (form body)
        std::string path; // Plain: resolved against the base entry
        platform::FormFields parameters;
        std::optional<std::string> token; // enciphered into "extend"; nothing = absent
        bool sendToken = false; // user centre: "token" joins the fields
        platform::HttpRequest::HeaderList headers; // Plain: besides the client's own

        // A terminal command with the stored service token "accessToken".
        static Command service(std::string commandType, platform::FormFields parameters);
        static Command terminal(
            std::string commandType, platform::FormFields parameters, std::optional<std::string> token);
        static Command userCenter(std::string commandType, platform::FormFields parameters,
            std::optional<std::string> token, bool sendToken);
        // A request without the service's envelope (servers with their own signing).
        static Command plain(std::string method, std::string path, platform::FormFields parameters);
    };

    // Sends `command`; `done` runs exactly once on the main loop (never after the
    // returned operation was cancelled). With ResultCheck::ResultIsOne a reply whose
    // "result" is not "1" arrives as a refusal; callers that judge "result"
    // themselves pass ResultCheck::None (and platform::Json for the raw reply).
    template<class T>
    Ptr call(Command command, ResultCheck check, std::function<void(ServiceResult<T>)> done,
        ReplyReader<T> reader = recordReader<T>())
    {
        auto callbacks = typedCallbacks<T>(check, std::move(done), std::move(reader));
        return send(std::move(command), std::move(callbacks.readOnQueue), std::move(callbacks.success),
            std::move(callbacks.failure));
    }

    // A typed call of a prepared request of a server without the service envelope
    // (OAuth grants, signed calls): read by this client's reader, no result check.
    template<class T>
    Ptr call(platform::HttpRequest request, std::function<void(ServiceResult<T>)> done,
        ReplyReader<T> reader = recordReader<T>())
    {
        auto callbacks = typedCallbacks<T>(ResultCheck::None, std::move(done), std::move(reader));
        auto operation = HTTPRequestOperationWithRequest(
            std::move(request), std::move(callbacks.success), std::move(callbacks.failure));
        return start(operation, std::move(callbacks.readOnQueue));
    }

    // The same through a plain operation (no reader of this client, the raw body
    // read as JSON; a body that is no JSON reads as null): uploads whose replies
    // the servers send with any content type.
    template<class T>
    Ptr callRaw(platform::HttpRequest request, std::function<void(ServiceResult<T>)> done,
        ReplyReader<T> reader = recordReader<T>())
    {
        auto callbacks = typedCallbacks<T>(ResultCheck::None, std::move(done), std::move(reader));
        auto operation = std::make_shared<platform::HttpRequestOperation>(std::move(request));
        operation->setCompletionBlockWithSuccess(std::move(callbacks.success), std::move(callbacks.failure));
        return start(operation, std::move(callbacks.readOnQueue));
    }

    // A typed call that could not be built (a cipher that failed): `done` gets a
    // transport error on the main loop; nothing is sent.
    template<class T>
    static Ptr failCall(std::function<void(ServiceResult<T>)> done, const std::string& message)
    {
        failLater(
            [done = std::move(done)](const Ptr&, const platform::NetError& error) {
                if (done)
                    done(CallError::transport(error));
            },
            message);
        return nullptr;
    }

    int baseEntry() const { return baseEntry_; }

    // POST to "terminal.do" with the terminal envelope; `token` is enciphered into
    // "extend" ("" before a session exists, nothing = absent).
    Ptr postTerminalCommand(const std::string& commandType, platform::FormFields parameters,
        const std::optional<std::string>& token, Success success, Failure failure);
    // The common case: a terminal command with the stored service token "accessToken".
    Ptr postServiceCommand(
        const std::string& commandType, platform::FormFields parameters, Success success, Failure failure);
    // POST to the base itself with the user-centre envelope; "token" joins when `sendToken`.
    Ptr postUserCenterCommand(const std::string& commandType, platform::FormFields parameters,
        const std::optional<std::string>& token, bool sendToken, Success success, Failure failure);
    // Multipart POST of `parts` to "terminal.do?<envelope>"; success receives the
    // raw reply (a binary value; jsonFromData() reads it).
    Ptr postMultipartCommand(const std::string& commandType, const platform::QueryItems& parameters,
        const std::optional<std::string>& token, std::vector<platform::MultipartFormData::Part> parts,
        Success success, Failure failure);
    // POST form fields on a path as they are (commands with an envelope of their own).
    Ptr postFields(
        const std::string& path, const platform::FormFields& fields, Success success, Failure failure);

    // The JSON of a raw reply (binary or text value); null when it is no JSON.
    static platform::Json jsonFromData(const platform::Json& data);

protected:
    template<class T>
    struct TypedCallbacks {
        std::function<void(const platform::Json&)> readOnQueue;
        Success success;
        Failure failure;
    };
    // The callbacks of one typed call: the record is read on the processing queue
    // (or, for a reader that hands over raw data, on the main loop from its body)
    // and `done` runs once with it, or with the error.
    template<class T>
    static TypedCallbacks<T> typedCallbacks(
        ResultCheck check, std::function<void(ServiceResult<T>)> done, ReplyReader<T> reader)
    {
        auto read = std::make_shared<std::optional<ServiceResult<T>>>();
        auto readOnQueue = [read, check, reader = std::move(reader)](const platform::Json& reply) {
            read->emplace(readReply<T>(reply, check, reader));
        };
        auto finish = std::make_shared<std::function<void(ServiceResult<T>)>>(std::move(done));
        TypedCallbacks<T> callbacks;
        callbacks.success = [read, finish, readOnQueue](const Ptr&, const platform::Json& reply) {
            if (!*read) // a reader that is not the tolerant JSON one
                readOnQueue(jsonFromData(reply));
            auto result = std::move(**read);
            if (*finish)
                (*finish)(std::move(result));
        };
        callbacks.failure = [finish](const Ptr&, const platform::NetError& error) {
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        };
        callbacks.readOnQueue = std::move(readOnQueue);
        return callbacks;
    }
    // Starts an operation of this client; `readOnQueue` sees the parsed reply when
    // the operation is the tolerant JSON reader.
    Ptr start(const Ptr& operation, std::function<void(const platform::Json&)> readOnQueue);

    // The untyped path under call(): `readOnQueue` sees the parsed reply on the
    // processing queue before `success` runs on the main loop.
    Ptr send(Command command, std::function<void(const platform::Json&)> readOnQueue, Success success,
        Failure failure);
    // Reads the base entry again.
    void refreshBaseURL();
    // Reports a request that could not be built, on the main loop.
    static void failLater(Failure failure, const std::string& message);

private:
    int baseEntry_;
};

} // namespace hs
