#pragma once

#include "platform/foundation/URL.h"

#include <optional>
#include <string>

class Article;

// The picture address of a list cell from one of the article's stored thumbnail strings:
// without a string the still picture of the article's video; a string that is a full URL
// as it stands; one that names a host without a scheme ("//host/x") on the site's scheme;
// anything else a path under the site's base URL.
std::optional<foundation::URL> articleImageURL(const std::optional<std::string>& thumbnail, const Article& article);
