/*
 * Supplies the model, the store file and the short helpers that the data tests share.
 * newsEntities() describes the entities, newsModel() turns them into a model, and reopen() opens
 * the store with it and puts a new context on top. The helpers work on whichever context is
 * current and report errors as test failures, so tests can call them without checking. The folder
 * lives as long as the fixture, so a reopened store finds the same file.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

namespace data_testing {

using data::AttributeType;

std::vector<data::EntityDescription> newsEntities()
{
    data::EntityDescription article("Article");
    article.setClass<TestArticle>()
        .addAttribute("title", AttributeType::String)
        .addAttribute("postID", AttributeType::String, {.indexed = true})
        .addAttribute("favourite", AttributeType::Boolean)
        .addAttribute("commentCount", AttributeType::Integer)
        .addAttribute("pubDate", AttributeType::Date, {.indexed = true})
        .addAttribute("score", AttributeType::Real)
        .addAttribute("blob", AttributeType::Data)
        .addToOne("author", "Author", "articles")
        .addToMany("medias", "ArticleMedia", "article")
        .addToMany("tags", "Tag", "articles");
    data::EntityDescription author("Author");
    author.addAttribute("name", AttributeType::String)
        .addAttribute("authorID", AttributeType::String, {.indexed = true})
        .addToMany("articles", "Article", "author")
        .addToOne("profile", "Profile", "author");
    data::EntityDescription media("ArticleMedia");
    media.addAttribute("url", AttributeType::String)
        .addAttribute("position", AttributeType::Integer)
        .addToOne("article", "Article", "medias");
    data::EntityDescription category("Category");
    // Category's relationships name no inverse; the others here name theirs on both ends.
    category.addAttribute("slug", AttributeType::String, {.indexed = true})
        .addToOne("lastArticle", "Article")
        .addToMany("articles", "Article");
    data::EntityDescription tag("Tag");
    tag.addAttribute("name", AttributeType::String).addToMany("articles", "Article", "tags");
    data::EntityDescription profile("Profile");
    profile.addAttribute("bio", AttributeType::String).addToOne("author", "Author", "profile");
    return {article, author, media, category, tag, profile};
}

std::shared_ptr<const data::Model> newsModel()
{
    std::optional<foundation::Error> error;
    auto model = data::Model::make(newsEntities(), &error);
    // An EXPECT is needed because googletest's ASSERT macros return without a value and so can't
    // be used in a function that returns one. After a failure the caller receives the null model.
    EXPECT_TRUE(model) << (error ? error->description() : "");
    return model;
}

StoreFixture::StoreFixture()
{
    // Assertions that return can't stand in a constructor itself, but they can in a function it
    // calls. If opening fails there, googletest skips the test body, which would otherwise use a
    // null context.
    reopen();
}

void StoreFixture::close()
{
    // The context goes before the store it was made from. Objects a test still holds came from
    // that context and have to be fetched again after a reopen.
    _context.reset();
    _store.reset();
}

void StoreFixture::removeFiles()
{
    close();
    // In write-ahead mode SQLite keeps "-wal" and "-shm" files beside the database. A log left
    // behind could be taken for part of a new file with the same name.
    for (auto suffix : {"", "-wal", "-shm"})
        foundation::files::remove(storePath().string() + suffix);
}

void StoreFixture::reopen(std::shared_ptr<const data::Model> model)
{
    // Closing first drops unsaved changes along with the old context, so what is read afterwards
    // comes from the file.
    close();
    std::optional<foundation::Error> error;
    _store = data::Store::open(std::move(model), storePath(), &error);
    ASSERT_TRUE(_store) << (error ? error->description() : "");
    _context = data::Context::make(_store);
}

std::shared_ptr<data::ManagedObject> StoreFixture::insertArticle(const std::string& postID, const std::string& title)
{
    auto article = _context->insertObject("Article");
    article->setValue(postID, "postID");
    // Without a title the article gets one made from its postID, "Title 2" for "2". An empty title
    // therefore can't be passed here and has to be set afterwards.
    article->setValue(title.empty() ? "Title " + postID : title, "title");
    return article;
}

std::vector<std::shared_ptr<data::ManagedObject>> StoreFixture::fetch(const data::FetchRequest& request)
{
    std::optional<foundation::Error> error;
    auto result = _context->executeFetchRequest(request, &error);
    // The streamed text is evaluated only when the check fails, so the error is dereferenced only
    // when there is one.
    EXPECT_FALSE(error) << error->description();
    return result;
}

std::vector<std::shared_ptr<data::ManagedObject>> StoreFixture::fetchAll(const std::string& entity)
{
    return fetch({.entityName = entity});
}

std::shared_ptr<data::ManagedObject> StoreFixture::articleWithPostID(const std::string& postID)
{
    auto result = fetch({.entityName = "Article", .predicate = data::Key("postID") == postID});
    // If several articles share the postID, the first one fetched is returned. Null means that
    // none matched, so tests that use the result directly rely on the article being there.
    return result.empty() ? nullptr : result.front();
}

void StoreFixture::save()
{
    auto error = _context->save();
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_FALSE(error) << error->description();
}

std::vector<std::string> StoreFixture::strings(const std::vector<std::shared_ptr<data::ManagedObject>>& objects,
    const std::string& key)
{
    std::vector<std::string> result;
    for (const auto& object : objects) {
        const auto& value = object->valueForKey(key);
        result.push_back(value.isNull() ? "nil" : value.stringValue());
    }
    return result;
}

} // namespace data_testing
