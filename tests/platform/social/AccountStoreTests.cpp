/*
 * Checks how the account store answers access requests and what it lists afterwards, based on a
 * file of device accounts. A test writes that file through the fixture, requests access for one
 * account type with a set of options, and waits for an answer that arrives on another thread. The
 * answer is either granted, refused without an error, or refused with an error code. Accounts are
 * listed only for a type whose access was granted.
 */
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/social/AccountStore.h"
#include "tests/platform/social/SocialFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

namespace {

using social::AccountStore;
using testing_support::DeviceAccount;

// Holds characters that URL encoding or decoding would change, so the comparison shows that the
// token comes through untouched. It also contains the word "token", which the log check searches
// for.
constexpr const char* kToken = "EAAB+secret/token%3D&x";

class AccountStoreTest : public social_testing::SocialFixture {
protected:
    struct Answer {
        bool answered = false;
        bool granted = false;
        std::optional<foundation::Error> error;
        // Starts as true so that a test expecting false cannot pass on a default value.
        bool onMainThread = true;
    };

    // Turns the asynchronous request into a blocking call. The handler writes to locals of this
    // function, so it has to wait for the handler before it returns.
    Answer requestAccess(const std::string& type, foundation::Value options = facebookOptions())
    {
        Answer answer;
        // Written on the answering thread, read here: the flag publishes the answer.
        std::atomic<bool> answered = false;
        store->requestAccessToAccountsWithType(
            store->accountTypeWithAccountTypeIdentifier(type), std::move(options), [&](bool granted, const foundation::Error* error) {
                answer.onMainThread = foundation::isMainThread();
                answer.granted = granted;
                if (error)
                    answer.error = *error;
                // Has to stay the last statement: once the waiting thread sees true, it reads the
                // other fields without a lock.
                answered = true;
            });
        EXPECT_TRUE(waitFor([&] { return answered.load(); }));
        answer.answered = answered;
        return answer;
    }

    static foundation::Value facebookOptions()
    {
        return foundation::Dictionary {
            { social::FacebookAppIdKey, "123456" },
            { social::FacebookPermissionsKey, foundation::Array { "email" } },
            { social::FacebookAudienceKey, social::FacebookAudienceOnlyMe },
        };
    }

    // Counts what the store is willing to list, which is zero before access is granted even if the
    // file has accounts. The type is dereferenced unchecked, which holds for this known identifier
    // but not for an unknown one.
    size_t facebookAccounts() const
    {
        return store->accountsWithAccountType(*store->accountTypeWithAccountTypeIdentifier(social::AccountTypeIdentifierFacebook)).size();
    }

    std::shared_ptr<AccountStore> store = AccountStore::make();
};

TEST_F(AccountStoreTest, AFreshDeviceHasNoAccountAndAnswersNotFoundOffTheMainThread)
{
    auto answer = requestAccess(social::AccountTypeIdentifierFacebook);
    EXPECT_FALSE(answer.granted);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain(), social::AccountsErrorDomain);
    // The code given when the device has no usable account of the type. The unreadable files below
    // lead to the same one.
    EXPECT_EQ(answer.error->code(), 6);
    EXPECT_FALSE(answer.onMainThread);
    EXPECT_EQ(facebookAccounts(), 0u);
    EXPECT_FALSE(AccountStore::hasAccountsOfType(social::AccountTypeIdentifierTwitter));
}

