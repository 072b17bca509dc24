#pragma once

#include "backend/http/HttpMessage.h"
#include "common/base/JsonRecord.h"
#include "common/base/Result.h"
#include "common/base/UrlEncoding.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace zelvaro::backend {

HttpResponse JsonAnswer(const Json& body, int status = 200);
template <JsonRecord Record>
HttpResponse JsonAnswer(const Record& record, int status = 200) {
  HttpResponse response;
  response.status = status;
  response.body = ToJsonText(record);
  return response;
}
HttpResponse TextAnswer(std::string body, int status = 200);
// {"status":"error","error_code":code,"message":message}
HttpResponse ErrorAnswer(int status, const std::string& code, const std::string& message);
// The database failed: logged with the tag, answered 503.
HttpResponse StorageFailure(std::string_view tag, const Error& error);

// The stored value, or the 503 answer of StorageFailure when the database failed.
template <typename T>
OrRefusal<T> OrStorageFailure(std::string_view tag, Result<T> stored) {
  if (!stored) return StorageFailure(tag, stored.error());
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(stored).value();
  }
}

// The request's body as a JSON object, or the 400 answer explaining why it is not one.
OrRefusal<Json> ReadJsonObject(const HttpRequest& request);
// The same, read by the fast parser: the same refusals; the root is an object.
OrRefusal<JsonDocument> ReadJsonDocument(const HttpRequest& request);

// A form body (or query) by field name, or the 400 answer.
OrRefusal<FormFieldsByName> ReadForm(std::string_view text);

// Reads a record with the given mapping; wrong member types give a 400 answer.
template <typename Record>
OrRefusal<Record> ReadRecord(const Json& json) {
  auto record = FromJson<Record>(json);
  if (!record) return ErrorAnswer(400, "bad_request", record.error().message);
  return std::move(record).value();
}

template <typename Record>
OrRefusal<Record> ReadRecord(const JsonNode& json) {
  auto record = FromJson<Record>(json);
  if (!record) return ErrorAnswer(400, "bad_request", record.error().message);
  return std::move(record).value();
}

// The request's JSON object body read as a record, or the 400 answer.
template <typename Record>
OrRefusal<Record> ReadJsonBody(const HttpRequest& request) {
  ZELVARO_TRY(document, ReadJsonDocument(request));
  return ReadRecord<Record>(document.root());
}

}  // namespace zelvaro::backend
