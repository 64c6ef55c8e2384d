#pragma once
// The outcome of an HttpRequest, as its handler receives it on the engine thread.
//
// Succeeded means the transfer completed and the server answered with a 2xx status. Otherwise the error
// text says why: the transfer failed (refused connection, timeout, certificate, body over the cap...; the
// status is then 0 unless the server had answered) or the status was not 2xx (the body is kept).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine::network {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    bool isSucceed() const { return _succeeded; }
    long getResponseCode() const { return _code; }
    const std::vector<char>& getResponseData() const { return _data; }
    std::string getResponseDataString() const { return std::string(_data.begin(), _data.end()); }
    const std::string& getErrorBuffer() const { return _error; }

    void setSucceed(bool succeeded) { _succeeded = succeeded; }
    void setResponseCode(long code) { _code = code; }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }
    void setErrorBuffer(std::string error) { _error = std::move(error); }

private:
    HttpRequest* _request;  // retained
    bool _succeeded = false;
    long _code = 0;
    std::vector<char> _data;
    std::string _error;
};

}  // namespace engine::network
