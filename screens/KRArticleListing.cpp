/*
 * Each rebuild replaces the sections and then derives the sorted keys from them. The section
 * number given to a lookup is therefore a position in the sorted keys, not in the map. The lookups
 * bound that number before they read a key.
 */
#include "screens/KRArticleListing.h"

#include "store/Article.h"

#include <algorithm>
#include <functional>

void KRArticleListing::rebuildFromRequest(TQWPPostRequest& request)
{
    _posts.clear();
    _sections = request.sections(_posts);
    sortKeys();
}

void KRArticleListing::rebuildFromArticles(std::vector<std::shared_ptr<Article>> articles)
{
    _posts = std::move(articles);
    // Built from the member, because the parameter has been moved from by now.
    _sections = TQWPPostRequest::sectionsFromArticles(_posts);
    sortKeys();
}

void KRArticleListing::showSections(Sections sections)
{
    _sections = std::move(sections);
    sortKeys();
}

void KRArticleListing::clear()
{
    _posts.clear();
    _sections.clear();
    _sectionDates.clear();
}

void KRArticleListing::sortKeys()
{
    _sectionDates.clear();
    for (const auto& [key, articles] : _sections)
        _sectionDates.push_back(key);
    // The comparison is on text: "9" would come before "10", so days run newest first only while
    // their keys sort as text in date order.
    std::sort(_sectionDates.begin(), _sectionDates.end(), std::greater<>());
}

int KRArticleListing::numberOfRowsInSection(int section) const
{
    if (section < 0 || size_t(section) >= _sectionDates.size())
        return 0;
    auto found = _sections.find(_sectionDates[section]);
    return found == _sections.end() ? 0 : int(found->second.size());
}

std::shared_ptr<Article> KRArticleListing::articleAt(int section, int row) const
{
    if (row < 0 || row >= numberOfRowsInSection(section))
        return nullptr;
    // The row check has already proved that the key is in the map, so at() does not throw.
    return _sections.at(_sectionDates[section])[row];
}

std::string KRArticleListing::keyOfSection(int section) const
{
    return section >= 0 && size_t(section) < _sectionDates.size() ? _sectionDates[section] : std::string();
}

bool KRArticleListing::isLastRow(int section, int row) const
{
    // With no sections, section -1 equals 0 - 1, but its row count is 0, so no row from 0 up
    // matches.
    return section == numberOfSections() - 1 && row >= 0 && row + 1 == numberOfRowsInSection(section);
}

std::vector<std::shared_ptr<Article>> KRArticleListing::articlesInDisplayOrder() const
{
    std::vector<std::shared_ptr<Article>> articles;
    for (const auto& key : _sectionDates) {
        const auto& section = _sections.at(key);
        articles.insert(articles.end(), section.begin(), section.end());
    }
    return articles;
}
