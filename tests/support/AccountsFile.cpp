/*
 * Writes the device's accounts and the reader's access answers as one JSON object, with an
 * accounts array and an access dictionary keyed by account type.
 */
#include "tests/support/AccountsFile.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

#include <stdexcept>

namespace testing_support {

void writeAccountsFile(const std::filesystem::path& file, const std::vector<DeviceAccount>& accounts,
    const std::map<std::string, std::string>& access)
{
    foundation::Array entries;
    for (const auto& account : accounts) {
        entries.push_back(foundation::Dictionary {
            { "type", account.type },
            { "identifier", account.identifier },
            { "username", account.username },
            { "oauthToken", account.oauthToken },
        });
    }
    foundation::Dictionary answers;
    for (const auto& [type, answer] : access)
        answers.set(type, answer);
    foundation::Value document = foundation::Dictionary { { "accounts", std::move(entries) }, { "access", std::move(answers) } };
    auto json = foundation::writeJSON(document);
    // The checks stop at the first failure, and the folder has to exist before the file is
    // written. A failure throws, so a test does not go on without its accounts file.
    if (!json || !foundation::files::createDirectories(file.parent_path()) || !foundation::files::writeAtomically(file, *json))
        throw std::runtime_error("cannot write the accounts file " + file.string());
}

} // namespace testing_support
