#include "service/SVWebView.h"

#include "platform/foundation/Log.h"

#include <string_view>

namespace {

// The query gives "sarvento" a value when one of its "&"-separated items starts with
// "sarvento=" and has more after it; an empty value counts as absent.
bool queryMarksSarvento(std::string_view query)
{
    constexpr std::string_view variable = "sarvento=";
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const std::string_view item = query.substr(start, end - start);
        if (item.size() > variable.size() && item.substr(0, variable.size()) == variable)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

// The fragment is everything after the first "#", and only the address part before it
// decides between "?" and "&" and holds the query that may carry the flag already: a "?"
// or a "sarvento=" inside a fragment is the page's own business, and a flag placed after
// one would never reach the site.
std::optional<foundation::URL> SVWebView::addSarventoToURL(const foundation::URL& url)
{
    const std::string& text = url.absoluteString();
    const size_t hash = text.find('#');
    const std::string_view address = std::string_view(text).substr(0, hash);
    const size_t question = address.find('?');
    if (question != std::string_view::npos && queryMarksSarvento(address.substr(question + 1)))
        return url;
    std::string marked(address);
    marked += question == std::string_view::npos ? "?" : "&";
    marked += "sarvento=true";
    if (hash != std::string::npos)
        marked += text.substr(hash);
    return foundation::URL::URLWithString(marked);
}

std::optional<web::URLRequest> SVWebView::sarventoRequest(const web::URLRequest& request)
{
    if (!request.URL())
        return std::nullopt;
    auto marked = addSarventoToURL(*request.URL());
    if (!marked)
        return std::nullopt;
    web::URLRequest copy(marked);
    copy.setCachePolicy(request.cachePolicy());
    copy.setHTTPMethod(request.HTTPMethod());
    copy.setAllHTTPHeaderFields(request.allHTTPHeaderFields());
    copy.setHTTPBody(request.HTTPBody());
    copy.setHTTPBodyStream(request.HTTPBodyStream());
    copy.setHTTPShouldHandleCookies(request.HTTPShouldHandleCookies());
    copy.setHTTPShouldUsePipelining(request.HTTPShouldUsePipelining());
    return copy;
}

// A request whose marked text is no URL would load nothing at all; it loads unmarked.
void SVWebView::sarventoLoadRequest(const web::URLRequest& request)
{
    auto marked = sarventoRequest(request);
    if (!marked) {
        foundation::log("SVWebView: the page at {} cannot be marked; it loads unmarked",
            request.URL() ? request.URL()->host() : std::string("(no URL)"));
        web::WebView::loadRequest(request);
        return;
    }
    web::WebView::loadRequest(*marked);
}

void SVWebView::loadRequest(const web::URLRequest& request)
{
    sarventoLoadRequest(request);
}
