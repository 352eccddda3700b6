/*
 * Keeps a post's media and category lists and derives from them the main image and video, their
 * URLs, the author's name and a short date text. addMedia() fills one shared list plus a list per
 * kind, and the two main pointers that the URL getters read. Getters give nothing when the part
 * they need is unset.
 */
#include "plugin/TQWPPost.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"

#include <algorithm>

namespace {

std::optional<foundation::URL> escapedFullURL(const std::shared_ptr<TQWPMedia>& media)
{
    if (!media || !media->fullMediaURLString())
        return std::nullopt;
    // Escaping comes before parsing, so a file name such as "my photo.jpg" reaches the URL as
    // "my%20photo.jpg".
    return foundation::URL::URLWithString(foundation::addingPercentEscapes(*media->fullMediaURLString()));
}

} // namespace

void TQWPPost::addMedia(std::shared_ptr<TQWPMedia> media)
{
    // The reply reader passes null for an image entry it cannot use, and such an entry is dropped
    // here.
    if (!media)
        return;
    _medias.push_back(media);
    if (media->isImage()) {
        _images.push_back(media);
        // Set only while empty. With A then B added, A is main; removing A leaves it main, kept
        // alive by this pointer's own reference.
        if (!_mainImage)
            _mainImage = media;
    } else if (media->isVideo()) {
        _videos.push_back(media);
        if (!_mainVideo)
            _mainVideo = media;
    }
}

void TQWPPost::removeMedia(const std::shared_ptr<TQWPMedia>& media)
{
    // Compares pointers, not contents: another object with the same URL stays in the lists.
    std::erase(_medias, media);
    std::erase(_images, media);
    std::erase(_videos, media);
}

void TQWPPost::addCategory(std::shared_ptr<TQWPCategory> category)
{
    if (category)
        _categories.push_back(std::move(category));
}

void TQWPPost::removeCategory(const std::shared_ptr<TQWPCategory>& category)
{
    std::erase(_categories, category);
}

std::optional<foundation::URL> TQWPPost::mainImageURL() const { return escapedFullURL(_mainImage); }

std::optional<foundation::URL> TQWPPost::mainVideoURL() const { return escapedFullURL(_mainVideo); }

std::optional<std::string> TQWPPost::authorName() const
{
    if (!_author)
        return std::nullopt;
    return _author->name();
}

std::optional<std::string> TQWPPost::localizedDateString() const
{
    if (!_pubDate)
        return std::nullopt;
    auto calendar = foundation::Calendar::current();
    // Calendar days in the device's time zone: the days the clocks change are 23 or 25
    // hours long, so "yesterday" is no fixed number of seconds before now.
    int daysAgo = calendar.daysBetween(*_pubDate, foundation::Date::now());

    foundation::DateFormatter formatter;
    formatter.setLocale(foundation::Locale::current());
    formatter.setTimeZone(foundation::TimeZone::current());
    // Calendar days count, not hours: a post of 23:50 read at 00:10 is already one day old. Any
    // value other than 0 or 1 takes the long form.
    if (daysAgo == 0)
        formatter.setDateFormat("HH:mm");
    else if (daysAgo == 1)
        formatter.setDateFormat(foundation::Bundle::main().localizedString("'Ieri' HH:mm"));
    else
        formatter.setDateFormat("EEEE d MMM yyyy");
    return formatter.stringFromDate(*_pubDate);
}
