#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}
class Article;

// The iPad's root screen, kept by the application delegate for the whole run. For now its
// layout "MainController_iPad" makes only the screen's empty view, and its article panel
// only collects the articles handed to it. Main thread only.
class MainController : public ui::ViewController {
public:
    explicit MainController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});

    // No article has been opened in the article panel yet.
    bool firstTimeLoaded() const { return _articlesStack.empty(); }
    // Opens the article in the article panel.
    void addArticleToArticlesStack(std::shared_ptr<Article> article) { _articlesStack.push_back(std::move(article)); }
    const std::vector<std::shared_ptr<Article>>& articlesStack() const { return _articlesStack; }

private:
    std::vector<std::shared_ptr<Article>> _articlesStack;
};
