/*
 * Builds the article database's stack on demand: asking for the context opens the store, and
 * opening the store asks for the model. The context and the store are kept in the instance, the
 * model in a static that the whole process shares. The entity classes hold no stack of their own;
 * they reach the installed one through the static functions, so a lookup made before setShared()
 * finds nothing. When the store file cannot be opened, a temporary one takes its place, and the
 * destructor deletes it.
 */
#include "store/ArticleStore.h"

#include "platform/data/DataError.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "store/Article.h"
#include "store/ArticleMedia.h"
#include "store/Author.h"
#include "store/Category.h"

using data::AttributeType;

namespace {

// Returned by reference, so that setShared() can assign to the same pointer that shared() reads.
// As a function's static it is made at the first call, whatever the order in which other files'
// globals are set up.
std::shared_ptr<ArticleStore>& installedStore()
{
    static std::shared_ptr<ArticleStore> store;
    return store;
}

// The attribute names are the strings that the entity classes pass to their getters and setters,
// and the entity names are their entityName constants; a name changed on one side only no longer
// matches. The third argument of a relationship names its inverse, so "medias" and "article" are
// the two ends of one link.
std::shared_ptr<const data::Model> makeModel()
{
    const data::AttributeOptions key {.indexed = true};

    data::EntityDescription article("Article");
    article.setClass<Article>()
        .addAttribute("title", AttributeType::String)
        .addAttribute("postID", AttributeType::String, key)
        .addAttribute("url", AttributeType::String)
        .addAttribute("content", AttributeType::String)
        .addAttribute("desc", AttributeType::String)
        .addAttribute("favourite", AttributeType::Boolean, key)
        .addAttribute("commentCount", AttributeType::Integer)
        .addAttribute("pubDate", AttributeType::Date, key)
        .addAttribute("readDate", AttributeType::Date)
        .addAttribute("mainImageURL", AttributeType::String)
        .addAttribute("mainThumbURL", AttributeType::String)
        .addAttribute("mainBigThumbURL", AttributeType::String)
        .addAttribute("mainVideoURL", AttributeType::String)
        .addToMany("medias", "ArticleMedia", "article")
        .addToOne("author", "Author", "articles");

    data::EntityDescription author("Author");
    author.setClass<Author>()
        .addAttribute("name", AttributeType::String)
        .addAttribute("imageURL", AttributeType::String)
        .addAttribute("authorID", AttributeType::String, key)
        .addToMany("articles", "Article", "author");

    // Neither relationship to Article names an inverse, unlike those between Article, Author and
    // ArticleMedia, and Article has no relationship back to its categories.
    data::EntityDescription category("Category");
    category.setClass<Category>()
        .addAttribute("name", AttributeType::String)
        .addAttribute("categoryID", AttributeType::String, key)
        .addAttribute("slug", AttributeType::String, key)
        .addAttribute("articleCount", AttributeType::Integer)
        .addAttribute("active", AttributeType::Boolean)
        .addAttribute("imageURL", AttributeType::String)
        .addAttribute("priority", AttributeType::Integer)
        .addToOne("lastArticle", "Article")
        .addToMany("articles", "Article");

    data::EntityDescription media("ArticleMedia");
    media.setClass<ArticleMedia>()
        .addAttribute("thumbURL", AttributeType::String)
        .addAttribute("bigThumbURL", AttributeType::String)
        .addAttribute("imageURL", AttributeType::String, key)
        .addAttribute("videoURL", AttributeType::String, key)
        .addAttribute("youtubeCode", AttributeType::String)
        .addAttribute("position", AttributeType::Integer)
        .addToOne("article", "Article", "medias");

    std::optional<foundation::Error> error;
    auto model = data::Model::make({article, author, category, media}, &error);
    if (!model)
        foundation::log("The article model is invalid: {}", error ? error->description() : std::string());
    return model;
}

void logUnresolved(const foundation::Error& error)
{
    foundation::log("Unresolved error {}, {}", error.description(), error.userInfo().description());
}

} // namespace

ArticleStore::ArticleStore(std::filesystem::path file) : _file(std::move(file)) {}

