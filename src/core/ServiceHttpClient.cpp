/*
 * Turns commands into HTTP operations and starts them. Each envelope route first asks
 * ServiceEnvelope for its fields or query; if that fails, failLater reports the error and the
 * caller gets a null operation. Otherwise the base URL is read again, the request is built against
 * it and the operation is queued. Typed calls come in through send() or start(), which also hand
 * the reply reader to the operation; the post methods take plain success and failure callbacks
 * instead.
 */
#include "core/ServiceHttpClient.h"

#include "core/ServerConfig.h"
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Json;

ServiceHttpClient::ServiceHttpClient(int baseEntry, const std::string& accept)
    : HttpClient(ServerConfig::entry(baseEntry)), baseEntry_(baseEntry)
{
    // Operations made through HTTPRequestOperationWithRequest come from this factory, which is
    // what lets send() and start() find a TolerantJSONRequestOperation to give the reader to.
    registerOperationFactory(TolerantJSONRequestOperation::factory());
    setDefaultHeader("Accept", accept);
}

void ServiceHttpClient::refreshBaseURL()
{
    // The constructor's URL is only a first value. This must run before a request is built, since
    // the path is resolved against the base at that moment.
    setBaseURL(ServerConfig::entry(baseEntry_));
}

void ServiceHttpClient::failLater(Failure failure, const std::string& message)
{
    // Without a callback there is nobody to tell, so nothing is posted.
    if (!failure)
        return;
    platform::RunLoop::main().post([failure = std::move(failure), message] {
        platform::NetError error;
        error.domain = "ServiceEnvelope";
        // Unknown is not among the codes that CallError::fromNetError sorts as unreadable, so a
        // typed call reports an envelope failure as Transport.
        error.code = platform::NetError::Unknown;
        error.message = message;
        // No operation was ever made, so the callback receives a null pointer and must not
        // dereference it.
        failure(nullptr, error);
    });
}

ServiceHttpClient::Ptr ServiceHttpClient::postTerminalCommand(const std::string& commandType,
    platform::FormFields parameters, const std::optional<std::string>& token, Success success,
    Failure failure)
{
    auto fields = ServiceEnvelope::terminalFields(commandType, std::move(parameters), token);
    if (!fields) {
        failLater(std::move(failure), "The request could not be enciphered.");
        return nullptr;
    }
    return postFields(
        ServerConfig::entry(ServerConfig::kTerminalPath), *fields, std::move(success), std::move(failure));
}

ServiceHttpClient::Ptr ServiceHttpClient::postServiceCommand(
    const std::string& commandType, platform::FormFields parameters, Success success, Failure failure)
{
    // The token is read when the command is built, so a later change of the stored token does not
    // affect a request already made.
    return postTerminalCommand(commandType, std::move(parameters), ServiceEnvelope::storedServiceToken(),
        std::move(success), std::move(failure));
}

ServiceHttpClient::Ptr ServiceHttpClient::postUserCenterCommand(const std::string& commandType,
    platform::FormFields parameters, const std::optional<std::string>& token, bool sendToken, Success success,
    Failure failure)
{
    auto fields = ServiceEnvelope::userCenterFields(commandType, std::move(parameters), token, sendToken);
    if (!fields) {
        failLater(std::move(failure), "The request could not be enciphered.");
        return nullptr;
    }
    return postFields("", *fields, std::move(success), std::move(failure));
}

ServiceHttpClient::Ptr ServiceHttpClient::postMultipartCommand(const std::string& commandType,
    const platform::QueryItems& parameters, const std::optional<std::string>& token,
    std::vector<platform::MultipartFormData::Part> parts, Success success, Failure failure)
{
    auto path = ServiceEnvelope::multipartPath(commandType, parameters, token);
    if (!path) {
        failLater(std::move(failure), "The request could not be enciphered.");
        return nullptr;
    }
    // Comes after the envelope check and before multipartFormRequest, which needs the current base
    // for the relative path.
    refreshBaseURL();
    platform::MultipartFormData form(ServiceEnvelope::kMultipartBoundary);
    for (auto& part : parts)
        form.appendPart(std::move(part));
    // Upload replies come back raw; the caller reads them.
    auto operation
        = std::make_shared<platform::HttpRequestOperation>(multipartFormRequest("POST", *path, form));
    operation->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    enqueueHTTPRequestOperation(operation);
    return operation;
}

ServiceHttpClient::Ptr ServiceHttpClient::postFields(
    const std::string& path, const platform::FormFields& fields, Success success, Failure failure)
{
    refreshBaseURL();
    return postPath(path, fields, std::move(success), std::move(failure));
}

