#pragma once

#include "platform/foundation/Value.h"
#include "platform/net/HTTPRequest.h"

#include <string>
#include <utility>
#include <vector>

namespace net {

// A form post: fields sent as "application/x-www-form-urlencoded; charset=utf-8" with the
// method POST, in the order they were added, each "key=value" with "&" between, keys and
// values percent-escaped as UTF-8 with the form escaping set.
class FormDataRequest : public HTTPRequest {
public:
    static std::shared_ptr<FormDataRequest> requestWithURL(foundation::URL url);

    // Removes every earlier value of the key, then appends this one.
    void setPostValue(const std::string& key, const foundation::Value& value);
    // Appends, keeping earlier values of the key.
    void addPostValue(const std::string& key, const foundation::Value& value);

    const std::vector<std::pair<std::string, std::string>>& postData() const { return _postData; }
    // The body as it will be sent.
    std::string encodedPostBody() const;

protected:
    explicit FormDataRequest(foundation::URL url);
    void buildPostBody() override;

private:
    std::vector<std::pair<std::string, std::string>> _postData;
};

} // namespace net
