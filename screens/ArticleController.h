#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}
class Article;
class FirstViewController;

// The article screen: the iPhone pushes a new one from the list for each article it opens
// (layout "ArticleController_iPhone"), the iPad root keeps one as its article panel
// ("ArticleController_iPad"). It holds the article shown, the list of articles it pages
// through and the list that opened it. For now its layouts make only the screen's empty
// view. Main thread only.
class ArticleController : public ui::ViewController {
public:
    explicit ArticleController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});

    const std::shared_ptr<Article>& article() const { return _article; }
    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }
    const std::vector<std::shared_ptr<Article>>& articles() const { return _articles; }
    void setArticles(std::vector<std::shared_ptr<Article>> articles) { _articles = std::move(articles); }
    // A back reference: the list lives longer than the screens it opens.
    std::shared_ptr<FirstViewController> firstViewController() const { return _firstViewController.lock(); }
    void setFirstViewController(std::weak_ptr<FirstViewController> list) { _firstViewController = std::move(list); }

    // The list grew: the pages follow the new articles.
    void refreshArticleWebViews() {}

private:
    std::shared_ptr<Article> _article;
    std::vector<std::shared_ptr<Article>> _articles;
    std::weak_ptr<FirstViewController> _firstViewController;
};
