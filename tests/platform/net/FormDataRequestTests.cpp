/*
 * Checks how form fields become the body of a POST: their order, their percent escaping and the
 * content type sent with them. The tests go through one helper that lets a callback fill in the
 * form, sends it to the local test server and returns the request as received. Expectations are
 * thus about the bytes on the wire and not about the state of the form object.
 */
#include "platform/net/FormDataRequest.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using net::FormDataRequest;
using net_testing::NetworkTest;
using testing_support::Reply;

namespace {

class FormDataRequestTest : public NetworkTest {
protected:
    // The body and the head of the post as the server received them.
    testing_support::RecordedRequest post(const std::function<void(FormDataRequest&)>& fill, const std::string& path)
    {
        server().reply(path, Reply::text("thanks"));
        auto request = FormDataRequest::requestWithURL(url(path));
        fill(*request);
        EXPECT_TRUE(run(*request).response);
        // Returns the first request recorded for the path, so each call within a test needs a path
        // of its own; a second post to the same one would yield the earlier request.
        return server().requestsFor(path).at(0);
    }
};

TEST_F(FormDataRequestTest, SendsFieldsInOrderEscapedAsUTF8)
{
    const auto received = post(
        [](FormDataRequest& form) {
            // Everything but letters, digits, "-", "." and "_" is escaped. A space becomes %20 and
            // not "+", and "~" is escaped as well.
            form.addPostValue("text", ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`");
            // Each byte of the UTF-8 form is escaped separately: U+00E8 is the two bytes C3 A8 and
            // is sent as %C3%A8.
            form.addPostValue("name", "Caff\u00e8 \u2013 \u6771\u4eac");
            form.addPostValue("plain key", "AZaz09-._");
            // A number goes out as its decimal text.
            form.addPostValue("limit", 15);
        },
        "/form");

    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(received.body,
        "text=%3A%2F%3F%23%5B%5D%40%21%24%20%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%7E%60"
        "&name=Caff%C3%A8%20%E2%80%93%20%E6%9D%B1%E4%BA%AC"
        "&plain%20key=AZaz09-._"
        "&limit=15");
}

TEST_F(FormDataRequestTest, SetReplacesEveryEarlierValueOfTheKeyAndAddOnlyAppends)
{
    struct Case {
        const char* path;
        std::function<void(FormDataRequest&)> fill;
        const char* body;
    };
    // In "/set" the fields are a=1, b=2, a=3 before the set; both values of "a" go and the new one
    // joins at the end, giving b=2&a=4 and not a=4&b=2. An empty form is still sent as a POST,
    // with an empty body.
    const std::vector<Case> cases = {
        {"/add", [](FormDataRequest& f) { f.addPostValue("a", "1"); f.addPostValue("b", "2"); f.addPostValue("a", "3"); },
            "a=1&b=2&a=3"},
        {"/set", [](FormDataRequest& f) { f.addPostValue("a", "1"); f.addPostValue("b", "2"); f.addPostValue("a", "3");
            f.setPostValue("a", "4"); },
            "b=2&a=4"},
        {"/set-new", [](FormDataRequest& f) { f.setPostValue("a", "1"); f.setPostValue("b", "2"); }, "a=1&b=2"},
        {"/set-then-add", [](FormDataRequest& f) { f.setPostValue("a", "1"); f.addPostValue("a", "2"); }, "a=1&a=2"},
        {"/empty", [](FormDataRequest&) {}, ""},
    };
    for (const auto& c : cases) {
        const auto received = post(c.fill, c.path);
        EXPECT_EQ(received.method, "POST") << c.path;
        EXPECT_EQ(received.body, c.body) << c.path;
    }
}

// The caller's own content type gives way to the form's, which names the charset.
TEST_F(FormDataRequestTest, FormContentTypeReplacesTheCallersOwn)
{
    const auto received = post(
        [](FormDataRequest& form) {
            // Given without a charset and before the field is added, so the form has something to
            // replace.
            form.addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
            form.addPostValue("comment", "ok");
        },
        "/comment");

    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(received.body, "comment=ok");
}

} // namespace
