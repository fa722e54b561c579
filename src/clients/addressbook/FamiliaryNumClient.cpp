/*
 * Packs family-number queries, edits, dial requests and student lookups into service commands and
 * sends them through one shared client. Each method names its fields by the protocol's keys and
 * passes the completion on to the inherited call, whose template argument picks the record built
 * from the reply.
 */
#include "clients/addressbook/FamiliaryNumClient.h"

#include "core/ServerConfig.h"

#include <nlohmann/json.hpp>

namespace hs {

FamiliaryNumClient& FamiliaryNumClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static FamiliaryNumClient& client = *new FamiliaryNumClient;
    return client;
}

FamiliaryNumClient::FamiliaryNumClient() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

ServiceHttpClient::Ptr FamiliaryNumClient::queryTeacherFamiliarityNumber(
    const std::string&, Done<FamiliarityNumberList> done)
{
    return call<FamiliarityNumberList>(
        Command::service("query_familiarity_number", {}), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr FamiliaryNumClient::editteacherfamiliaritynumber(const std::string& type,
    const std::string& position, const std::string& name, const std::string& tel, Done<ResultMsg> done)
{
    // The four values go out as given, for a deletion as well, so the caller must keep the
    // position within the slots.
    return call<ResultMsg>(Command::service("editteacherfamiliaritynumber",
                               {{"type", type}, {"position", position}, {"name", name}, {"tel", tel}}),
        ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr FamiliaryNumClient::teacherp2pDial(
    const std::string& type, const std::string& tel, const std::string& studentId, Done<ResultMsg> done)
{
    // The protocol key is "studentid", all lower case. An empty id is still put among the fields.
    return call<ResultMsg>(
        Command::service("teacher_p2p_dial", {{"type", type}, {"tel", tel}, {"studentid", studentId}}),
        ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr FamiliaryNumClient::getstudentinfo(
    const std::string& grouptype, const std::string& groupid, Done<StudentInfoList> done)
{
    return call<StudentInfoList>(
        Command::service("getstudentinfo", {{"grouptype", grouptype}, {"groupid", groupid}}), ResultCheck::None,
        std::move(done));
}

} // namespace hs
