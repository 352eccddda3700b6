// Reading one page of the posts endpoint, as the posts client does on its parser queue
// for every page: 15 posts of article-sized HTML, about 150 KB, written the way the
// site's JSON encoder writes it (escaped slashes and quotes, non-ASCII as \u escapes).
#include "plugin/TQWPPostsReply.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

namespace {

std::string articleHTML(int post)
{
    std::string html;
    // The size is checked before each paragraph, so the text ends somewhat past 9,500 bytes,
    // escapes included.
    for (int paragraph = 0; html.size() < 9'500; ++paragraph) {
        html += fmt::format(
            "<p>Il consiglio comunale di ieri sera ha discusso per oltre tre ore della "
            "<strong>nuova viabilit\\u00e0<\\/strong> del centro storico, con interventi di "
            "maggioranza e opposizione. <a href=\\\"http:\\/\\/site.example\\/2013\\/05\\/{}-{}\\/\\\" "
            "title=\\\"Leggi anche\\\">Leggi anche<\\/a> il resoconto della seduta precedente, "
            "in cui si era parlato di parcheggi e di zone a traffico limitato.<\\/p>",
            post, paragraph);
        // Paragraphs 0, 3, 6 and so on get a picture; post 2, paragraph 3 gives number 203.
        if (paragraph % 3 == 0)
            html += fmt::format(
                "<p><img class=\\\"aligncenter size-large wp-image-{0}\\\" "
                "src=\\\"http:\\/\\/site.example\\/wp-content\\/uploads\\/2013\\/05\\/foto-{0}-1024x682.jpg\\\" "
                "alt=\\\"\\\" width=\\\"1024\\\" height=\\\"682\\\" \\/><\\/p>",
                post * 100 + paragraph);
    }
    return html;
}

std::string postJSON(int post)
{
    return fmt::format(
        R"({{"post_id":"{0}","title":"Viabilit\u00e0, il consiglio approva il piano numero {0}",)"
        R"("date":"2013-05-07 08:{1:02}:00","sticky":{2},"permalink":"http:\/\/site.example\/2013\/05\/piano-{0}\/",)"
        R"("comments-count":{3},"author":{{"author_id":"3","name":"Redazione"}},"post_description":null,)"
        R"("excerpt":"Il consiglio comunale ha discusso per oltre tre ore della nuova viabilit\u00e0 del centro.",)"
        R"("content":"{4}",)"
        R"("images":[{{"full":"http:\/\/site.example\/wp-content\/uploads\/2013\/05\/foto-{0}.jpg",)"
        R"("thumb":{{"url":"http:\/\/site.example\/wp-content\/uploads\/2013\/05\/foto-{0}-150x150.jpg"}},)"
        R"("big-thumb":{{"url":"http:\/\/site.example\/wp-content\/uploads\/2013\/05\/foto-{0}-300x200.jpg"}}}},)"
        R"({{"full":false}}],"videos":["dQw4w9WgX{0:02}"],)"
        R"("categories":[{{"cat_id":"5","name":"Cronaca","slug":"cronaca"}},{{"cat_id":"9","name":"Politica","slug":"politica"}}]}})",
        post, post % 60, post == 0 ? "true" : "false", post * 3, articleHTML(post));
}

std::string pageJSON()
{
    std::string json = R"({"post-count":"240","posts":[)";
    for (int post = 0; post < 15; ++post) {
        // The comma goes before every post but the first, as JSON allows none after the last.
        if (post > 0)
            json += ',';
        json += postJSON(post);
    }
    return json + "]}";
}

void BM_ReadPageOf15Posts(benchmark::State& state)
{
    // Built once, outside the loop, so that only the reading is timed.
    const auto body = pageJSON();
    for (auto _ : state) {
        auto reply = TQWPPostsReply::replyWithData(body);
        // The null test comes first because posts() is called through the reply; a short page also
        // ends the run with an error instead of a flattering time.
        if (!reply || reply->posts().size() != 15) {
            state.SkipWithError("the page was not read");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    // Widened before multiplying, so the product is a 64-bit one.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
    state.counters["reply_bytes"] = double(body.size());
}
BENCHMARK(BM_ReadPageOf15Posts)->Unit(benchmark::kMillisecond);

} // namespace
