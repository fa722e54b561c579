#pragma once
// The reply of "query_familiarity_number": the signed-in parent's family numbers.
#include "clients/addressbook/FamiliarityNumber.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class FamiliarityNumberList {
public:
    platform::Json result; // as sent; describe() of it is "1" on success
    std::string desc;
    std::vector<FamiliarityNumber> list; // "qqlist", reply order; empty when missing

    bool succeeded() const { return platform::describe(result) == "1"; }

    static FamiliarityNumberList fromDict(const platform::Json& dict);
};

} // namespace hs
