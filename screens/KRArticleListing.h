#pragma once

#include "plugin/TQWPPostRequest.h"

#include <memory>
#include <string>
#include <vector>

class Article;

// What the article list shows, held three ways at once: every article of the current
// listing in list order (the posts), the day sections (key to the section's articles) and
// the keys in display order, which is the key text descending, so the sticky posts come
// first and the days follow newest first. Lookups past the data answer nothing rather than
// reaching outside it. Main thread only.
class KRArticleListing {
public:
    using Sections = TQWPPostRequest::Sections;

    // The client's listing, stored as articles (all its pages so far).
    void rebuildFromRequest(TQWPPostRequest& request);
    // Stored articles grouped by day, without a sticky section.
    void rebuildFromArticles(std::vector<std::shared_ptr<Article>> articles);
    // Sections shown in place of the current ones; the posts stay those of the listing.
    void showSections(Sections sections);
    // Drops the sections, the keys and the posts.
    void clear();

    const std::vector<std::shared_ptr<Article>>& posts() const { return _posts; }
    const std::vector<std::string>& sectionDates() const { return _sectionDates; }
    const Sections& sections() const { return _sections; }

    int numberOfSections() const { return int(_sectionDates.size()); }
    int numberOfRowsInSection(int section) const;
    std::shared_ptr<Article> articleAt(int section, int row) const;
    // The key of a section; empty beyond the keys.
    std::string keyOfSection(int section) const;
    // The last row of the last section.
    bool isLastRow(int section, int row) const;
    // Every article shown, section after section.
    std::vector<std::shared_ptr<Article>> articlesInDisplayOrder() const;

private:
    void sortKeys();

    std::vector<std::shared_ptr<Article>> _posts;
    Sections _sections;
    std::vector<std::string> _sectionDates;
};
