/*
 * Gathers form fields as ordered pairs and turns them into the request's body at the moment the
 * request starts.
 */
#include "platform/net/FormDataRequest.h"

namespace net {

std::shared_ptr<FormDataRequest> FormDataRequest::requestWithURL(foundation::URL url)
{
    return std::shared_ptr<FormDataRequest>(new FormDataRequest(std::move(url)));
}

FormDataRequest::FormDataRequest(foundation::URL url) : HTTPRequest(std::move(url))
{
    setRequestMethod("POST");
}

void FormDataRequest::setPostValue(const std::string& key, const foundation::Value& value)
{
    // Resetting a key moves it to the end: a=1, b=2, then a=3 is sent as "b=2&a=3".
    std::erase_if(_postData, [&](const auto& field) { return field.first == key; });
    addPostValue(key, value);
}

void FormDataRequest::addPostValue(const std::string& key, const foundation::Value& value)
{
    _postData.emplace_back(key, value.stringValue());
}

std::string FormDataRequest::encodedPostBody() const
{
    std::string body;
    for (size_t index = 0; index < _postData.size(); ++index) {
        if (index > 0)
            body += '&';
        // Keys and values are escaped separately, so an "&" or "=" within them cannot be taken for
        // a separator.
        body += foundation::escapeFormValue(_postData[index].first);
        body += '=';
        body += foundation::escapeFormValue(_postData[index].second);
    }
    return body;
}

void FormDataRequest::buildPostBody()
{
    // Replaces any body set by hand, and comes before the base call, which looks at the body to
    // choose the method.
    setPostBody(encodedPostBody());
    addRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    HTTPRequest::buildPostBody();
}

} // namespace net
