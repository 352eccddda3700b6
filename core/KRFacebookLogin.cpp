/*
 * Runs the Facebook login for comments as a chain of asynchronous steps, each started by the
 * answer to the one before. Access to the accounts yields an account and its token, the account
 * signs the profile request, and the profile read from the reply is kept in the object. Only then
 * does the caller's job run; for a comments login that job stores the identity and calls the
 * site's registration script. The steps hand their results on through the members behind _mutex,
 * not through arguments, so the order matters. Callbacks hold the object weakly, so its owner must
 * keep it alive until the chain ends.
 */
#include "core/KRFacebookLogin.h"

#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPRequest.h"
#include "platform/social/AccountStore.h"
#include "platform/social/Request.h"
#include "platform/social/ServiceSettings.h"
#include "platform/ui/AlertView.h"

#include <vector>

namespace {

// Main thread: at once when already there, else on a later turn.
void onMain(std::function<void()> block)
{
    // On the main thread the block has already run when this returns, so a caller must not hold a
    // lock that the block needs.
    if (foundation::isMainThread())
        block();
    else
        foundation::DispatchQueue::main().async(std::move(block));
}

struct Profile {
    std::string id;
    std::string name;
    std::string email;
};

// Only a reply that names the reader makes a login: an object with a string id and a
// non-empty name and e-mail address. An error reply (an expired token), no data or any
// other shape gives nothing, and so stores nothing.
std::optional<Profile> profileOfReply(const net::Response* response, const foundation::Error* error)
{
    // The response may be null, so it is checked before its body is read.
    if (error || !response)
        return std::nullopt;
    auto reply = foundation::parseJSON(response->body(), 32);
    if (!reply || !reply->isDictionary())
        return std::nullopt;
    const auto* id = (*reply)["id"].string();
    const auto* name = (*reply)["name"].string();
    const auto* email = (*reply)["email"].string();
    // A reply such as {"id":"12","name":"Anna","email":""} is turned down for its empty address.
    // Accepting it would store a login under which comments go out without an address.
    if (!id || id->empty() || !name || name->empty() || !email || email->empty())
        return std::nullopt;
    return Profile { *id, *name, *email };
}

} // namespace

std::shared_ptr<KRFacebookLogin> KRFacebookLogin::make()
{
    // The private constructor rules out make_shared. The object must be owned by a shared_ptr,
    // because weak_from_this would otherwise give an empty pointer and the callbacks would do
    // nothing.
    auto login = std::shared_ptr<KRFacebookLogin>(new KRFacebookLogin());
    login->_facebookID = KRCommentsIdentity::facebookID();
    return login;
}

std::optional<std::string> KRFacebookLogin::facebookID() const
{
    std::lock_guard lock(_mutex);
    return _facebookID;
}

std::optional<foundation::URL> KRFacebookLogin::registrationURL(const std::string& token)
{
    auto plugins = KestravaManager::pluginsURL();
    if (!plugins || !plugins->isAbsolute())
        return std::nullopt;
    auto script = plugins->URLByAppendingPathComponent("sarvento-mobile-app-plugin/sv_fb_register.php");
    // Without the escaping, a "&" or "#" in the token would end the query value early.
    return foundation::URL::URLWithString(script.absoluteString() + "?token=" + foundation::escapeFormValue(token));
}

void KRFacebookLogin::saveCommentsLoginFromFacebookWithSavedBlock(SavedBlock savedBlock)
{
    // This answer comes before the call returns, on the caller's own thread, and without
    // contacting Facebook or the site.
    if (KRCommentsIdentity::hasCompleteFacebookLogin()) {
        if (savedBlock)
            savedBlock(nullptr);
        return;
    }
    // The job runs only after the profile has been read. If the login object is gone by then,
    // nothing is stored and the saved block is not called.
    facebookLoginAndDoJob([weak = weak_from_this(), savedBlock = std::move(savedBlock)] {
        if (auto self = weak.lock())
            self->storeIdentityAndRegister(savedBlock);
    });
}

void KRFacebookLogin::storeIdentityAndRegister(const SavedBlock& savedBlock)
{
    std::optional<std::string> name, email, id;
    std::string token;
    {
        // The values are copied out so that the lock is free before the defaults are written and
        // the request starts. The mutex is not recursive, so calling facebookID() with it held
        // would deadlock.
        std::lock_guard lock(_mutex);
        name = _facebookName;
        email = _facebookEmail;
        id = _facebookID;
        token = _facebookToken;
    }
    // The identity is stored before the site is told, so the reader stays logged in on the device
    // even when the registration below fails.
    KRCommentsIdentity::setFromFacebook(name, email, id);

    auto url = registrationURL(token);
    if (!url) {
        // The error is created inside the block because the saved block takes a pointer: an error
        // local to the outer function could be gone by the time a deferred block runs. The pointer
        // is valid only during the call.
        onMain([savedBlock] {
            foundation::Error error(KRFacebookLoginErrorDomain, static_cast<int>(KRFacebookLoginErrorCode::NoRegistrationURL),
                "The site has no plugins URL to register the login with");
            if (savedBlock)
                savedBlock(&error);
        });
        return;
    }
    // The peer takes the token in the query; the URL is never logged.
    auto request = net::HTTPRequest::requestWithURL(*url);
    // The response itself is not examined; a request that completes counts as registered.
    request->setCompletionHandler([savedBlock](const net::Response&) {
        if (savedBlock)
            savedBlock(nullptr);
    });
    request->setFailureHandler([savedBlock](const foundation::Error& error) {
        foundation::log("facebook registration failed: {}", error.description());
        if (savedBlock)
            savedBlock(&error);
    });
    request->startAsynchronous();
}

