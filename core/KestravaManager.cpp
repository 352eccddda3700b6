/*
 * Turns the bundle's "Kestrava" dictionary into typed settings and serves the screens with
 * articles, list style, comments, sharing and analytics. The static accessors walk down from
 * kestravaInfo() and convert the value they reach, mostly with stringOf(), urlOf() or
 * boolOrTrue(), so a missing branch ends in an empty value or a default. The one instance, kept in
 * sharedManager(), owns the article store and the Facebook login and is built by the first
 * defaultManager() call; the static store queries go through that call too. Comment posting,
 * avatars, sharing and analytics are handed on to the KR classes.
 */
#include "core/KestravaManager.h"

#include "core/KRAnalytics.h"
#include "core/KRCommentPoster.h"
#include "core/KRCommentsIdentity.h"
#include "core/KRFacebookLogin.h"
#include "core/KRSharing.h"
#include "core/KRUserAvatar.h"
#include "platform/data/Key.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringCase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/social/Request.h"
#include "store/Article.h"
#include "store/ArticleStore.h"
#include "store/Category.h"
#include "store/DayKeyFormatter.h"

#include <algorithm>

using foundation::Value;

namespace {

const char* const kExtendedVisualizationKey = "extended_visualization";

// Returned by reference so that defaultManager() can fill the slot and the test reset can empty
// it. The slot starts out null and is itself made on first use.
std::shared_ptr<KestravaManager>& sharedManager()
{
    static std::shared_ptr<KestravaManager> manager;
    return manager;
}

std::optional<std::string> stringOf(const Value& value)
{
    if (auto string = value.string())
        return *string;
    return std::nullopt;
}

// An absent string and a text that makes no URL both come out as nothing, so callers cannot tell
// the two apart.
std::optional<foundation::URL> urlOf(const std::optional<std::string>& string)
{
    if (!string)
        return std::nullopt;
    return foundation::URL::URLWithString(*string);
}

// A Boolean that counts as true when it is absent or of a kind that has no truth reading
// (an array, a dictionary, data, a date), as for every key of the wrong kind.
bool boolOrTrue(const Value& value)
{
    return value.isNumber() || value.isString() ? value.boolValue() : true;
}

} // namespace

// The documents folder is asked for before the members exist, which works because
// applicationDocumentsDirectory() reads none of them. The shared slot is still empty while this
// runs, so nothing called from here may use defaultManager(): it would start building another
// manager.
KestravaManager::KestravaManager()
    : _articleStore(std::make_shared<ArticleStore>(applicationDocumentsDirectory() / "Kestrava.sqlite"))
{
    ArticleStore::setShared(_articleStore);
    auto& defaults = foundation::UserDefaults::standard();
    auto stored = defaults.objectForKey(kExtendedVisualizationKey);
    // Null means that no choice was ever stored. The default is then written back, so later runs
    // read true from the defaults instead of coming through the other branch.
    if (!stored.isNull()) {
        _extendedVisualizationEnabled = stored.boolValue();
    } else {
        _extendedVisualizationEnabled = true;
        defaults.setObject(true, kExtendedVisualizationKey);
        defaults.synchronize();
    }
    _facebookLogin = KRFacebookLogin::make();
    // The site plugin takes the Facebook token in its query, so over plain http it would
    // cross the network readable by anyone on the way.
    if (auto plugins = pluginsURL(); plugins && plugins->scheme() == "http" && !foundation::isLoopbackHost(plugins->host()))
        foundation::log("warning: the plugins URL is plain http; a Facebook login sends its token to it unencrypted");
}

std::shared_ptr<KestravaManager> KestravaManager::defaultManager()
{
    auto& manager = sharedManager();
    // The test and the assignment are not guarded by a lock, so first calls must not race. The
    // constructor is private, which is why reset(new ...) stands here and not make_shared.
    if (!manager)
        manager.reset(new KestravaManager());
    return manager;
}

