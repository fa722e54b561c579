#pragma once
// The contact-group client: "getgroupinfo" on the service terminal, asked by the
// recipient picker, the address books and the class switch. The completion gets
// the groups whatever the reply's "result"; the caller judges it.
#include "clients/addressbook/ContactGroup.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class ContactClient : public ServiceHttpClient {
public:
    static ContactClient& sharedClient();

    // `type`, `grouptype` and `groupid` travel unchanged (empty texts allowed).
    Ptr getContact(const std::string& type, const std::string& grouptype, const std::string& groupid,
        std::function<void(ServiceResult<ContactGroup>)> done);

private:
    ContactClient();
};

} // namespace hs
