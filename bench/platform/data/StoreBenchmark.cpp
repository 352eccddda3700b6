// The two store jobs that the article list leans on, each next to the same work written by
// hand against sqlite3 on the same file: upserting a large batch of articles found by key
// and saving once, and fetching the 30 newest of 100,000.

#include "platform/data/Context.h"
#include "platform/data/Key.h"
#include "platform/data/Model.h"
#include "platform/data/Store.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using data::AttributeType;
using foundation::Value;

constexpr int kUpsertCount = 10'000;
constexpr int kStoredCount = 100'000;
constexpr int kNewestCount = 30;

// What a post of the site carries.
struct Post {
    std::string postID;
    std::string title;
    std::string url;
    std::string content;
    std::string desc;
    int64_t commentCount;
    // Seconds since 1970: setFields turns them into a Date, bindPost binds them as they are.
    double pubDate;
    std::string mainImageURL;
    std::string mainThumbURL;
};

// An article as the hand-written fetch reads it.
struct ArticleRow {
    int64_t key;
    Post post;
    bool favourite;
};

// The order matters: bindPost numbers its parameters by it, and newestWithSQLite reads its result
// columns by it. A column added or moved here has to be moved in both.
const char* const kColumns[] = {"postID", "title", "url", "content", "desc", "commentCount", "pubDate",
    "mainImageURL", "mainThumbURL"};

// The two indexed attributes are the ones the benchmarks lean on: postID finds an article during
// the upsert, pubDate sorts the newest ones. The hand-written SQL runs on files made from this
// model, so it uses the same attribute names.
std::shared_ptr<const data::Model> articleModel()
{
    data::EntityDescription article("Article");
    article.addAttribute("postID", AttributeType::String, {.indexed = true})
        .addAttribute("title", AttributeType::String)
        .addAttribute("url", AttributeType::String)
        .addAttribute("content", AttributeType::String)
        .addAttribute("desc", AttributeType::String)
        .addAttribute("commentCount", AttributeType::Integer)
        .addAttribute("pubDate", AttributeType::Date, {.indexed = true})
        .addAttribute("mainImageURL", AttributeType::String)
        .addAttribute("mainThumbURL", AttributeType::String)
        .addAttribute("favourite", AttributeType::Boolean);
    return data::Model::make({article});
}

// The content is padded or cut to exactly contentSize bytes, and dates rise by a minute per
// number, so higher numbers are newer. Post 7 at revision 1 has 7 % 50 + 1 = 8 comments and the
// date 1,600,000,420.
Post makePost(int number, int revision, size_t contentSize)
{
    auto id = std::to_string(number);
    std::string content = "<p>Revision " + std::to_string(revision) + " of post " + id + "</p>";
    content.resize(contentSize, 'x');
    return {id, "Title of post " + id + " rev " + std::to_string(revision),
        "https://example.org/?p=" + id, std::move(content), "Short description of " + id,
        int64_t(number % 50 + revision), 1'600'000'000.0 + number * 60.0,
        "https://example.org/images/" + id + ".jpg", "https://example.org/images/" + id + "-150x150.jpg"};
}

// Leaves postID out: it is the key an article is found by, so callers set it once, on a newly
// inserted article.
void setFields(data::ManagedObject& article, const Post& post)
{
    article.setValue(post.title, "title");
    article.setValue(post.url, "url");
    article.setValue(post.content, "content");
    article.setValue(post.desc, "desc");
    article.setValue(post.commentCount, "commentCount");
    article.setValue(foundation::Date::fromTimeIntervalSince1970(post.pubDate), "pubDate");
    article.setValue(post.mainImageURL, "mainImageURL");
    article.setValue(post.mainThumbURL, "mainThumbURL");
}

