/*
 * Writes a small data folder to disk and supplies the moment its dates are counted from, so that
 * the catalog and site tests run on the same known posts. The data holds only day offsets and
 * times; real dates arise when a catalog is loaded with a start moment.
 */
#include "tests/tools/demo-site/DemoSiteFixture.h"

#include <fstream>

namespace demosite_testing {
namespace {

// Tests assert on exact ids, counts and words here: "harbour" is in the title of post 2 and the
// content of post 4, and "href" occurs only inside markup. A changed entry can shift several
// expected lists.
const char* const fixturePosts = R"({
  "categories": [
    {"cat_id": "3", "slug": "news", "name": "News"},
    {"cat_id": "4", "slug": "sport", "name": "Sport"}
  ],
  "authors": [{"author_id": "2", "name": "Ann Example"}],
  "posts": [
    {"post_id": "1", "day": 3, "time": "10:00:00", "author": "2", "categories": ["news"],
     "title": "Old market reopens", "excerpt": "Stalls return.", "content": "<p>Fresh bread.</p>"},
    {"post_id": "2", "day": 2, "time": "09:00:00", "author": "2", "categories": ["sport"],
     "title": "Harbour Regatta", "excerpt": "Sails up.", "content": "<p>Read <a href=\"x\">more</a>.</p>",
     "image": "regatta", "description": "Forty boats", "comments": 4},
    {"post_id": "3", "day": 2, "time": "18:00:00", "author": "2", "categories": ["news"], "sticky": true,
     "title": "Tram timetable", "excerpt": "New lines from Monday.", "content": "<p>Lines.</p>"},
    {"post_id": "4", "day": 1, "time": "12:00:00", "author": "2", "categories": ["news", "sport"],
     "title": "Stadium vote", "excerpt": "The council decides.", "content": "<p>Harbour side.</p>"},
    {"post_id": "5", "day": 0, "time": "06:00:00", "author": "2", "categories": ["news"],
     "title": "Morning fog", "excerpt": "Ferries wait.", "content": "<p>Fog.</p>"},
    {"post_id": "6", "day": 0, "time": "18:00:00", "author": "2", "categories": ["sport"],
     "title": "Rowing club", "excerpt": "Training at dusk.", "content": "<p>Oars.</p>"},
    {"post_id": "7", "day": 1, "time": "12:00:00", "author": "2", "categories": ["news"],
     "title": "Library hours", "excerpt": "Open late.", "content": "<p>Books.</p>"}
  ]
})";

// Enough of a PNG for a client to recognise it.
const char pictureBytes[] = "\x89PNG\r\n\x1a\n fixture picture";

} // namespace

void writeFixtureData(const std::filesystem::path& folder)
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns. The folder itself must already exist.
    std::ofstream(folder / "posts.json") << fixturePosts;
    std::filesystem::create_directories(folder / "images");
    // The array ends with the literal's terminating zero, which the minus one keeps out of the
    // file.
    std::ofstream(folder / "images" / "regatta.png", std::ios::binary).write(pictureBytes, sizeof pictureBytes - 1);
}

demosite::StartMoment fixtureStart()
{
    return demosite::StartMoment { std::chrono::year(2024) / 3 / 1, std::chrono::hours(12) };
}

} // namespace demosite_testing