// The context goes before the store it was made on, and both are let go before the files are
// deleted. The file given to the constructor is left alone; only the temporary one is removed.
ArticleStore::~ArticleStore()
{
    _context.reset();
    _store.reset();
    if (_temporaryFile.empty())
        return;
    // SQLite can keep a write-ahead log, a shared-memory file and a rollback journal beside a
    // database, named after it with these suffixes, so deleting the database alone could leave
    // them behind.
    for (auto suffix : {"", "-wal", "-shm", "-journal"}) {
        auto companion = _temporaryFile;
        companion += suffix;
        foundation::files::remove(companion);
    }
}

std::shared_ptr<ArticleStore> ArticleStore::shared()
{
    return installedStore();
}

// The former stack is destroyed here if nobody else holds it. A null pointer uninstalls it, after
// which sharedContext() and firstObject() give null.
void ArticleStore::setShared(std::shared_ptr<ArticleStore> store)
{
    installedStore() = std::move(store);
}

std::shared_ptr<data::Context> ArticleStore::sharedContext()
{
    auto store = shared();
    return store ? store->managedObjectContext() : nullptr;
}

// The request has no sort order, so when several objects match, nothing here decides which one is
// returned. The result has the base type; callers cast it to their entity class.
std::shared_ptr<data::ManagedObject> ArticleStore::firstObject(std::string_view entityName, data::Predicate predicate)
{
    auto context = sharedContext();
    if (!context)
        return nullptr;
    data::FetchRequest request {.entityName = std::string(entityName), .predicate = std::move(predicate), .fetchLimit = 1};
    auto objects = context->executeFetchRequest(request);
    return objects.empty() ? nullptr : objects.front();
}

std::shared_ptr<const data::Model> ArticleStore::managedObjectModel()
{
    // Immutable, so one model serves every stack of the process.
    static const std::shared_ptr<const data::Model> model = makeModel();
    return model;
}

std::shared_ptr<data::Store> ArticleStore::persistentStoreCoordinator()
{
    if (_opened)
        return _store;
    // Set before the attempt, so the file is tried once per instance. Later calls return what the
    // first one left in _store, even if that is null.
    _opened = true;
    auto model = managedObjectModel();
    std::optional<foundation::Error> error;
    _store = data::Store::open(model, _file, &error);
    // The store is usable in this case, but without the former contents. The log entry carries the
    // path of the file that was moved aside.
    if (_store && !_store->movedAsidePath().empty()) {
        logUnresolved(data::makeDataError(data::DataErrorCode::StoreFailure,
            "The store file could not be opened and was moved aside; a fresh store is used",
            foundation::Dictionary {{"movedAsidePath", _store->movedAsidePath().string()}}));
    }
    if (!_store) {
        logUnresolved(error.value_or(data::makeDataError(data::DataErrorCode::StoreFailure, "no store")));
        // The reader can still read what arrives in this run, from a store of its own in
        // the temporary folder that goes with the stack.
        std::error_code ignored;
        // With an error code argument the call returns an empty path on failure instead of
        // throwing; the file name is then relative to the working directory.
        auto temporary = std::filesystem::temp_directory_path(ignored) / "Kestrava-unsaved.sqlite";
        // The path is remembered before the file is opened, so the destructor also clears up after
        // an opening that fails halfway. The new UUID keeps the files of different runs apart.
        _temporaryFile = foundation::files::uniqueSibling(temporary, foundation::makeUUID());
        _store = data::Store::open(model, _temporaryFile);
    }
    return _store;
}

// The first call opens the store too. If no context could be made, the next call tries again, but
// with the store that the first opening left, as that is not repeated.
std::shared_ptr<data::Context> ArticleStore::managedObjectContext()
{
    if (!_context)
        _context = data::Context::make(persistentStoreCoordinator());
    return _context;
}

// Goes through managedObjectContext(), so saving before anything was read opens the store.
void ArticleStore::saveContext()
{
    auto context = managedObjectContext();
    if (context && context->hasChanges()) {
        if (auto error = context->save())
            logUnresolved(*error);
    }
    // Written on every call, also when there was nothing to save. The application tests look for
    // exactly this text to place the saves among the service's requests.
    foundation::log("CoreData saved");
}
