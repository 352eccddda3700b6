#include "tools/demo-site/DemoSite.h"

#include "tools/demo-site/FormFields.h"
#include "tools/demo-site/PostQuery.h"
#include "tools/demo-site/RequestLog.h"
#include "tools/demo-site/ServiceEndpoints.h"
#include "tools/demo-site/SocialEndpoints.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

namespace demosite {
namespace {

// Fields whose values are secrets of the reader's user or of the publisher: the log
// shows that they came and how long they were, never what they were.
bool isSecretField(const std::string& key)
{
    return key == "api_key" || key == "device[token]" || key == "access_token" || key == "token" || key == "email";
}

std::string hidden(const std::string& value)
{
    return "<hidden, length " + std::to_string(value.size()) + ">";
}

// What the request log adds to the request line, filled by the handler that answers it.
// A request is read, answered and logged on one thread of the server.
struct RequestNote {
    std::string text;
    std::string loggedPath; // in place of the path when that holds a secret
};
thread_local RequestNote t_note;

bool isFormBody(const httplib::Request& request)
{
    return request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

// The query fields, then the form body's, in the order in which they were sent.
FormFields requestFields(const httplib::Request& request)
{
    std::string text;
    if (size_t question = request.target.find('?'); question != std::string::npos)
        text = request.target.substr(question + 1);
    if (isFormBody(request) && !request.body.empty())
        text += (text.empty() ? "" : "&") + request.body;
    return FormFields::parse(text);
}

std::string localTimestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string logLine(const httplib::Request& request, const httplib::Response& response)
{
    std::string line = localTimestamp() + " " + request.method + " "
        + RequestLog::printable(t_note.loggedPath.empty() ? request.path : t_note.loggedPath) + " "
        + std::to_string(response.status);
    FormFields fields = requestFields(request);
    if (!fields.entries().empty()) {
        line += " {";
        bool first = true;
        for (const auto& [key, value] : fields.entries()) {
            line += (first ? "" : ", ") + RequestLog::printable(key) + "="
                + RequestLog::printable(isSecretField(key) ? hidden(value) : value);
            first = false;
        }
        line += "}";
    }
    if (!t_note.text.empty())
        line += " -> " + RequestLog::printable(t_note.text);
    return line;
}

void answer(httplib::Response& response, const EndpointReply& reply)
{
    response.status = reply.status;
    response.set_header("Cache-Control", "no-store");
    // Bytes of broken UTF-8 that a client sent and the service echoes are replaced
    // rather than ending the reply with an exception.
    response.set_content(reply.body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
        "application/json; charset=utf-8");
    t_note.text = reply.note;
}

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

struct DemoSite::Server {
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> listenEnded { false };
    std::shared_ptr<const PostCatalog> catalog;
    std::shared_ptr<RequestLog> log;
    std::unique_ptr<CommentForm> comments;
    std::filesystem::path pictureFolder;
    int port = 0;
    std::string address;

    void addRoutes();
    void answerPosts(const httplib::Request& request, httplib::Response& response) const;
    void answerPicture(const httplib::Request& request, httplib::Response& response) const;
    void answerFile(const std::string& name, httplib::Response& response) const;
    void addSocialRoutes();
    void answerPostPage(const httplib::Request& request, httplib::Response& response) const;
};

void DemoSite::Server::addRoutes()
{
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_note = RequestNote();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Logged once the answer is ready but before it is sent, so that a client that has its
    // answer finds the request in the log, and requests sent one after the other are
    // logged in that order.
    http.set_post_routing_handler([log = log](const httplib::Request& request, httplib::Response& response) {
        log->write(logLine(request, response));
        t_note = RequestNote();
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        t_note.text = "the site failed to answer";
    });

    // A person may try the posts endpoint in a browser, so a query string works too.
    auto posts = [this](const httplib::Request& request, httplib::Response& response) {
        answerPosts(request, response);
    };
    http.Post(postsPath, posts);
    http.Get(postsPath, posts);
    http.Get(std::string(PostCatalog::uploadsPath) + R"(([A-Za-z0-9_-]+\.png))",
        [this](const httplib::Request& request, httplib::Response& response) { answerPicture(request, response); });

    addSocialRoutes();

    // The plugin's comments page that the native comments screen shows: a few invented
    // comments, the same for every post.
    http.Get("/wp-content/plugins/sarvento-mobile-app-plugin/comments.php",
        [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><head><title>Comments</title></head><body>"
                                 "<p><b>Giulia</b><br>Che bella notizia, grazie!</p>"
                                 "<p><b>Marco</b><br>Ci sarò anche quest'anno.</p>"
                                 "<p><b>Anna</b><br>Qualcuno sa a che ora si comincia?</p>"
                                 "</body></html>",
                "text/html; charset=UTF-8");
        });

    // The posts' pages at their permalinks; the log line shows the query the reader sent.
    http.Get("/", [this](const httplib::Request& request, httplib::Response& response) { answerPostPage(request, response); });
    http.Post(subscribePath, [](const httplib::Request& request, httplib::Response& response) {
        answer(response, ServiceEndpoints::subscribe(requestFields(request)));
    });
    http.Post(eventsPath, [](const httplib::Request& request, httplib::Response& response) {
        answer(response, ServiceEndpoints::addEvent(requestFields(request)));
    });
    http.Post(std::string(servicePath) + R"(/products/([^/]+)/banner)",
        [](const httplib::Request& request, httplib::Response& response) {
            answer(response, ServiceEndpoints::banner(requestFields(request)));
            t_note.loggedPath = std::string(servicePath) + "/products/" + hidden(request.matches[1].str()) + "/banner";
        });
    http.Post(std::string(servicePath) + R"(/products/([^/]+)/banners/([^/]+)/events/new_impression)",
        [](const httplib::Request& request, httplib::Response& response) {
            const std::string bannerID = request.matches[2].str();
            answer(response, ServiceEndpoints::bannerImpression(bannerID, requestFields(request)));
            t_note.loggedPath = std::string(servicePath) + "/products/" + hidden(request.matches[1].str()) + "/banners/"
                + bannerID + "/events/new_impression";
        });
}

void DemoSite::Server::addSocialRoutes()
{
    http.Get(std::string(GraphEndpoints::graphPath) + "/me", [](const httplib::Request& request, httplib::Response& response) {
        answer(response, GraphEndpoints::me(requestFields(request)));
    });
    auto avatar = [this](const httplib::Request&, httplib::Response& response) { answerFile("avatar.png", response); };
    http.Get(std::string(GraphEndpoints::graphPath) + R"(/([^/]+)/picture/?)", avatar);
    http.Get(R"(/avatar/([0-9a-f]{32}))", avatar);
    http.Get(GraphEndpoints::registerPath, [](const httplib::Request& request, httplib::Response& response) {
        answer(response, GraphEndpoints::registerLogin(requestFields(request)));
    });
    http.Post(CommentForm::path, [this](const httplib::Request& request, httplib::Response& response) {
        auto reply = comments->post(requestFields(request), address);
        response.status = reply.status;
        response.set_header("Cache-Control", "no-store");
        if (!reply.location.empty())
            response.set_header("Location", reply.location);
        else
            response.set_content(reply.page, "text/html; charset=UTF-8");
        t_note.text = reply.note;
    });
}

void DemoSite::Server::answerPosts(const httplib::Request& request, httplib::Response& response) const
{
    PostQuery query = PostQuery::fromFields(requestFields(request));
    EndpointReply reply;
    reply.body = catalog->reply(query, address);
    size_t shown = reply.body["posts"].size();
    reply.note = std::to_string(shown) + " of " + reply.body["post-count"].dump() + " posts from offset "
        + std::to_string(query.offset);
    if (query.category)
        reply.note += ", category " + *query.category;
    if (query.search)
        reply.note += ", search \"" + *query.search + "\"";
    answer(response, reply);
}

void DemoSite::Server::answerPicture(const httplib::Request& request, httplib::Response& response) const
{
    answerFile(request.matches[1].str(), response);
}

void DemoSite::Server::answerFile(const std::string& name, httplib::Response& response) const
{
    std::optional<std::string> picture = readFile(pictureFolder / name);
    if (!picture) {
        response.status = 404;
        t_note.text = "no such picture";
        return;
    }
    response.set_content(std::move(*picture), "image/png");
}

void DemoSite::Server::answerPostPage(const httplib::Request& request, httplib::Response& response) const
{
    const std::string postID = request.get_param_value("p");
    std::optional<std::string> page = postID.empty() ? std::nullopt : catalog->pageHTML(postID, address);
    if (!page) {
        response.status = 404;
        t_note.text = "no such post";
        return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::move(*page), "text/html; charset=utf-8");
    t_note.text = "page of post " + postID;
}

DemoSite::DemoSite(std::unique_ptr<Server> server)
    : _server(std::move(server))
{
}

DemoSite::~DemoSite()
{
    stop();
}

std::unique_ptr<DemoSite> DemoSite::start(const DemoSiteOptions& options, std::ostream& console, std::string& error)
{
    auto server = std::make_unique<Server>();
    server->catalog = PostCatalog::load(options.dataFolder, options.start, error);
    if (!server->catalog)
        return nullptr;
    const std::filesystem::path* logFolder = options.logFolder ? &*options.logFolder : nullptr;
    server->log = RequestLog::open(console, logFolder, error);
    if (!server->log)
        return nullptr;
    server->pictureFolder = options.dataFolder / "images";
    server->comments = std::make_unique<CommentForm>(*server->catalog);

    if (options.port < 0 || options.port > 65535) {
        error = "the port must lie between 0 and 65535";
        return nullptr;
    }
    // The reader keeps its connection open between requests; a short keep-alive lets the
    // site stop promptly after a signal.
    server->http.set_keep_alive_timeout(1);
    server->http.set_payload_max_length(1 << 20);
    // Without the library's shared port, a second site on the same port fails to start
    // instead of silently taking half of the first one's requests.
    server->http.set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->addRoutes();

    errno = 0;
    if (options.port == 0) {
        server->port = server->http.bind_to_any_port(host);
    } else if (server->http.bind_to_port(host, options.port)) {
        server->port = options.port;
    } else {
        server->port = -1;
    }
    if (server->port <= 0) {
        error = std::string("cannot listen on ") + host + ":" + std::to_string(options.port)
            + (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string());
        return nullptr;
    }
    server->address = std::string("http://") + host + ":" + std::to_string(server->port);
    // Also the first line of every run in the log file, which keeps the earlier runs.
    server->log->write("kestrava-demo-site listening on " + server->address);

    Server* running = server.get();
    server->thread = std::thread([running] {
        running->http.listen_after_bind();
        running->listenEnded = true;
    });
    // stop() only reaches a server whose accept loop has begun.
    while (!server->http.is_running() && !server->listenEnded)
        std::this_thread::yield();
    return std::unique_ptr<DemoSite>(new DemoSite(std::move(server)));
}

void DemoSite::stop()
{
    if (!_server || !_server->thread.joinable())
        return;
    _server->http.stop();
    _server->thread.join();
}

int DemoSite::port() const
{
    return _server->port;
}

const std::string& DemoSite::address() const
{
    return _server->address;
}

const PostCatalog& DemoSite::catalog() const
{
    return *_server->catalog;
}

const std::filesystem::path& DemoSite::logFile() const
{
    return _server->log->filePath();
}

std::filesystem::path DemoSite::defaultDataFolder()
{
    std::error_code failure;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        std::filesystem::path beside = program.parent_path() / "data";
        if (std::filesystem::exists(beside / "posts.json", failure))
            return beside;
    }
    return KESTRAVA_DEMO_SITE_SOURCE_DATA;
}

} // namespace demosite
