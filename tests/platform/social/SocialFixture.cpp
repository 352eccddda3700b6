/*
 * Sets up and takes down the process-wide state that the social tests share: settings, device
 * profile, current container and network session. The constructor points the container at a folder
 * inside a temporary one, and the destructor stops the network before it unsets the container. The
 * remaining helpers write accounts, list the outbox, run the main loop and search view trees,
 * which they lay out first.
 */
#include "tests/platform/social/SocialFixture.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Session.h"
#include "platform/social/AccountStore.h"
#include "platform/ui/BarItemButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace social_testing {

// The home path is built from _folder, which the class declares before _home and which is
// therefore ready by then.
SocialFixture::SocialFixture() : _home(_folder.path() / "home")
{
    // Cleared here as well as in the destructor, so a test starts without overrides even if code
    // outside this fixture left some.
    foundation::Settings::removeOverrides();
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::iphone());
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_home));
}

// The body runs before the members are destroyed, so the temporary folder still exists while the
// network stops.
SocialFixture::~SocialFixture()
{
    // The web view of a mail's body may have asked for its pictures.
    net::Session::shared().shutdown();
    foundation::Container::setCurrent(nullptr);
    foundation::Settings::removeOverrides();
}

void SocialFixture::writeAccounts(
    const std::vector<testing_support::DeviceAccount>& accounts, const std::map<std::string, std::string>& access)
{
    testing_support::writeAccountsFile(social::AccountStore::accountsFile(), accounts, access);
}

std::vector<std::filesystem::path> SocialFixture::outboxFiles() const
{
    std::vector<std::filesystem::path> files;
    auto folder = foundation::Container::current().outbox();
    std::error_code error;
    // With the error code overload a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    // Directory iteration has no specified order; sorting lets tests compare by position.
    std::sort(files.begin(), files.end());
    return files;
}

bool SocialFixture::waitFor(const std::function<bool()>& predicate)
{
    // The 20 is the limit after which the wait gives up and returns false.
    return foundation::RunLoop::main().runUntil(predicate, 20);
}

namespace {

// Depth first, a view before its subviews, so the first match in tree order wins. The title must
// match exactly, and root must not be null.
std::shared_ptr<ui::View> findButton(const std::shared_ptr<ui::View>& root, const std::string& title)
{
    if (auto button = std::dynamic_pointer_cast<ui::Button>(root); button && button->currentTitle() == title)
        return button;
    for (const auto& child : root->subviews()) {
        if (auto found = findButton(child, title))
            return found;
    }
    return nullptr;
}

// Adds a view's own text before those of its subviews. It descends into text views and labels as
// well, so texts nested in them are also collected.
std::vector<std::string> collectTexts(const std::shared_ptr<ui::View>& root)
{
    std::vector<std::string> texts;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(root))
        texts.push_back(label->text());
    else if (auto field = std::dynamic_pointer_cast<ui::TextField>(root))
        texts.push_back(field->text());
    else if (auto textView = std::dynamic_pointer_cast<ui::TextView>(root))
        texts.push_back(textView->text());
    for (const auto& child : root->subviews()) {
        auto inner = collectTexts(child);
        texts.insert(texts.end(), inner.begin(), inner.end());
    }
    return texts;
}

} // namespace

// Bars make their buttons when they are laid out, as for drawing.
std::shared_ptr<ui::View> SocialFixture::buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& title)
{
    if (!root)
        return nullptr;
    // Has to come before the search: buttons that are made during layout would otherwise not be in
    // the tree yet.
    root->layoutIfNeeded();
    return findButton(root, title);
}

std::vector<std::string> SocialFixture::textsIn(const std::shared_ptr<ui::View>& root)
{
    if (!root)
        return {};
    root->layoutIfNeeded();
    return collectTexts(root);
}

} // namespace social_testing
