#pragma once

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/social/MailComposeViewController.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Article;
class ArticleStore;
class Category;
class KRFacebookLogin;

namespace gfx {
class Image;
}

namespace ui {
class ViewController;
}

namespace foundation {
class Error;
}

namespace data {
class Context;
class Model;
class Store;
} // namespace data

// Posted by setExtendedVisualizationEnabled() with the manager as object and the new list
// style as a Boolean user info.
inline constexpr const char* KRVisualizationChangedNotification = "KRVisualizationChangedNotification";

// The platform manager: the one shared object through which the application reads the
// "Kestrava" configuration dictionary of the bundle's Info.plist, the reader's list style
// and the interface theme, and which owns the article store ("Kestrava.sqlite" in the
// documents folder) with the queries the screens make of it.
//
// The configuration is never cached: every accessor walks the main bundle's information
// dictionary (which the bundle keeps in memory), so the accessors may be called from any
// thread. Values of the wrong kind count as absent and give the default of their key.
// Everything else belongs to the main thread, which also makes the shared manager.
class KestravaManager : public social::MailComposeViewControllerDelegate {
public:
    // Made on the first call and kept for the whole run.
    static std::shared_ptr<KestravaManager> defaultManager();
    // Tests only: drops the shared manager, so that the next defaultManager() starts from
    // the current bundle, container and user defaults.
    static void resetDefaultManagerForTesting();

    // The main screen is 568 points high.
    static bool is4inchDisplay();
    std::filesystem::path applicationDocumentsDirectory() const;
    // Whether the URL's scheme is the lower-cased display name of the bundle, exactly.
    bool handleURL(const foundation::URL& url) const;
    // Whether the host ends with one of "ClickBaseURLs".
    static bool isClickBaseHost(std::string_view host);
    // The site plugin's Disqus page of the post; nothing without a plugins URL.
    static std::optional<foundation::URL> disqusURLForPostID(std::string_view postID);

    // The configuration dictionary, and its values.
    static foundation::Value kestravaInfo();
    static std::optional<std::string> copyrightString();
    static foundation::Value kestravaWordpressInfo();
    static std::optional<std::string> baseURLString();
    static std::optional<foundation::URL> baseURL();
    // "PluginsURL", else the root URL followed by "/wp-content/plugins".
    static std::optional<foundation::URL> pluginsURL();
    static foundation::Value kestravaComments();
    static foundation::Value kestravaFacebookComments();
    static bool kestravaFacebookCommentsEnable();
    static foundation::Value kestravaDisqusInfo();
    static bool disqusEnable();
    static bool bannersEnable();
    static bool articleHTMLBannersEnable();
    static bool poweredBySarventoLabel();
    static foundation::Value sarventoStrings();
    // The configured text, else the localized "Powered by Sarvento".
    static std::string poweredBySarventoString();
    static std::optional<foundation::URL> appStoreLink();
    static std::optional<std::string> appStoreLinkDescription();
    static std::optional<std::string> pushApiKey();
    static std::optional<std::string> betaTeamToken();
    static std::optional<std::string> googleAnalyticsTrackingID();
    static std::optional<std::string> mainContactMail();
    static foundation::Value sharingInfo();
    static std::optional<std::string> facebookAppId();
    static std::optional<std::string> twitterApiKey();
    static std::optional<std::string> twitterSecretKey();

    // Theme. The per-device dictionary is "ipad" of "UI" on a tablet, else "iphone".
    static foundation::Value kestravaUI();
    static bool extendedViewAvailable();
    // A colour from exactly four numbers (red, green, blue, alpha, read as 32-bit floats).
    static std::optional<gfx::Color> colorFromComponents(const foundation::Value& components);
    static std::optional<gfx::Color> CGColorFromComponents(const foundation::Value& components)
    {
        return colorFromComponents(components);
    }
    // The colours of the arrays that make one; the others are skipped. Drawing and views
    // share one colour type here, so `cgColor` changes nothing.
    static std::vector<gfx::Color> colorsFromColorDictionaries(const foundation::Value& colors, bool cgColor);
    static std::optional<gfx::Color> kestravaUISearchBarColor();
    static std::vector<gfx::Color> kestravaUITableSectionGradient();
    // White when absent; nothing when malformed.
    static std::optional<gfx::Color> UINavBarFontColor();
    static bool UINavBarFontHasShadow();

    // The stored list style: extended (cards) or normal rows. Always false where the
    // device's theme does not offer the extended style; the choice is kept regardless.
    bool extendedVisualizationEnabled() const;
    void setExtendedVisualizationEnabled(bool enabled);
    // The screens' switch for the tablet list's static HTML top banner, and the two
    // configuration switches it depends on.
    bool showiPadStaticHTMLTopBanner() const;
    void setShowiPadStaticHTMLTopBanner(bool show) { _showiPadHTMLStaticBanner = show; }

