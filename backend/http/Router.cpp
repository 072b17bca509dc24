#include "backend/http/Router.h"

#include "backend/http/Answers.h"
#include "backend/http/UrlEncoding.h"

namespace zelvaro::backend {

void Router::Add(std::string method, std::string path, std::string selector, Handler handler) {
  routes_.push_back({std::move(method), std::move(path), std::move(selector), std::move(handler)});
}

HttpResponse Router::Dispatch(const HttpRequest& request, RequestContext& context) const {
  const std::string selector = QuerySelector(request.query);
  std::string allowed;
  bool path_known = false;
  for (const Route& route : routes_) {
    if (route.path != request.path) continue;
    path_known = true;
    if (!route.selector.empty() && route.selector != selector) continue;
    if (route.method == request.method) return route.handler(request, context);
    allowed += (allowed.empty() ? "" : ", ") + route.method;
  }
  if (allowed.empty()) {
    return ErrorAnswer(404, "not_found", path_known ? "unknown operation" : "unknown path");
  }
  HttpResponse response = ErrorAnswer(405, "method_not_allowed", "use " + allowed);
  response.headers.emplace_back("Allow", allowed);
  return response;
}

}  // namespace zelvaro::backend
