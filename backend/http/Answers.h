#pragma once

#include "backend/http/HttpMessage.h"
#include "common/base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zelvaro::backend {

HttpResponse JsonAnswer(const nlohmann::ordered_json& body, int status = 200);
HttpResponse TextAnswer(std::string body, int status = 200);
// {"status":"error","error_code":code,"message":message}
HttpResponse ErrorAnswer(int status, const std::string& code, const std::string& message);
// The database failed: logged with the tag, answered 503.
HttpResponse StorageFailure(const std::string& tag, const Error& error);

// A JSON object body, or the 400 answer explaining why it is not one.
struct JsonBody {
  std::optional<nlohmann::ordered_json> json;
  HttpResponse refusal;
};
JsonBody ParseJsonObject(const HttpRequest& request);

// A form body (or query), or the 400 answer.
struct FormBody {
  std::optional<std::map<std::string, std::string>> fields;
  HttpResponse refusal;
};
FormBody ParseFormBody(const std::string& text);

// Reads a record with the given mapping; wrong member types give a 400 answer.
template <typename Record>
std::optional<Record> ReadRecord(const nlohmann::ordered_json& json, HttpResponse& refusal) {
  try {
    return json.get<Record>();
  } catch (const nlohmann::json::exception&) {
    refusal = ErrorAnswer(400, "bad_request", "a member has the wrong type");
    return std::nullopt;
  }
}

}  // namespace zelvaro::backend