TEST_F(AccountStoreTest, AccountsOfTheFileAreListedOnceAccessIsGranted)
{
    writeAccounts({
        { "twitter", "t1", "ada_tweets", "twitter-token" },
        { "facebook", "f1", "ada.old", "old-token" },
        { "facebook", "f2", "ada.lovelace", kToken },
    });
    EXPECT_EQ(facebookAccounts(), 0u) << "nothing before access";
    auto answer = requestAccess(social::AccountTypeIdentifierFacebook);
    EXPECT_TRUE(answer.granted);
    EXPECT_FALSE(answer.error);
    auto type = store->accountTypeWithAccountTypeIdentifier(social::AccountTypeIdentifierFacebook);
    auto accounts = store->accountsWithAccountType(*type);
    ASSERT_EQ(accounts.size(), 2u);
    // The order of the file is kept and the Twitter entry is left out, so the third entry of the
    // file is the second one here.
    EXPECT_EQ(accounts[1]->identifier(), "f2");
    EXPECT_EQ(accounts[1]->username(), "ada.lovelace");
    EXPECT_EQ(accounts[1]->credential()->oauthToken(), kToken);
    EXPECT_EQ(accounts[1]->accountType()->identifier(), "facebook");
    EXPECT_EQ(store->accountsWithAccountType(*store->accountTypeWithAccountTypeIdentifier("twitter")).size(), 0u)
        << "access is per kind";
    // An unknown identifier gives null rather than an empty type.
    EXPECT_EQ(store->accountTypeWithAccountTypeIdentifier("myspace"), nullptr);
    // Every token in the file above contains this word, so one search covers them all.
    for (const auto& line : logs().lines())
        EXPECT_EQ(line.find("token"), std::string::npos) << line;
}

// The reader's answers and the options decide what an access request gets.
TEST_F(AccountStoreTest, ReaderAnswersAndOptionsDecideTheAccess)
{
    struct Case {
        const char* name;
        std::vector<DeviceAccount> accounts;
        // The reader's earlier answer for each kind of account. An empty map means that none is on
        // record.
        std::map<std::string, std::string> access;
        foundation::Value options;
        bool granted;
        std::optional<int> errorCode;
        size_t listed;
    };
    const DeviceAccount facebook { "facebook", "f1", "ada", kToken };
    // A refusal by the reader carries no error, unlike a missing or empty application ID (8) or a
    // missing account (6). An earlier grant still holds after the account is gone, so access is
    // granted while nothing is listed.
    const Case cases[] = {
        { "refused by the reader", { facebook }, { { "facebook", "denied" } }, facebookOptions(), false, std::nullopt, 0 },
        { "granted before, account removed since", {}, { { "facebook", "granted" } }, facebookOptions(), true, std::nullopt, 0 },
        { "no application id", { facebook }, {}, foundation::Dictionary {}, false, 8, 0 },
        { "empty application id", { facebook }, {}, foundation::Dictionary { { social::FacebookAppIdKey, "" } }, false, 8, 0 },
        { "an account without a token is none", { { "facebook", "f1", "ada", "" } }, {}, facebookOptions(), false, 6, 0 },
    };
    for (const auto& c : cases) {
        writeAccounts(c.accounts, c.access);
        // A new store for each case, so that access granted in one does not carry over to the
        // next.
        store = AccountStore::make();
        auto answer = requestAccess(social::AccountTypeIdentifierFacebook, c.options);
        EXPECT_EQ(answer.granted, c.granted) << c.name;
        EXPECT_EQ(answer.error ? std::optional<int>(answer.error->code()) : std::nullopt, c.errorCode) << c.name;
        EXPECT_EQ(facebookAccounts(), c.listed) << c.name;
    }
}

TEST_F(AccountStoreTest, AnUnreadableFileCountsAsNoAccount)
{
    ASSERT_TRUE(foundation::files::createDirectories(AccountStore::accountsFile().parent_path()));
    // In turn: nothing at all, text that is not JSON, JSON that is not an object, and an object
    // whose "accounts" is not a list.
    for (const char* content : { "", "not json", "[1, 2]", R"({"accounts": "facebook"})" }) {
        ASSERT_TRUE(foundation::files::writeAtomically(AccountStore::accountsFile(), content));
        auto answer = requestAccess(social::AccountTypeIdentifierFacebook);
        EXPECT_FALSE(answer.granted) << content;
        ASSERT_TRUE(answer.error) << content;
        EXPECT_EQ(answer.error->code(), 6) << content;
    }
}

} // namespace