void KRFacebookLogin::facebookLoginAndDoJob(Job job)
{
    std::shared_ptr<social::AccountStore> store;
    {
        std::lock_guard lock(_mutex);
        // The store is made on the first login and then reused, since accessAnswered reads the
        // accounts from this same store. The local copy allows it to be called without holding the
        // lock.
        if (!_accountStore)
            _accountStore = social::AccountStore::make();
        store = _accountStore;
    }
    auto appID = KestravaManager::facebookAppId();
    foundation::log("facebook app id: {}", appID.value_or("(null)"));
    auto type = store->accountTypeWithAccountTypeIdentifier(social::AccountTypeIdentifierFacebook);
    // A missing app id is passed as a null value, so the key is present either way.
    foundation::Value options = foundation::Dictionary {
        { social::FacebookAppIdKey, appID ? foundation::Value(*appID) : foundation::Value() },
        { social::FacebookPermissionsKey, foundation::Array { "email" } },
        { social::FacebookAudienceKey, social::FacebookAudienceOnlyMe },
    };
    store->requestAccessToAccountsWithType(type, std::move(options),
        [weak = weak_from_this(), job = std::move(job)](bool granted, const foundation::Error* error) {
            if (auto self = weak.lock())
                self->accessAnswered(granted, error, job);
        });
}

// Follows the access request: it picks the account and token, then either continues with the
// profile or ends the chain. The job is dropped uncalled when no account can be used.
void KRFacebookLogin::accessAnswered(bool granted, const foundation::Error* error, Job job)
{
    static const std::string noAccount = "No Facebook account configured in your device.";
    bool hasAccount = false;
    if (granted) {
        std::shared_ptr<social::AccountStore> store;
        {
            std::lock_guard lock(_mutex);
            store = _accountStore;
        }
        auto type = store->accountTypeWithAccountTypeIdentifier(social::AccountTypeIdentifierFacebook);
        std::vector<std::shared_ptr<const social::Account>> accounts;
        if (type)
            accounts = store->accountsWithAccountType(*type);
        // Access to a kind whose accounts are all gone leaves no account to sign with: the
        // reader is told as when there is none.
        if (!accounts.empty() && accounts.back()->credential()) {
            // With several accounts the last one in the list is used. The account and its token
            // are set under one lock, so that they change together.
            std::lock_guard lock(_mutex);
            _facebookAccount = accounts.back();
            _facebookToken = accounts.back()->credential()->oauthToken();
            hasAccount = true;
        }
    }
    foundation::log("requestAccessToAccountsWithType: granted?: {}", granted ? 1 : 0);
    // Having a usable account decides, not the grant alone: access may be granted while the list
    // is empty or the last account has no credential.
    if (hasAccount) {
        getFacebookAccountIDAndDoJob(std::move(job));
        return;
    }
    if (error) {
        // A missing account gets the application's own localized wording; other errors show the
        // description they came with.
        bool notFound = error->domain() == social::AccountsErrorDomain
            && error->code() == static_cast<int>(social::AccountsErrorCode::AccountNotFound);
        foundation::log("facebookLoginAndDoJob: error: ({}) {}", error->code(), error->localizedDescription());
        showFacebookError(notFound ? foundation::localized(noAccount) : error->localizedDescription());
    } else if (granted) {
        foundation::log("facebookLoginAndDoJob: access granted, but the device has no Facebook account left");
        showFacebookError(foundation::localized(noAccount));
    }
}

void KRFacebookLogin::getFacebookAccountIDAndDoJob(Job job)
{
    std::shared_ptr<const social::Account> account;
    {
        std::lock_guard lock(_mutex);
        account = _facebookAccount;
    }
    auto me = social::ServiceSettings::graphBaseURL().URLByAppendingPathComponent("me");
    auto request = social::Request::requestForServiceType(social::ServiceTypeFacebook, social::RequestMethod::GET, me, {});
    request->setAccount(std::move(account));
    request->performRequestWithHandler(
        [weak = weak_from_this(), job = std::move(job)](const net::Response* response, const foundation::Error* error) {
            // Without the login object there is nowhere to keep the profile, so the reply is
            // dropped without an alert.
            auto self = weak.lock();
            if (!self)
                return;
            auto profile = profileOfReply(response, error);
            if (!profile) {
                foundation::log("facebook: the profile could not be read{}{}", error ? ": " : "",
                    error ? error->description() : std::string());
                showFacebookError(foundation::localized("Your Facebook profile could not be read. Please try again later."));
                return;
            }
            {
                // The lock must end before the job is called: storeIdentityAndRegister takes the
                // same mutex and would deadlock. The three values are replaced together, so no
                // reader sees a mix of two profiles.
                std::lock_guard lock(self->_mutex);
                self->_facebookID = profile->id;
                self->_facebookName = profile->name;
                self->_facebookEmail = profile->email;
            }
            foundation::log("facebook: {} : {}", profile->id, profile->name);
            if (job)
                job();
        });
}

void KRFacebookLogin::showFacebookError(const std::string& message)
{
    // The message is captured by value, since the caller's string may be gone when the block runs
    // later.
    onMain([message] {
        auto alert = ui::AlertView::make(foundation::localized("Facebook Error"), message, {}, foundation::localized("Ok"));
        alert->show();
    });
}
