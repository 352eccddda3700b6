#pragma once

#include "platform/data/Context.h"
#include "platform/data/Model.h"
#include "platform/data/Predicate.h"
#include "platform/data/Store.h"

#include <filesystem>
#include <memory>
#include <string_view>

// The article store's stack: the model of Article, Author, Category and ArticleMedia, one
// SQLite file and the main thread's context on it, each made on first use and kept for
// the whole run. The platform manager owns the application's stack and installs it as the
// shared one, through which the entity classes look up and insert their objects. Main
// thread only.
class ArticleStore {
public:
    explicit ArticleStore(std::filesystem::path file);
    ~ArticleStore();
    ArticleStore(const ArticleStore&) = delete;
    ArticleStore& operator=(const ArticleStore&) = delete;

    // The installed stack; null before the platform manager (or a test) installs one.
    static std::shared_ptr<ArticleStore> shared();
    static void setShared(std::shared_ptr<ArticleStore> store);
    // The shared stack's context; null without one.
    static std::shared_ptr<data::Context> sharedContext();
    // The first object of the entity that the predicate matches in the shared context;
    // null without a context, without a match, or when the fetch fails.
    static std::shared_ptr<data::ManagedObject> firstObject(std::string_view entityName, data::Predicate predicate);

    const std::filesystem::path& file() const { return _file; }

    std::shared_ptr<const data::Model> managedObjectModel();
    // The store file, opened (created, brought up to the model) on first use. A file that
    // cannot be used is moved aside by the store and a fresh one made; when not even that
    // works, the run goes on with an empty store in a temporary file, removed with the stack.
    std::shared_ptr<data::Store> persistentStoreCoordinator();
    std::shared_ptr<data::Context> managedObjectContext();
    // Saves the context when it has changes; a failure is logged and the changes stay.
    void saveContext();

private:
    std::filesystem::path _file;
    std::filesystem::path _temporaryFile;
    bool _opened = false;
    std::shared_ptr<data::Store> _store;
    std::shared_ptr<data::Context> _context;
};
