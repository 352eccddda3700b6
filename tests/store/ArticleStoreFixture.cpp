/*
 * Prepares the surroundings of the store tests and makes the sample records they work with. The
 * constructor sets the device, writes the bundle and opens the store last; the destructor lets the
 * store go first and then removes the rest. The free functions build records from a name, an id or
 * a revision, so a test can work out the expected values and tell two revisions of one post apart.
 */
#include "tests/store/ArticleStoreFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

#include <stdexcept>

namespace store_testing {

namespace fs = std::filesystem;
using foundation::Value;

// The store's path is built from the temporary folder, so _folder has to stay declared before
// _storeFile.
ArticleStoreFixture::ArticleStoreFixture()
    : _storeFile(_folder.path() / "Documents" / "Kestrava.sqlite")
    , _savedDevice(foundation::DeviceProfile::current())
{
    auto device = foundation::DeviceProfile::iphone();
    device.localeIdentifier = "en_US";
    device.preferredLanguages = {"en"};
    device.timeZoneIdentifier = "Europe/Rome";
    setDevice(device);
    writeBundle("http://site.test");
    reopen();
}

ArticleStoreFixture::~ArticleStoreFixture()
{
    ArticleStore::setShared(nullptr);
    foundation::Bundle::setMain(nullptr);
    foundation::DeviceProfile::setCurrent(_savedDevice);
}

// The old store is released before the new one opens the same file, so the two do not share it.
// Objects fetched before the call belong to the old stack.
void ArticleStoreFixture::reopen()
{
    ArticleStore::setShared(nullptr);
    ArticleStore::setShared(std::make_shared<ArticleStore>(_storeFile));
}

// Rewrites the bundle in place and installs a new Bundle object for it. Without a root URL the
// Wordpress dictionary is still written, only empty. Leaving out the strings empties the strings
// file of an earlier call. A failed step throws, so no test runs on a half-written bundle.
void ArticleStoreFixture::writeBundle(const std::optional<std::string>& rootURL, const std::string& englishStrings)
{
    auto bundle = _folder.path() / "bundle";
    foundation::Dictionary wordpress;
    if (rootURL)
        wordpress.set("RootURL", *rootURL);
    Value info = foundation::Dictionary {{"Kestrava", foundation::Dictionary {{"Wordpress", wordpress}}}};
    if (!foundation::files::createDirectories(bundle / "en.lproj")
        || !foundation::files::writeAtomically(bundle / "Info.plist", foundation::PropertyList::writeXML(info))
        || !foundation::files::writeAtomically(bundle / "en.lproj" / "Localizable.strings", englishStrings))
        throw std::runtime_error("cannot write the test bundle");
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(bundle));
}

std::shared_ptr<TQWPMedia> video(const std::string& code)
{
    return TQWPMedia::videoWithYouTubeCode(code);
}

// The name "photo" gives photo.jpg with the thumbnails photo-150x150.jpg and photo-300x300.jpg.
std::shared_ptr<TQWPMedia> image(const std::string& name)
{
    auto media = std::make_shared<TQWPMedia>();
    media->setMediaType(TQWPMedia::mediaTypeImage);
    media->setFullMediaURLString("http://site.test/images/" + name + ".jpg");
    media->setThumbMediaURLString("http://site.test/images/" + name + "-150x150.jpg");
    media->setBigThumbMediaURLString("http://site.test/images/" + name + "-300x300.jpg");
    return media;
}

std::shared_ptr<TQWPAuthor> author(std::optional<std::string> authorID, std::string name)
{
    auto record = std::make_shared<TQWPAuthor>();
    record->setAuthorID(std::move(authorID));
    record->setName(std::move(name));
    return record;
}

std::shared_ptr<TQWPCategory> category(std::optional<std::string> slug, std::string name, std::string categoryID)
{
    auto record = std::make_shared<TQWPCategory>();
    record->setSlug(std::move(slug));
    record->setName(std::move(name));
    // An empty id leaves the record's own default in place instead of storing empty text.
    if (!categoryID.empty())
        record->setCategoryID(std::move(categoryID));
    return record;
}

// For id "1" and revision 2 the title is "Title 1 r2", the comment count 20 and the date 7200
// seconds after the base, so a higher revision is also the later one. The revision should not be
// negative, since the count is unsigned.
std::shared_ptr<TQWPPost> post(const std::string& postID, int revision)
{
    auto record = std::make_shared<TQWPPost>();
    auto suffix = " " + postID + " r" + std::to_string(revision);
    record->setPostID(postID);
    record->setTitle("Title" + suffix);
    record->setContent("<p>Content" + suffix + "</p>");
    record->setPermalink("http://site.test/?p=" + postID + "&r=" + std::to_string(revision));
    record->setCommentsCount(uint32_t(revision * 10));
    record->setPubDate(foundation::Date::fromTimeIntervalSince1970(1'900'000'000 + revision * 3600.0));
    record->setDesc("Description" + suffix);
    // The author's id depends on the revision alone but the name on the post as well: posts "1"
    // and "2" at revision 1 share "author-1" under two different names.
    record->setAuthor(author("author-" + std::to_string(revision), "Author" + suffix));
    return record;
}

} // namespace store_testing
