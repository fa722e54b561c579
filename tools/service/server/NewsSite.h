#pragma once
// The news content server on the file host: the topic list, a topic's article
// pages (form fields, or the query for the offers list), an article, its web
// page and the articles' pictures. The content is public: no session.
#include "server/ServiceContext.h"

#include <optional>

namespace hs::service {

// Nothing when the request is not one of the news server's paths.
std::optional<ServiceReply> handleNews(ServiceContext& context, const ServiceRequest& request);

} // namespace hs::service
