/*
 * Fills the detail record from a table that pairs each JSON key with a member pointer.
 */
#include "clients/resources/StudyResDetail.h"

#include "clients/resources/ReplyTextFields.h"

namespace hs {

StudyResDetail StudyResDetail::fromDict(const platform::Json& dict)
{
    using D = StudyResDetail;
    // The table is static because it is the same for every reply. A key left out of it would leave
    // its member absent even when the reply has the value, so a new member needs a row here.
    static const ReplyTextField<D> fields[] = {
        {"result", &D::result},
        {"desc", &D::desc},
        {"res_id", &D::res_id},
        {"res_name", &D::res_name},
        {"res_info", &D::res_info},
        {"upload_time", &D::upload_time},
        {"grade", &D::grade},
        {"subject", &D::subject},
        {"version", &D::version},
        {"view_count", &D::view_count},
        {"down_count", &D::down_count},
        {"res_type", &D::res_type},
        {"res_size", &D::res_size},
        {"res_url", &D::res_url},
    };
    D detail;
    readReplyTextFields(dict, detail, fields);
    return detail;
}

} // namespace hs
