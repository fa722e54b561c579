/*
 * Reads one entry of the likes list in two steps: schema() describes five optional texts, and
 * fromMapped() copies them out of an entry the mapper has already put into that shape.
 */
#include "clients/addressbook/PraiseClassModel.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

const platform::JsonMapper& PraiseClassModel::schema()
{
    using platform::JsonMapper;
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .text("classname", JsonMapper::Optional)
                                                          .text("teachername", JsonMapper::Optional)
                                                          .text("teacherid", JsonMapper::Optional)
                                                          .text("praisenum", JsonMapper::Optional)
                                                          .text("remaindum", JsonMapper::Optional));
    return mapper;
}

// Pass only entries mapped by schema(). The lookups expect all five keys to be there, and
// get<std::string>() throws on a value that is no text, so a raw reply entry with a numeric count
// would fail. A new field belongs in both methods.
PraiseClassModel PraiseClassModel::fromMapped(const platform::Json& mapped)
{
    PraiseClassModel model;
    model.classname = mapped["classname"].get<std::string>();
    model.teachername = mapped["teachername"].get<std::string>();
    model.teacherid = mapped["teacherid"].get<std::string>();
    model.praisenum = mapped["praisenum"].get<std::string>();
    model.remaindum = mapped["remaindum"].get<std::string>();
    return model;
}

} // namespace hs