    // The article store's stack, made on first use; the store's entity classes work on the
    // same context.
    std::shared_ptr<const data::Model> managedObjectModel();
    std::shared_ptr<data::Store> persistentStoreCoordinator();
    std::shared_ptr<data::Context> managedObjectContext();
    // Saves the context's changes, if any; a failure is logged and the changes stay.
    void saveContext();

    // The configured main categories by their configured order, stored (found by slug or
    // inserted) and saved. Entries without a slug are skipped.
    static std::vector<std::shared_ptr<Category>> mainCategories();
    // The reader's favourites, newest first.
    std::vector<std::shared_ptr<Article>> favouriteArticles();
    // The favourites by day key (see DayKeyFormatter), each day newest first.
    std::map<std::string, std::vector<std::shared_ptr<Article>>> favouriteArticlesOrganizedInSections();
    // The newest stored articles, at most `limit` of them (30 for 0); empty when the store
    // has none.
    static std::vector<std::shared_ptr<Article>> lastArticlesWithLimit(size_t limit);

    // The Facebook user id of the comments login: the last login's, as stored when the
    // manager was made, until a new login reads the profile. Thread-safe.
    std::optional<std::string> facebookID() const;

    // The comments identity of the user defaults (see KRCommentsIdentity).
    bool commentsLoggedinWithFacebook() const;
    bool commentsLoggedinWithEmail() const;
    bool loggedinForComments() const;
    std::optional<std::string> commentsName() const;
    std::optional<std::string> commentsEmail() const;
    // The typed-in login; the comments screen trims and checks both texts first.
    void setCommentsName(const std::string& name, const std::string& email);

    // The comments login with the device's Facebook account (see KRFacebookLogin). Main
    // thread; the saved block runs on the main thread, with the error of the site's
    // registration call, and not at all when the login fails (the reader gets an alert).
    void saveCommentsLoginFromFacebookWithSavedBlock(std::function<void(const foundation::Error*)> savedBlock);
    void facebookLoginAndDoJob(std::function<void()> job);
    void getFacebookAccountIDAndDoJob(std::function<void()> job);
    // The identity's picture (see KRUserAvatar), fetched on the calling thread, which is a
    // background queue; nothing on the main thread.
    std::shared_ptr<gfx::Image> userAvatar() const;

    // Posts the comment on the post to the site's comment form under the stored identity
    // (see KRCommentPoster). False at once, with neither block called, when the reader is not
    // logged in for comments; otherwise exactly one of the blocks runs on a later turn of the
    // main run loop. Main thread only.
    bool postComment(const std::string& comment, const std::string& postID, std::function<void()> sentBlock,
        std::function<void(const foundation::Error&)> errorBlock);

    // Usage analytics (see KRAnalytics); main thread only. Every event ends in the
    // three-string analyticsEventCategory, which logs it and sends it.
    static void startGoogleAnalyticsTracking();
    // "list_all", "all articles", "all".
    static void analyticsArticleList();
    // "list_category", the slug, "all".
    static void analyticsCategoryListWithSlug(const std::string& slug);
    // "search", the search text, "all".
    static void analyticsSearch(const std::string& search);
    // A screen view named by the page name (the article screen passes the article's URL)
    // with its percent escapes decoded.
    static void analyticsArticleWithTitle(const std::string& title);
    // "sharing", the network, the label.
    static void analyticsSocialSharingWith(const std::string& network, const std::string& url);
    // "favorite", "ON" or "OFF" by the article's favourite mark, the article's URL.
    static void analyticsSetAsFavorite(const std::shared_ptr<Article>& article);
    // The label "all".
    static void analyticsEventCategory(const std::string& category, const std::string& action);
    // The label is the article's URL with its percent escapes decoded ("" without a URL);
    // a missing article sends nothing.
    static void analyticsEventCategory(
        const std::string& category, const std::string& action, const std::shared_ptr<Article>& article);
    static void analyticsEventCategory(const std::string& category, const std::string& action, const std::string& label);

    // Sharing (see KRSharing); main thread. Without an article or a presenter nothing is
    // shown; the mail composer is not shown either when the device cannot send mail.
    void shareArticleWithFacebook(const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& rootController);
    void shareArticleWithTwitter(const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& controller);
    void shareArticleWithMail(const std::shared_ptr<Article>& article, const std::shared_ptr<ui::ViewController>& rootController);
    // The mail composer's answer: "sharing", "email" and the post id for a sent mail; the
    // composer is dismissed whatever the answer.
    void didFinishWithResult(
        social::MailComposeViewController& controller, social::MailComposeResult result, const foundation::Error* error) override;

private:
    KestravaManager();

    std::shared_ptr<ArticleStore> _articleStore;
    std::shared_ptr<KRFacebookLogin> _facebookLogin;
    bool _extendedVisualizationEnabled = true;
    bool _showiPadHTMLStaticBanner = true;
};
