#pragma once

#include "backend/http/HttpMessage.h"
#include "backend/http/RequestContext.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::backend {

using Handler = std::function<HttpResponse(const HttpRequest&, RequestContext&)>;

// Table of routes by path, query selector and method. An unknown path or selector is 404, a
// known one asked with another method 405.
class Router {
 public:
  enum class Needs { Database, Nothing };

  void Add(std::string method, std::string path, std::string selector, Handler handler,
           Needs needs = Needs::Database);
  // route, when given, receives the index of the route that answered in labels(), or -1 when
  // no route serves the request.
  HttpResponse Dispatch(const HttpRequest& request, RequestContext& context,
                        int* route = nullptr) const;
  // The answer when it needs no database (refusals, the probe, the clock), so that it can be
  // given at once on the I/O thread; empty otherwise.
  std::optional<HttpResponse> DispatchWithoutDatabase(const HttpRequest& request,
                                                      RequestContext& context,
                                                      int* route = nullptr) const;
  // Each route's path, with "?selector" for routes told apart by their query: a bounded set of
  // names for the metrics.
  std::vector<std::string> labels() const;

 private:
  struct Route {
    std::string method;
    std::string path;
    std::string selector;
    Handler handler;
    Needs needs;
  };
  // The route for the request, or the refusal when there is none.
  OrRefusal<const Route*> Find(const HttpRequest& request) const;

  std::vector<Route> routes_;
};

}  // namespace zelvaro::backend
