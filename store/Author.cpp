/*
 * Looks authors up through the shared article store and updates or inserts them from the site's
 * records.
 */
#include "store/Author.h"

#include "platform/data/Key.h"
#include "plugin/TQWPAuthor.h"
#include "store/ArticleStore.h"

std::shared_ptr<Author> Author::authorWithAuthorID(const std::optional<std::string>& authorID)
{
    if (!authorID)
        return nullptr;
    return std::dynamic_pointer_cast<Author>(ArticleStore::firstObject(entityName, data::Key("authorID") == *authorID));
}

std::shared_ptr<Author> Author::authorWithWPAuthor(const std::shared_ptr<TQWPAuthor>& record)
{
    if (!record)
        return nullptr;
    auto author = authorWithAuthorID(record->authorID());
    if (!author) {
        auto context = ArticleStore::sharedContext();
        author = context ? context->insertObject<Author>(entityName) : nullptr;
        if (!author)
            return nullptr;
        // The id is set on insertion only, since an author that was found already has it. The name
        // and avatar are overwritten each time, so a record without them clears the stored ones.
        author->setAuthorID(record->authorID());
    }
    author->setName(record->name());
    author->setImageURL(record->avatarURLString());
    return author;
}