ServiceHttpClient::Command ServiceHttpClient::Command::service(
    std::string commandType, platform::FormFields parameters)
{
    return terminal(std::move(commandType), std::move(parameters), ServiceEnvelope::storedServiceToken());
}

ServiceHttpClient::Command ServiceHttpClient::Command::terminal(
    std::string commandType, platform::FormFields parameters, std::optional<std::string> token)
{
    Command command;
    command.shape = Shape::Terminal;
    command.commandType = std::move(commandType);
    command.parameters = std::move(parameters);
    command.token = std::move(token);
    return command;
}

ServiceHttpClient::Command ServiceHttpClient::Command::userCenter(std::string commandType,
    platform::FormFields parameters, std::optional<std::string> token, bool sendToken)
{
    // Both shapes carry the same envelope inputs, so only the shape and the plain-token flag
    // differ from a terminal command.
    Command command = terminal(std::move(commandType), std::move(parameters), std::move(token));
    command.shape = Shape::UserCenter;
    command.sendToken = sendToken;
    return command;
}

ServiceHttpClient::Command ServiceHttpClient::Command::plain(
    std::string method, std::string path, platform::FormFields parameters)
{
    // commandType, token and sendToken keep their defaults, because send() does not read them for
    // this shape. Extra headers are filled in on the returned command.
    Command command;
    command.shape = Shape::Plain;
    command.method = std::move(method);
    command.path = std::move(path);
    command.parameters = std::move(parameters);
    return command;
}

ServiceHttpClient::Ptr ServiceHttpClient::send(
    Command command, std::function<void(const Json&)> readOnQueue, Success success, Failure failure)
{
    if (command.shape == Command::Shape::Plain) {
        refreshBaseURL();
        auto request = requestWithMethod(command.method, command.path, command.parameters);
        // Applied to the finished request, after the client has built it with its own headers.
        for (const auto& [name, value] : command.headers)
            request.setHeader(name, value);
        auto operation
            = HTTPRequestOperationWithRequest(std::move(request), std::move(success), std::move(failure));
        // The reader must be in place before the operation is queued. If the operation is of
        // another type the reader is dropped here, and the success callback of a typed call reads
        // the body itself.
        if (auto json = std::dynamic_pointer_cast<TolerantJSONRequestOperation>(operation))
            json->setReplyReader(std::move(readOnQueue));
        enqueueHTTPRequestOperation(operation);
        return operation;
    }
    const bool terminal = command.shape == Command::Shape::Terminal;
    // Just one branch runs, so the parameters are moved out once. From here on command.parameters
    // must not be used again.
    auto fields = terminal
        ? ServiceEnvelope::terminalFields(command.commandType, std::move(command.parameters), command.token)
        : ServiceEnvelope::userCenterFields(
            command.commandType, std::move(command.parameters), command.token, command.sendToken);
    if (!fields) {
        failLater(std::move(failure), "The request could not be enciphered.");
        return nullptr;
    }
    refreshBaseURL();
    const std::string path = terminal ? ServerConfig::entry(ServerConfig::kTerminalPath) : "";
    auto operation = HTTPRequestOperationWithRequest(
        requestWithMethod("POST", path, *fields), std::move(success), std::move(failure));
    // start() attaches the reader and queues the operation, so it must not be queued here as well.
    return start(operation, std::move(readOnQueue));
}

ServiceHttpClient::Ptr ServiceHttpClient::start(
    const Ptr& operation, std::function<void(const Json&)> readOnQueue)
{
    // For operations from callRaw() this cast gives null and the reader is not attached. The typed
    // success callback then finds no stored record and runs its own copy of the reader on
    // jsonFromData(), on the main loop.
    if (auto json = std::dynamic_pointer_cast<TolerantJSONRequestOperation>(operation))
        json->setReplyReader(std::move(readOnQueue));
    enqueueHTTPRequestOperation(operation);
    return operation;
}

Json ServiceHttpClient::jsonFromData(const Json& data)
{
    std::string text;
    // Only raw bodies are parsed: the bytes or text {"result":"1"} become an object, while a value
    // that is already an object or array gives null. Text that fails to parse also gives null, so
    // callers cannot tell it from a body that reads "null".
    if (data.is_binary())
        text.assign(data.get_binary().begin(), data.get_binary().end());
    else if (data.is_string())
        text = data.get<std::string>();
    else
        return nullptr;
    return platform::parseJsonText(text).value_or(Json());
}

} // namespace hs