void KestravaManager::resetDefaultManagerForTesting()
{
    // The constructor fills two shared slots, this one and ArticleStore's, so both are emptied
    // together. A caller that still holds the old manager keeps it and its store alive.
    sharedManager().reset();
    ArticleStore::setShared(nullptr);
}

bool KestravaManager::is4inchDisplay()
{
    return foundation::DeviceProfile::current().screenHeight == 568.0;
}

std::filesystem::path KestravaManager::applicationDocumentsDirectory() const
{
    return foundation::Container::current().documents();
}

bool KestravaManager::handleURL(const foundation::URL& url) const
{
    auto displayName = stringOf(foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName"));
    // Without a display name there is nothing to compare with, so no URL is accepted. With the
    // name "Kestrava", the scheme has to read "kestrava".
    if (!displayName)
        return false;
    // A scheme is ASCII, so only ASCII letters of the name can ever match it.
    return url.scheme() == foundation::asciiLowercase(*displayName);
}

bool KestravaManager::isClickBaseHost(std::string_view host)
{
    // Held in a local so that the list outlives the loop over its entries.
    auto suffixes = kestravaInfo()["ClickBaseURLs"];
    for (const auto& entry : suffixes.array()) {
        // As on phones, an empty suffix matches nothing.
        auto suffix = entry.string();
        if (suffix && !suffix->empty() && host.ends_with(*suffix))
            return true;
    }
    return false;
}

std::optional<foundation::URL> KestravaManager::disqusURLForPostID(std::string_view postID)
{
    auto plugins = pluginsURL();
    if (!plugins)
        return std::nullopt;
    // A missing shortname does not stop the page: the query then starts with
    // "?shortname=&post_id=" and only the post id is filled in.
    auto shortname = stringOf(kestravaDisqusInfo()["shortname"]).value_or("");
    // Both values come from outside (the configuration, the site): escaped as query values,
    // so a "&" or "#" in them cannot add parameters or cut the query short.
    auto text = plugins->URLByAppendingPathComponent("sarvento-mobile-app-plugin/comments/disqus.php").absoluteString()
        + "?shortname=" + foundation::escapeFormValue(shortname)
        + "&post_id=" + foundation::escapeFormValue(postID);
    // The query is joined as text behind the finished path, so the whole has to be parsed again,
    // and nothing is returned if that fails.
    return foundation::URL::URLWithString(text);
}

Value KestravaManager::kestravaInfo()
{
    // Every configuration accessor starts here, so a changed bundle dictionary shows at the next
    // call, with no cached copy to refresh.
    return foundation::Bundle::main().objectForInfoDictionaryKey("Kestrava");
}

std::optional<std::string> KestravaManager::copyrightString()
{
    return stringOf(kestravaInfo()["copyright"]);
}

Value KestravaManager::kestravaWordpressInfo()
{
    return kestravaInfo()["Wordpress"];
}

std::optional<std::string> KestravaManager::baseURLString()
{
    return stringOf(kestravaWordpressInfo()["RootURL"]);
}

std::optional<foundation::URL> KestravaManager::baseURL()
{
    return urlOf(baseURLString());
}

std::optional<foundation::URL> KestravaManager::pluginsURL()
{
    // Any configured string settles the matter: if it makes no URL the answer is nothing, and the
    // root URL is not tried. The fallback is only for a key that is absent or not a string.
    if (auto configured = stringOf(kestravaWordpressInfo()["PluginsURL"]))
        return urlOf(configured);
    auto root = baseURL();
    if (!root)
        return std::nullopt;
    // One "/" between the root and the folder, whether or not the root ends with one.
    return urlOf(root->URLByAppendingPathComponent("wp-content/plugins").absoluteString());
}

Value KestravaManager::kestravaComments()
{
    return kestravaInfo()["Comments"];
}

Value KestravaManager::kestravaFacebookComments()
{
    return kestravaComments()["Facebook"];
}

bool KestravaManager::kestravaFacebookCommentsEnable()
{
    // Read with plain boolValue(), as are the Disqus, banner and label switches; boolOrTrue(),
    // which turns an absent key into true, is kept for the theme keys.
    return kestravaFacebookComments()["enable"].boolValue();
}

Value KestravaManager::kestravaDisqusInfo()
{
    return kestravaComments()["Disqus"];
}

bool KestravaManager::disqusEnable()
{
    return kestravaDisqusInfo()["enable"].boolValue();
}

bool KestravaManager::bannersEnable()
{
    return kestravaInfo()["Banners"].boolValue();
}

bool KestravaManager::articleHTMLBannersEnable()
{
    return kestravaInfo()["ArticleHTMLBanners"].boolValue();
}

bool KestravaManager::poweredBySarventoLabel()
{
    return kestravaInfo()["PowerBySarventoLabel"].boolValue();
}

Value KestravaManager::sarventoStrings()
{
    return kestravaInfo()["Strings"];
}

std::string KestravaManager::poweredBySarventoString()
{
    // An empty configured text counts as configured and is returned as it is; only an absent or
    // non-string value brings in the localized one.
    if (auto configured = stringOf(sarventoStrings()["PoweredBySarvento"]))
        return *configured;
    return foundation::Bundle::main().localizedString("Powered by Sarvento");
}

std::optional<foundation::URL> KestravaManager::appStoreLink()
{
    return urlOf(stringOf(kestravaInfo()["AppStoreLink"]));
}

std::optional<std::string> KestravaManager::appStoreLinkDescription()
{
    return stringOf(kestravaInfo()["AppStoreLinkDesc"]);
}

std::optional<std::string> KestravaManager::pushApiKey()
{
    return stringOf(kestravaInfo()["PushApiKey"]);
}

std::optional<std::string> KestravaManager::betaTeamToken()
{
    return stringOf(kestravaInfo()["BetaTeamToken"]);
}

std::optional<std::string> KestravaManager::googleAnalyticsTrackingID()
{
    return stringOf(kestravaInfo()["GoogleAnalytics"]);
}

std::optional<std::string> KestravaManager::mainContactMail()
{
    return stringOf(kestravaInfo()["contactMail"]);
}

Value KestravaManager::sharingInfo()
{
    return kestravaInfo()["Sharing"];
}

std::optional<std::string> KestravaManager::facebookAppId()
{
    return stringOf(sharingInfo()["FacebookAppId"]);
}

std::optional<std::string> KestravaManager::twitterApiKey()
{
    return stringOf(sharingInfo()["Twitter"]["API_KEY"]);
}

std::optional<std::string> KestravaManager::twitterSecretKey()
{
    return stringOf(sharingInfo()["Twitter"]["SECRET_KEY"]);
}

Value KestravaManager::kestravaUI()
{
    // The device is looked up at each call, so the theme follows the current profile. A setting
    // found only under the other device's name is not used as a fallback.
    const char* device = foundation::DeviceProfile::current().isPad() ? "ipad" : "iphone";
    return kestravaInfo()["UI"][device];
}

bool KestravaManager::extendedViewAvailable()
{
    return boolOrTrue(kestravaUI()["ExtendedViewAvailable"]);
}

// All or nothing: [1, 0.5, 0, 1] gives an opaque orange, while [1, 0.5, 0] fails on its length and
// [1, "0.5", 0, 1] on the text in second place. The numbers are passed on without a range check
// here.
std::optional<gfx::Color> KestravaManager::colorFromComponents(const Value& components)
{
    const auto& array = components.array();
    if (array.size() != 4)
        return std::nullopt;
    float parts[4];
    for (size_t index = 0; index < 4; ++index) {
        if (!array[index].isNumber())
            return std::nullopt;
        parts[index] = array[index].floatValue();
    }
    return gfx::Color(parts[0], parts[1], parts[2], parts[3]);
}

// The order of the list is kept, but a skipped entry leaves no gap: three entries with a malformed
// second give two colours, so an index in the result need not be the index in the configuration.
std::vector<gfx::Color> KestravaManager::colorsFromColorDictionaries(const Value& colors, bool)
{
    std::vector<gfx::Color> result;
    for (const auto& components : colors.array()) {
        if (auto color = colorFromComponents(components))
            result.push_back(*color);
    }
    return result;
}

std::optional<gfx::Color> KestravaManager::kestravaUISearchBarColor()
{
    return colorFromComponents(kestravaUI()["SearchBarColor"]);
}

std::vector<gfx::Color> KestravaManager::kestravaUITableSectionGradient()
{
    return colorsFromColorDictionaries(kestravaUI()["TableSectionGradient"], true);
}

std::optional<gfx::Color> KestravaManager::UINavBarFontColor()
{
    // Read from "UI" itself and not from kestravaUI(), so tablets and phones share this value; the
    // shadow switch below is read the same way.
    auto value = kestravaInfo()["UI"]["NavBarFontColor"];
    // Absence has to be told apart before the conversion, because colorFromComponents() answers
    // nothing for an absent value and for a malformed one alike.
    if (value.isNull())
        return gfx::Color::white();
    return colorFromComponents(value);
}

bool KestravaManager::UINavBarFontHasShadow()
{
    return boolOrTrue(kestravaInfo()["UI"]["NavBarFontShadow"]);
}

bool KestravaManager::extendedVisualizationEnabled() const
{
    // The theme only masks the stored choice. With true stored and a theme that does not offer the
    // style this gives false, and the choice counts again once the theme offers it.
    return extendedViewAvailable() && _extendedVisualizationEnabled;
}

void KestravaManager::setExtendedVisualizationEnabled(bool enabled)
{
    // The field and the defaults are set before the notification goes out, so an observer that
    // asks the manager already gets the new state. It is posted even when the value did not
    // change. Its user info is the raw choice, which can be true while
    // extendedVisualizationEnabled() says false because of the theme.
    _extendedVisualizationEnabled = enabled;
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject(enabled, kExtendedVisualizationKey);
    defaults.synchronize();
    foundation::NotificationCenter::defaultCenter().post(KRVisualizationChangedNotification, this, enabled);
}

bool KestravaManager::showiPadStaticHTMLTopBanner() const
{
    // All three switches have to be on: the screens can hide the banner with theirs, but cannot
    // show it against the configuration.
    return _showiPadHTMLStaticBanner && articleHTMLBannersEnable() && bannersEnable();
}

std::shared_ptr<const data::Model> KestravaManager::managedObjectModel()
{
    return _articleStore->managedObjectModel();
}

std::shared_ptr<data::Store> KestravaManager::persistentStoreCoordinator()
{
    return _articleStore->persistentStoreCoordinator();
}

std::shared_ptr<data::Context> KestravaManager::managedObjectContext()
{
    return _articleStore->managedObjectContext();
}

void KestravaManager::saveContext()
{
    _articleStore->saveContext();
}

// A call also writes: it brings the stored categories in line with the configuration, overwriting
// name and priority each time. The priority is the index in the configured list, skipped entries
// included, so if the second of three entries has no slug the other two get 0 and 2.
std::vector<std::shared_ptr<Category>> KestravaManager::mainCategories()
{
    std::vector<std::shared_ptr<Category>> categories;
    // Being static, this goes through defaultManager(), which builds the manager and its store if
    // no one has asked for them yet.
    auto context = defaultManager()->managedObjectContext();
    if (!context)
        return categories;
    // The value stays in a local because the array, the loop and the search for equal entries all
    // work on it.
    auto entries = kestravaWordpressInfo()["MainCategories"];
    const auto& array = entries.array();
    for (const auto& entry : array) {
        auto slug = stringOf(entry["slug"]);
        if (!slug)
            continue;
        // Equal entries share the first one's place.
        auto priority = std::find(array.begin(), array.end(), entry) - array.begin();
        // Looking up by slug before inserting is what keeps repeated calls from adding the same
        // category again. The slug is therefore the identity: a changed name updates the stored
        // object, a changed slug makes a new one.
        auto category = Category::categoryWithSlug(slug);
        if (!category) {
            category = context->insertObject<Category>(Category::entityName);
            if (!category)
                continue;
            category->setSlug(slug);
        }
        category->setName(stringOf(entry["name"]));
        category->setPriority(priority);
        categories.push_back(std::move(category));
    }
    // Needed when an entry is repeated: for A, B, A the priorities are 0, 1, 0, and sorting gives
    // A, A, B. The stable sort keeps equal priorities in configured order.
    std::stable_sort(categories.begin(), categories.end(),
        [](const auto& a, const auto& b) { return a->priority() < b->priority(); });
    // The list shows the categories either way; a failed save is tried again with the next.
    context->save();
    return categories;
}

std::vector<std::shared_ptr<Article>> KestravaManager::favouriteArticles()
{
    auto context = managedObjectContext();
    if (!context)
        return {};
    // The comparison with true builds a predicate for the store to apply; it is not evaluated here
    // as a C++ Boolean.
    return context->executeFetchRequest<Article>({.entityName = Article::entityName,
        .predicate = data::Key("favourite") == true,
        .sortDescriptors = {{"pubDate", false}}});
}

std::map<std::string, std::vector<std::shared_ptr<Article>>> KestravaManager::favouriteArticlesOrganizedInSections()
{
    // The map runs through its day keys in ascending order. Within a day the order is that of
    // favouriteArticles(), because each article is appended as it comes.
    std::map<std::string, std::vector<std::shared_ptr<Article>>> sections;
    DayKeyFormatter keys;
    // The key is worked out before push_back() takes over the pointer, so the date is read while
    // the article is still held here. One formatter serves the whole list.
    for (auto& article : favouriteArticles())
        sections[keys.keyForDate(article->pubDate())].push_back(std::move(article));
    return sections;
}

std::vector<std::shared_ptr<Article>> KestravaManager::lastArticlesWithLimit(size_t limit)
{
    auto context = defaultManager()->managedObjectContext();
    if (!context)
        return {};
    // There is no predicate, so every stored article competes for the places. A limit of 0 is
    // replaced before it reaches the fetch.
    return context->executeFetchRequest<Article>({.entityName = Article::entityName,
        .sortDescriptors = {{"pubDate", false}},
        .fetchLimit = limit ? limit : 30});
}

bool KestravaManager::commentsLoggedinWithFacebook() const
{
    // The manager keeps no login state of its own: this and the identity methods below ask
    // KRCommentsIdentity at each call.
    return KRCommentsIdentity::loggedinWithFacebook();
}

bool KestravaManager::commentsLoggedinWithEmail() const
{
    return KRCommentsIdentity::loggedinWithEmail();
}

bool KestravaManager::loggedinForComments() const
{
    return KRCommentsIdentity::loggedin();
}

std::optional<std::string> KestravaManager::commentsName() const
{
    return KRCommentsIdentity::name();
}

std::optional<std::string> KestravaManager::commentsEmail() const
{
    return KRCommentsIdentity::email();
}

void KestravaManager::setCommentsName(const std::string& name, const std::string& email)
{
    KRCommentsIdentity::setTypedIn(name, email);
}

std::optional<std::string> KestravaManager::facebookID() const
{
    // The id comes from the Facebook login object and not from the comments identity, so having an
    // id does not by itself mean that the reader is logged in with Facebook.
    return _facebookLogin->facebookID();
}

void KestravaManager::saveCommentsLoginFromFacebookWithSavedBlock(std::function<void(const foundation::Error*)> savedBlock)
{
    _facebookLogin->saveCommentsLoginFromFacebookWithSavedBlock(std::move(savedBlock));
}

void KestravaManager::facebookLoginAndDoJob(std::function<void()> job)
{
    _facebookLogin->facebookLoginAndDoJob(std::move(job));
}

void KestravaManager::getFacebookAccountIDAndDoJob(std::function<void()> job)
{
    _facebookLogin->getFacebookAccountIDAndDoJob(std::move(job));
}

std::shared_ptr<gfx::Image> KestravaManager::userAvatar() const
{
    // The id is passed whichever login is active; KRUserAvatar decides whether it is used.
    return KRUserAvatar::userAvatar(_facebookLogin->facebookID());
}

void KestravaManager::shareArticleWithFacebook(
    const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& rootController)
{
    KRSharing::shareArticleWithService(social::ServiceTypeFacebook, article, rootController);
}

void KestravaManager::shareArticleWithTwitter(
    const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& controller)
{
    KRSharing::shareArticleWithService(social::ServiceTypeTwitter, article, controller);
}

void KestravaManager::shareArticleWithMail(
    const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& rootController)
{
    // The delegate parameter is a weak pointer, so passing the shared manager does not let the
    // composer keep it alive. The slot is used because the delegate has to come from an owning
    // shared pointer, which a bare this is not.
    KRSharing::shareArticleWithMail(article, rootController, sharedManager());
}

void KestravaManager::didFinishWithResult(
    social::MailComposeViewController& controller, social::MailComposeResult result, const foundation::Error*)
{
    // The error is left aside; what happens next depends on the result alone.
    KRSharing::mailComposeFinished(controller, result);
}

bool KestravaManager::postComment(const std::string& comment, const std::string& postID,
    std::function<void()> sentBlock, std::function<void(const foundation::Error&)> errorBlock)
{
    return KRCommentPoster::postComment(comment, postID, std::move(sentBlock), std::move(errorBlock));
}

void KestravaManager::startGoogleAnalyticsTracking()
{
    // The id is handed on as an optional, so an unconfigured one reaches KRAnalytics as absent and
    // not as an empty text.
    KRAnalytics::startTracking(googleAnalyticsTrackingID());
}

void KestravaManager::analyticsArticleList()
{
    analyticsEventCategory("list_all", "all articles");
}

void KestravaManager::analyticsCategoryListWithSlug(const std::string& slug)
{
    analyticsEventCategory("list_category", slug);
}

void KestravaManager::analyticsSearch(const std::string& search)
{
    analyticsEventCategory("search", search);
}

void KestravaManager::analyticsArticleWithTitle(const std::string& title)
{
    KRAnalytics::sendScreenView(KRAnalytics::decodedText(title));
}

void KestravaManager::analyticsSocialSharingWith(const std::string& network, const std::string& url)
{
    // The label goes out exactly as the caller gives it, without the decoding that the article
    // overload applies to its URL.
    analyticsEventCategory("sharing", network, url);
}

void KestravaManager::analyticsSetAsFavorite(const std::shared_ptr<Article>& article)
{
    // Checked here as well as in the article overload, because the favourite mark is read first.
    if (!article) {
        foundation::log("analytics: no article; favourite event not sent");
        return;
    }
    // The mark is read at the moment of the call, so a caller that toggles it has to do so first
    // for the event to carry the new state.
    analyticsEventCategory("favorite", article->isFavourite() ? "ON" : "OFF", article);
}

void KestravaManager::analyticsEventCategory(const std::string& category, const std::string& action)
{
    // The explicit std::string selects the label overload and not the article one.
    analyticsEventCategory(category, action, std::string("all"));
}

void KestravaManager::analyticsEventCategory(
    const std::string& category, const std::string& action, const std::shared_ptr<Article>& article)
{
    if (!article) {
        foundation::log("analytics: no article; event ({}) ({}) not sent", category, action);
        return;
    }
    // The fallback to "" comes before the decoding, so an article without a URL still sends its
    // event, with an empty label.
    analyticsEventCategory(category, action, KRAnalytics::decodedText(article->url().value_or("")));
}

void KestravaManager::analyticsEventCategory(const std::string& category, const std::string& action, const std::string& label)
{
    KRAnalytics::sendEvent(category, action, label);
}