class Folder {
public:
    Folder()
    {
        // mkdtemp replaces the X's in place, which is why the pattern is a mutable string and
        // becomes the path afterwards.
        std::string pattern = (fs::temp_directory_path() / "kestrava-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        _path = pattern;
    }
    ~Folder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

Folder& folder()
{
    // Made on first use and removed at exit, so the benchmarks share the template files in it.
    static Folder instance;
    return instance;
}

// A store file with the given posts saved, made once through the store itself.
fs::path makeStoreFile(const std::string& name, int count, int revision, size_t contentSize, int step)
{
    auto path = folder().path() / name;
    if (fs::exists(path))
        return path;
    auto context = data::Context::make(data::Store::open(articleModel(), path));
    // The step leaves gaps in the numbers: a count of 10,000 with step 2 stores posts 0, 2, 4 up
    // to 9,998, which is 5,000 articles.
    for (int number = 0; number < count; number += step) {
        auto article = context->insertObject("Article");
        auto post = makePost(number, revision, contentSize);
        article->setValue(post.postID, "postID");
        setFields(*article, post);
    }
    if (auto error = context->save())
        throw std::runtime_error(error->description());
    foundation::RunLoop::main().runPending();
    return path;
}

// Half of the batch is already stored (the even posts), at an older revision.
const fs::path& upsertTemplate()
{
    static fs::path path = makeStoreFile("upsert-template.sqlite", kUpsertCount, 0, 2000, 2);
    return path;
}

const fs::path& newestFile()
{
    // Contents are 200 bytes here against 2,000 in the upsert files. With 100,000 posts stored,
    // the newest 30 are numbers 99,999 down to 99,970.
    static fs::path path = makeStoreFile("newest.sqlite", kStoredCount, 0, 200, 1);
    return path;
}

const std::vector<Post>& upsertBatch()
{
    // Built once and kept for the whole run, so making the posts stays out of the timing. The
    // SQLite side also binds pointers into these strings without copying them.
    static std::vector<Post> posts = [] {
        std::vector<Post> result;
        for (int number = 0; number < kUpsertCount; ++number)
            result.push_back(makePost(number, 1, 2000));
        return result;
    }();
    return posts;
}

// Gives each iteration the same starting rows, since an upsert changes the file it works on. The
// old -wal and -shm go too, because SQLite would otherwise find a log beside the new file that
// belongs to the old one. Only the main file is copied, so the source's rows must already be in
// it, and the previous user of work.sqlite must have closed it.
fs::path freshCopy(const fs::path& source)
{
    auto target = folder().path() / "work.sqlite";
    for (auto suffix : {"", "-wal", "-shm"})
        fs::remove(target.string() + suffix);
    fs::copy_file(source, target);
    return target;
}

// MARK: - The store

void upsertWithStore(benchmark::State& state)
{
    const auto& posts = upsertBatch();
    // Builds the template before the loop, so that no iteration has to.
    upsertTemplate();
    for (auto _ : state) {
        state.PauseTiming();
        auto context = data::Context::make(data::Store::open(articleModel(), freshCopy(upsertTemplate())));
        state.ResumeTiming();
        for (const auto& post : posts) {
            // One fetch per post. The even numbers are found and updated, the odd ones inserted,
            // which makes 5,000 of each.
            auto found = context->executeFetchRequest({.entityName = "Article", .predicate = data::Key("postID") == post.postID});
            auto article = found.empty() ? nullptr : found.front();
            if (!article) {
                article = context->insertObject("Article");
                article->setValue(post.postID, "postID");
            }
            setFields(*article, post);
        }
        if (auto error = context->save())
            state.SkipWithError(error->description().c_str());
        state.PauseTiming();
        foundation::RunLoop::main().runPending();
        // Let go while the clock is stopped, and before the next freshCopy replaces the file under
        // it.
        context.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUpsertCount);
}

// With a fresh context every time, each fetch makes its objects from the rows; otherwise
// they are already registered, as when the list fetches again.
void newestWithStore(benchmark::State& state, bool freshContext)
{
    // The store is opened once and shared by all contexts, so even the fresh-context variant does
    // not time opening the file.
    auto store = data::Store::open(articleModel(), newestFile());
    auto context = data::Context::make(store);
    const data::FetchRequest request {
        .entityName = "Article", .sortDescriptors = {{"pubDate", false}}, .fetchLimit = kNewestCount};
    for (auto _ : state) {
        if (freshContext) {
            state.PauseTiming();
            context.reset();
            context = data::Context::make(store);
            state.ResumeTiming();
        }
        auto newest = context->executeFetchRequest(request);
        if (newest.size() != size_t(kNewestCount))
            state.SkipWithError("wrong number of articles");
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(newest);
    }
}

// MARK: - The same by hand

struct Connection {
    explicit Connection(const fs::path& path)
    {
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        // The journal mode is stored in the file, but synchronous belongs to the connection and
        // has to be set at each opening. With FULL in WAL mode every commit syncs the log, so the
        // timed COMMIT includes that cost.
        sqlite3_exec(handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~Connection() { sqlite3_close_v2(handle); }
    // The caller owns the statement and must finalize it; sqlite3_close_v2 keeps the connection
    // alive until the last one is gone.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle));
        return statement;
    }
    sqlite3* handle = nullptr;
};

// SQLITE_STATIC makes SQLite keep the pointer and not a copy, so the text must stay alive and
// unchanged until the statement has been stepped or bound anew. The posts of upsertBatch do.
void bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
}

// Parameters count from 1 and follow kColumns. INSERT and UPDATE both begin with these nine, so
// one function serves both.
void bindPost(sqlite3_stmt* statement, const Post& post)
{
    bindText(statement, 1, post.postID);
    bindText(statement, 2, post.title);
    bindText(statement, 3, post.url);
    bindText(statement, 4, post.content);
    bindText(statement, 5, post.desc);
    sqlite3_bind_int64(statement, 6, post.commentCount);
    sqlite3_bind_double(statement, 7, post.pubDate);
    bindText(statement, 8, post.mainImageURL);
    bindText(statement, 9, post.mainThumbURL);
}

std::string text(sqlite3_stmt* statement, int column)
{
    // A NULL column gives a null pointer, read here as an empty string. The byte count is asked
    // for after the text, as it then describes the converted form, and the bytes are copied
    // because the next step or reset invalidates them.
    auto bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return bytes ? std::string(bytes, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

void upsertWithSQLite(benchmark::State& state)
{
    const auto& posts = upsertBatch();
    upsertTemplate();
    std::string columns;
    std::string placeholders;
    std::string assignments;
    // After postID and title the three strings read "postID, title", "?, ?" and "postID = ?, title
    // = ?".
    for (auto column : kColumns) {
        columns += std::string(columns.empty() ? "" : ", ") + column;
        placeholders += placeholders.empty() ? "?" : ", ?";
        assignments += std::string(assignments.empty() ? "" : ", ") + column + " = ?";
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto owned = std::make_unique<Connection>(freshCopy(upsertTemplate()));
        auto& connection = *owned;
        state.ResumeTiming();
        auto find = connection.prepare("SELECT Z_PK FROM Article WHERE postID = ?");
        auto insert = connection.prepare("INSERT INTO Article (" + columns + ") VALUES (" + placeholders + ")");
        auto update = connection.prepare("UPDATE Article SET " + assignments + " WHERE Z_PK = ?");
        // One transaction around the whole batch matches the single save of the store's version;
        // without it every statement would commit and sync by itself. IMMEDIATE takes the write
        // lock at the start and not at the first write.
        sqlite3_exec(connection.handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& post : posts) {
            bindText(find, 1, post.postID);
            bool found = sqlite3_step(find) == SQLITE_ROW;
            // The key is read before the reset, after which the row is no longer available.
            int64_t key = found ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            auto statement = found ? update : insert;
            bindPost(statement, post);
            // The tenth parameter exists only in the UPDATE, where it follows the nine assignments
            // and names the row.
            if (found)
                sqlite3_bind_int64(statement, 10, key);
            if (sqlite3_step(statement) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(connection.handle));
            // A statement that has been stepped must be reset before new values can be bound for
            // the next post.
            sqlite3_reset(statement);
        }
        if (sqlite3_exec(connection.handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(connection.handle));
        for (auto statement : {find, insert, update})
            sqlite3_finalize(statement);
        state.PauseTiming();
        // The connection sits in a unique_ptr so that it can be closed here, with the clock
        // stopped and ahead of the next freshCopy.
        owned.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUpsertCount);
}

void newestWithSQLite(benchmark::State& state)
{
    Connection connection(newestFile());
    // These two come first, so kColumns starts at result column 2: pubDate, at index 6 there, is
    // read from column 8.
    std::string columns = "Z_PK, favourite";
    for (auto column : kColumns)
        columns += std::string(", ") + column;
    // Prepared once outside the loop, so the timing covers stepping through the rows and copying
    // them into ArticleRow values.
    auto newest = connection.prepare(
        "SELECT " + columns + " FROM Article ORDER BY pubDate DESC LIMIT " + std::to_string(kNewestCount));
    for (auto _ : state) {
        std::vector<ArticleRow> rows;
        while (sqlite3_step(newest) == SQLITE_ROW) {
            rows.push_back({sqlite3_column_int64(newest, 0),
                {text(newest, 2), text(newest, 3), text(newest, 4), text(newest, 5), text(newest, 6),
                    sqlite3_column_int64(newest, 7), sqlite3_column_double(newest, 8), text(newest, 9),
                    text(newest, 10)},
                sqlite3_column_int(newest, 1) != 0});
        }
        // Rewinds the query so that the next iteration runs it again from the first row.
        sqlite3_reset(newest);
        if (rows.size() != size_t(kNewestCount))
            state.SkipWithError("wrong number of articles");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(newest);
}

} // namespace

BENCHMARK(upsertWithStore)->Name("Upsert10000/store")->Unit(benchmark::kMillisecond);
BENCHMARK(upsertWithSQLite)->Name("Upsert10000/sqlite3")->Unit(benchmark::kMillisecond);
// Both captures run the same function: false keeps one context for all iterations, true replaces
// it before each fetch.
BENCHMARK_CAPTURE(newestWithStore, registered, false)->Name("Newest30Of100000/store")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(newestWithStore, fresh, true)
    ->Name("Newest30Of100000/store-fresh-context")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(newestWithSQLite)->Name("Newest30Of100000/sqlite3")->Unit(benchmark::kMicrosecond);
