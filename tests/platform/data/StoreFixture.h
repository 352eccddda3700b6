#pragma once

#include "platform/data/Context.h"
#include "platform/data/Key.h"
#include "platform/data/Model.h"
#include "platform/data/Store.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace data_testing {

// An application class with a field of its own that is not stored.
class TestArticle : public data::ManagedObject {
public:
    bool menuVisible = false;
};

// A small news model with every kind of attribute and relationship:
//   Article: title, postID (key), favourite, commentCount, pubDate (key), score, blob;
//            author (to-one, inverse Author.articles), medias (to-many, inverse
//            ArticleMedia.article), tags (many-to-many with Tag.articles)
//   Author: name, authorID (key); articles; profile (one-to-one with Profile.author)
//   ArticleMedia: url, position; article
//   Category: slug; lastArticle (to-one, no inverse); articles (to-many, no inverse)
//   Tag: name; articles
//   Profile: bio; author
std::vector<data::EntityDescription> newsEntities();
std::shared_ptr<const data::Model> newsModel();

// Each test gets a fresh folder, a manual clock and a context on "Kestrava.sqlite" in it.
class StoreFixture : public testing_support::ManualClockFixture {
protected:
    StoreFixture();

    std::filesystem::path storePath() const { return _folder.path() / "Kestrava.sqlite"; }
    const std::filesystem::path& folder() const { return _folder.path(); }

    // Drops the context and the store, then opens the file again with the model.
    void reopen(std::shared_ptr<const data::Model> model = newsModel());
    void close();
    // Closes and removes the store's files, for tests that build the file themselves.
    void removeFiles();

    std::shared_ptr<data::ManagedObject> insertArticle(const std::string& postID, const std::string& title = {});
    std::vector<std::shared_ptr<data::ManagedObject>> fetch(const data::FetchRequest& request);
    std::vector<std::shared_ptr<data::ManagedObject>> fetchAll(const std::string& entity);
    std::shared_ptr<data::ManagedObject> articleWithPostID(const std::string& postID);
    void save();
    // The values of one key of the objects, in order, for readable comparisons.
    static std::vector<std::string> strings(const std::vector<std::shared_ptr<data::ManagedObject>>& objects,
        const std::string& key = "postID");

    std::shared_ptr<data::Store> _store;
    std::shared_ptr<data::Context> _context;

private:
    testing_support::TemporaryFolder _folder;
};

} // namespace data_testing
