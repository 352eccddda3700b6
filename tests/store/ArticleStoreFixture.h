#pragma once

#include "platform/foundation/DeviceProfile.h"
#include "plugin/TQWPPost.h"
#include "store/Article.h"
#include "store/ArticleStore.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store_testing {

// Each test gets a fresh "Kestrava.sqlite" installed as the shared article store, a main
// bundle with the site's root URL and a Localizable.strings file that it may write, an
// English-speaking device in Rome and a manual clock.
class ArticleStoreFixture : public testing_support::ManualClockFixture {
protected:
    ArticleStoreFixture();
    ~ArticleStoreFixture() override;

    const std::filesystem::path& storeFile() const { return _storeFile; }
    const std::filesystem::path& folder() const { return _folder.path(); }
    std::shared_ptr<data::Context> context() { return ArticleStore::sharedContext(); }

    // Installs a new stack on the same file, as a new run of the application would.
    void reopen();
    // A bundle whose configuration has this root URL (none for nothing), with the strings.
    void writeBundle(const std::optional<std::string>& rootURL, const std::string& englishStrings = {});
    void setDevice(foundation::DeviceProfile profile) { foundation::DeviceProfile::setCurrent(std::move(profile)); }

    template <class T>
    std::vector<std::shared_ptr<T>> fetchAll(const std::string& entity)
    {
        return context()->executeFetchRequest<T>({.entityName = entity});
    }

private:
    testing_support::TemporaryFolder _folder;
    std::filesystem::path _storeFile;
    foundation::DeviceProfile _savedDevice;
};

// Records as the posts reply makes them.
std::shared_ptr<TQWPMedia> video(const std::string& code);
std::shared_ptr<TQWPMedia> image(const std::string& name);
std::shared_ptr<TQWPAuthor> author(std::optional<std::string> authorID, std::string name);
std::shared_ptr<TQWPCategory> category(std::optional<std::string> slug, std::string name, std::string categoryID = {});
// A post with a title, content, permalink, comment count, date, description and author
// derived from the id and the revision; no medias and no categories.
std::shared_ptr<TQWPPost> post(const std::string& postID, int revision = 1);

} // namespace store_testing
