/*
 * Creates autoreleased requests, stores their bodies, and makes a response hold a reference to its
 * request for its whole life.
 */
#include "engine/network/HttpRequest.h"

#include "engine/network/HttpResponse.h"

namespace engine::network {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, size_t size) {
    // A null pointer means an empty body, whatever size was passed.
    if (!data) size = 0;
    _data.assign(data, data + size);
}

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request) _request->release();
}

}  // namespace engine::network
