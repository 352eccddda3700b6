/*
 * Checks that settings outlive the object that holds them. The usual pattern is to set values
 * through one UserDefaults, let it go or synchronize it, and read the same file through a second
 * one, so that memory cannot hide a missing write. Other tests cover unreadable files, failed
 * writes, and the shared standard defaults, whose file depends on the current container and main
 * bundle. The files lie in a temporary folder that belongs to the fixture.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using foundation::Array;
using foundation::Dictionary;
using foundation::UserDefaults;
using foundation::Value;
namespace files = foundation::files;

namespace {

class UserDefaultsTest : public testing::Test {
protected:
    // The Preferences folder is not created here, so the first write has to make it. Tests that
    // put a file there beforehand create the folder themselves.
    std::filesystem::path file() const { return _folder.path() / "Preferences" / "com.example.reader.plist"; }

    // Lists what lies in the preferences folder, so a test can show that no stray file was left.
    // Directory iteration has no fixed order, hence the sort.
    std::vector<std::filesystem::path> filesBeside() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(file().parent_path()))
            found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // A bundle that names the application, for the standard defaults' file name.
    std::shared_ptr<foundation::Bundle> makeBundle() const
    {
        auto root = _folder.path() / "bundle";
        files::createDirectories(root);
        files::writeAtomically(root / "Info.plist",
            foundation::PropertyList::writeXML(Value(Dictionary{{"CFBundleIdentifier", "com.example.reader"}})));
        // The Info.plist is already on disk at this point, so the bundle can find the identifier
        // whenever it reads it.
        return std::make_shared<foundation::Bundle>(root);
    }

    testing_support::TemporaryFolder _folder;
};

// Puts the process-wide state back when a test ends, even if a failed ASSERT returns early. The
// standard defaults go first, while the container and bundle they were made from are still set. As
// a local of the test body it also runs before the fixture's folder is destroyed.
struct RestoreGlobals {
    ~RestoreGlobals()
    {
        UserDefaults::resetStandard();
        foundation::Bundle::setMain(nullptr);
        foundation::Container::setCurrent(nullptr);
    }
};

} // namespace

TEST_F(UserDefaultsTest, ValuesSurviveARestartAfterSynchronize)
{
    {
        UserDefaults defaults(file());
        defaults.setBool(true, "extended_visualization");
        defaults.setObject(Value("Ada"), "SVCommentsName");
        defaults.setInteger(-12, "count");
        defaults.setDouble(2.5, "ratio");
        defaults.setObject(Value(Array{"a", Dictionary{{"b", 1}}}), "list");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_TRUE(files::exists(file()));
    }
    // The first object is gone by now, so these values can come from nowhere but the file.
    UserDefaults restarted(file());
    EXPECT_TRUE(restarted.boolForKey("extended_visualization"));
    // The flag must come back as a Boolean, not as the number 1, which boolForKey would also read
    // as true.
    EXPECT_TRUE(restarted.objectForKey("extended_visualization").isBoolean());
    EXPECT_EQ(restarted.stringForKey("SVCommentsName"), "Ada");
    EXPECT_EQ(restarted.integerForKey("count"), -12);
    EXPECT_DOUBLE_EQ(restarted.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(restarted.objectForKey("list"), Value(Array{"a", Dictionary{{"b", 1}}}));
}

TEST_F(UserDefaultsTest, PendingChangesAreWrittenWhenTheDefaultsGoAway)
{
    {
        // There is no synchronize() call: leaving the block destroys the object, and that has to
        // write the change.
        UserDefaults defaults(file());
        defaults.setBool(true, "SVManagerRegistered");
    }
    EXPECT_TRUE(UserDefaults(file()).boolForKey("SVManagerRegistered"));
}

TEST_F(UserDefaultsTest, RemovingAndSettingNullForgetTheKey)
{
    {
        UserDefaults defaults(file());
        defaults.setObject(Value("a@example.com"), "SVCommentsEmail");
        defaults.setObject(Value("Ada"), "SVCommentsName");
        defaults.setObject(Value(7), "SVUserFacebookID");
        // Writes the keys first, so that the removals below have to take them out of the file and
        // not just out of memory.
        ASSERT_TRUE(defaults.synchronize());
        defaults.removeObjectForKey("SVCommentsEmail");
        // Setting a null value does the same as removing the key.
        defaults.setObject(Value(), "SVCommentsName");
        EXPECT_TRUE(defaults.objectForKey("SVCommentsEmail").isNull());
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults restarted(file());
    EXPECT_FALSE(restarted.stringForKey("SVCommentsEmail"));
    EXPECT_FALSE(restarted.stringForKey("SVCommentsName"));
    // A stored number can be read as a string. The key that was not removed also shows that the
    // rest of the file survives.
    EXPECT_EQ(restarted.stringForKey("SVUserFacebookID"), "7");
}

TEST_F(UserDefaultsTest, TypedReadingsOfMissingAndOtherValues)
{
    // Reading never fails: a missing key gives false, 0 or no string. Text converts to the type
    // asked for, so "YES" is true and "15" is 15, but an array has no string form.
    UserDefaults defaults(file());
    defaults.setObject(Value("YES"), "flagText");
    defaults.setObject(Value("15"), "numberText");
    defaults.setObject(Value(Array{}), "list");
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.stringForKey("missing"));
    EXPECT_TRUE(defaults.boolForKey("flagText"));
    EXPECT_EQ(defaults.integerForKey("numberText"), 15);
    EXPECT_FALSE(defaults.stringForKey("list"));
}

// The corrupt file may hold the reader's settings in a form we cannot read: it is kept
// under another name, and writing the new defaults never touches it.
TEST_F(UserDefaultsTest, ACorruptFileIsKeptAsideAndTheDefaultsStartEmpty)
{
    // Cut off inside a key, so it is not a complete property list.
    const std::string corrupt = "<?xml version=\"1.0\"?><plist><dict><key>half";
    files::createDirectories(file().parent_path());
    ASSERT_TRUE(files::writeAtomically(file(), corrupt));

    // Opened before the defaults exist, to catch what they log while loading.
    foundation::LogCapture capture;
    {
        UserDefaults defaults(file());
        EXPECT_TRUE(defaults.objectForKey("half").isNull());
        EXPECT_TRUE(capture.contains("cannot be read"));
        defaults.setBool(true, "fresh");
        ASSERT_TRUE(defaults.synchronize());
    }
    auto aside = std::filesystem::path(file().string() + ".corrupt-1");
    // Exactly two files: the new defaults and the copy set aside, with nothing temporary left
    // behind.
    EXPECT_EQ(filesBeside(), (std::vector<std::filesystem::path>{file(), aside}));
    EXPECT_EQ(files::read(aside), corrupt);
    EXPECT_TRUE(UserDefaults(file()).boolForKey("fresh"));

    // This one is well formed but holds an array where a dictionary is needed, which counts as
    // unreadable too. The suffix moves on to 2, so the first copy is not overwritten.
    ASSERT_TRUE(files::writeAtomically(file(), "<plist><array/></plist>"));
    UserDefaults again(file());
    EXPECT_TRUE(files::exists(std::filesystem::path(file().string() + ".corrupt-2")));
    EXPECT_EQ(files::read(aside), corrupt);
}

TEST_F(UserDefaultsTest, AFailedWriteReportsFalseAndKeepsTheChangesPending)
{
    // A file where the folder should be makes every write fail, whatever our rights.
    ASSERT_TRUE(files::writeAtomically(file().parent_path(), "in the way"));
    UserDefaults defaults(file());
    defaults.setBool(true, "flag");
    foundation::LogCapture capture;
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(capture.contains("cannot write"));
    // Once the file in the way is gone, the folder can be created. The flag is not set again, so
    // the second synchronize() has to write the change kept from the failed one.
    ASSERT_TRUE(files::remove(file().parent_path()));
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(UserDefaults(file()).boolForKey("flag"));
}

TEST_F(UserDefaultsTest, StandardDefaultsLiveInTheContainersPreferences)
{
    RestoreGlobals restore;
    auto home = _folder.path() / "home";
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(home));
    foundation::Bundle::setMain(makeBundle());

    // Drops a standard object made earlier, so that the next call to standard() builds one from
    // the container and bundle just set.
    UserDefaults::resetStandard();
    UserDefaults::standard().setObject(Value("kept"), "key");
    // The value was not synchronized. Reset has to write it before dropping the object, or the
    // read at the end would find nothing.
    UserDefaults::resetStandard();
    auto expected = home / "Library" / "Preferences" / "com.example.reader.plist";
    EXPECT_EQ(UserDefaults::standard().file(), expected);
    EXPECT_EQ(UserDefaults::standard().stringForKey("key"), "kept");
}

// The child process sets a value, never synchronizes and ends through exit().
TEST_F(UserDefaultsTest, TheStandardDefaultsAreWrittenWhenTheProcessEnds)
{
    auto home = _folder.path() / "home";
    auto bundle = makeBundle();
    // The statement runs in a child process, so its changes to the globals do not reach this one
    // and need no restoring. std::exit runs exit handlers and static destructors but does not
    // unwind the stack, so the write has to come from one of those.
    EXPECT_EXIT(
        {
            foundation::Container::setCurrent(std::make_shared<foundation::Container>(home));
            foundation::Bundle::setMain(bundle);
            UserDefaults::resetStandard();
            UserDefaults::standard().setBool(true, "SVMainWelcomeScreen");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The parent reads the file that the child left behind.
    UserDefaults written(home / "Library" / "Preferences" / "com.example.reader.plist");
    EXPECT_TRUE(written.boolForKey("SVMainWelcomeScreen"));
}
