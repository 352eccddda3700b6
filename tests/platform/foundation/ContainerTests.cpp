/*
 * Checks where an application's folders lie and when they are created. A Container given a home
 * path creates nothing until a folder is asked for, and defaultHome() derives the home path from
 * the environment and an identifier. ScopedEnvironment changes process-wide variables for those
 * tests, and nested instances undo their changes in reverse order as their scopes end.
 */
#include "platform/foundation/Container.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using foundation::Container;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object, as a string literal does.
    ScopedEnvironment(const char* name, const char* value) : _name(name)
    {
        // The old value is copied at once, since setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    // Empty when the variable wasn't set, which differs from a variable set to an empty string:
    // the first is unset again, the second is restored.
    std::optional<std::string> _old;
};

} // namespace

TEST(Container, CreatesEachFolderOnFirstUse)
{
    testing_support::TemporaryFolder folder;
    Container container(folder.path() / "home");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "home"));

    struct Case {
        std::filesystem::path path;
        const char* relative;
    };
    // Filling this table calls the accessors, and those calls create the folders that the loop
    // looks for.
    const Case cases[] = {
        {container.documents(), "Documents"},
        {container.library(), "Library"},
        {container.preferences(), "Library/Preferences"},
        {container.caches(), "Library/Caches"},
        {container.outbox(), "Outbox"},
        {container.temporary(), "tmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, folder.path() / "home" / c.relative);
        EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.relative;
    }
}

TEST(Container, DefaultHomeFollowsXDGDataHome)
{
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(Container::defaultHome("com.example.reader"), "/srv/data/kestrava/com.example.reader");
    }
    ScopedEnvironment home("HOME", "/home/reader");
    {
        ScopedEnvironment unset("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(Container::defaultHome("com.example.reader"), "/home/reader/.local/share/kestrava/com.example.reader");
    }
    // The base-directory rules ignore a relative value.
    ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Container::defaultHome("com.example.reader"), "/home/reader/.local/share/kestrava/com.example.reader");
}

// The identifier comes from the bundle's Info.plist; it must stay one folder name.
TEST(Container, DefaultHomeStaysInsideTheDataFolderWhateverTheIdentifier)
{
    ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
    for (const char* identifier : {"../../etc", "a/b", "..", ".", "", "/abs"}) {
        auto home = Container::defaultHome(identifier);
        // Joined as it stands, "a/b" would add a level and "/abs" would replace the whole path, so
        // either would change the parent.
        EXPECT_EQ(home.parent_path(), "/srv/data/kestrava") << identifier;
        // The parent check alone would let ".." and "." through, because parent_path() works on
        // the text and doesn't resolve them.
        EXPECT_NE(home.filename(), "..");
        EXPECT_NE(home.filename(), ".");
    }
}
