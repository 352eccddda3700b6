#pragma once

#include "screens/FirstViewController.h"
#include "tests/app/AppFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Article;

namespace screens_testing {

inline constexpr const char* postsPath = "/wp-content/plugins/sarvento-mobile-app-plugin/posts.php";

// One post of a scripted posts reply.
struct Post {
    Post(std::string id, std::string date = "2013-05-03 10:00:00", bool sticky = false, std::string title = {})
        : id(std::move(id)), date(std::move(date)), sticky(sticky), title(std::move(title))
    {
    }

    std::string id;
    std::string date;
    bool sticky;
    std::string title;
    // The row's and the card's picture, paths of the server ("" for none).
    std::string thumb;
    int comments = 0;
};

// A posts reply as the site plugin writes it; `postCount` is the listing's whole size.
std::string postsReply(const std::vector<Post>& posts, size_t postCount = 0);
// The articles' post ids, in order.
std::vector<std::string> postIDs(const std::vector<std::shared_ptr<Article>>& articles);
// Posts `first` ... `first + count - 1`, one an hour back from 3 May 2013 10:00.
std::vector<Post> numberedPosts(int first, int count);

// The running reader on a phone whose site is the loopback server, whose posts endpoint
// answers what the test scripts (by default nothing, a 404). Rome time; the clock stands
// on 3 May 2013 12:00.
class ListTest : public app_testing::AppTest {
protected:
    ListTest();
    ~ListTest() override;

    // The list's replies: each first page and further page answered in turn; past the
    // script the last answer repeats.
    void scriptPosts(std::vector<testing_support::Reply> replies);
    // Launches and waits until the first listing has been shown.
    std::shared_ptr<FirstViewController> launchList();
    // The list the application shows.
    std::shared_ptr<FirstViewController> list();
    // Runs the main loop until the list has no request outstanding.
    bool waitForListing(const std::shared_ptr<FirstViewController>& list);
    // Lets the launch overlay and the list's own overlay go.
    void settle() { advance(3.0); }
    void setCards(bool cards) { manager()->setExtendedVisualizationEnabled(cards); }
    // A small picture the server serves at "/images/<name>.png", and its URL.
    std::string imageURL(const std::string& name);
    size_t postsRequests() { return server().requestCount(postsPath); }
    // Articles stored as the site sent them, newest first, `count` of them.
    void storeArticles(int count);

    static std::string pictureBytes();
};

} // namespace screens_testing
