#pragma once
// One HTTP request: GET or POST, an address, a tag for the caller's own bookkeeping, optional body and
// headers, and the handler its response is delivered to (on the engine thread).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine::network {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    /// An autoreleased request (GET, no tag, no handler).
    static HttpRequest* create();
    HttpRequest() = default;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& getUrl() const { return _url; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    const std::string& getTag() const { return _tag; }
    /// The body of a POST.
    void setRequestData(const char* data, size_t size);
    const std::vector<char>& getRequestData() const { return _data; }
    /// Extra header lines, "Name: value".
    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setResponseCallback(HttpResponseCallback callback) { _callback = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return _callback; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    Type _type = Type::GET;
    std::string _url;
    std::string _tag;
    std::vector<char> _data;
    std::vector<std::string> _headers;
    HttpResponseCallback _callback;
    void* _userData = nullptr;
};

}  // namespace engine::network
