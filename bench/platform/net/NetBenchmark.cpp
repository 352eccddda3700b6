/*
 * Measures how much time the net layer adds over plain libcurl, for many small requests and for
 * one large download from a local test server. The main function builds one Environment and
 * publishes it through a global pointer, and every benchmark takes its addresses and file path
 * from there. The layer's benchmarks drive the main run loop until their handlers have fired,
 * while the libcurl ones block in libcurl's own calls. RatioReporter collects the medians as the
 * runs are reported, and the summary is printed once all have ended.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Session.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// All requests start at once. The layer runs at most six at a time to one server; bare
// libcurl is given the same six, refilled as each ends (its own limit of connections per
// host, with a thousand handles waiting inside it, is slower than that).
constexpr int smallRequestCount = 1000;
// Only the bare libcurl loop reads this. The layer's own limit is not set from here, so the two
// have to be kept equal by hand for a fair comparison.
constexpr int transfersAtOnce = 6;
constexpr size_t largeSize = 50'000'000;

// The server is declared after the folder, so it is destroyed first.
struct Environment {
    testing_support::TemporaryFolder folder;
    testing_support::TestServer server;

    Environment()
    {
        foundation::Container::setCurrent(std::make_shared<foundation::Container>(folder.path() / "home"));
        server.reply("/small", testing_support::Reply::text(std::string(200, 's')));
        server.reply("/large", testing_support::Reply::text(std::string(largeSize, 'L')));
    }

    foundation::URL url(const char* path) const { return *foundation::URL::URLWithString(server.url(path)); }
    std::filesystem::path destination() const { return folder.path() / "large.bin"; }
};

// Set only while main runs the benchmarks. They dereference it without a check, so none may run
// outside that span.
Environment* environment = nullptr;

// The longest time a block posted to the main loop waited before it ran, while `work` ran.
double longestMainLoopWait(const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> done = false;
    // Shared and captured by value, because a posted block runs later than the loop pass that
    // posted it. The block therefore owns its start time and a reference to the result.
    auto longest = std::make_shared<std::atomic<int64_t>>(0);
    std::thread pinger([&] {
        while (!done) {
            const auto posted = Clock::now();
            foundation::RunLoop::main().perform([posted, longest] {
                const int64_t waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted).count();
                int64_t previous = longest->load();
                // A failed exchange reloads `previous`, so the loop ends once a larger wait is
                // stored. With waited = 900 and previous = 400, a concurrent 1200 makes the
                // exchange fail, and 900 > 1200 then stops the loop.
                while (waited > previous && !longest->compare_exchange_weak(previous, waited)) {
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The work has to run the main loop itself, otherwise the posted blocks wait until the drain
    // below.
    work();
    done = true;
    pinger.join();
    // After the join nothing more is posted, so this runs the blocks left over and their waits
    // count too. The result is then turned from microseconds into milliseconds: 2500 gives 2.5.
    foundation::RunLoop::main().runPending();
    return longest->load() / 1000.0;
}

void layerSmallRequests(benchmark::State& state)
{
    const auto url = environment->url("/small");
    for (auto _ : state) {
        int finished = 0;
        int failed = 0;
        std::vector<std::shared_ptr<net::HTTPRequest>> requests;
        for (int i = 0; i < smallRequestCount; ++i) {
            auto request = net::HTTPRequest::requestWithURL(url);
            request->setCompletionHandler([&](const net::Response& response) {
                ++finished;
                benchmark::DoNotOptimize(response.body().size());
            });
            // A failure counts as finished too, so one failed request does not keep the loop below
            // waiting for a total that is never reached.
            request->setFailureHandler([&](const foundation::Error&) {
                ++finished;
                ++failed;
            });
            request->startAsynchronous();
            requests.push_back(std::move(request));
        }
        foundation::RunLoop::main().runUntil([&] { return finished == smallRequestCount; }, 300);
        // The second test catches the wait ending before every request has reported back.
        if (failed > 0 || finished < smallRequestCount)
            state.SkipWithError("requests failed");
    }
    state.SetItemsProcessed(state.iterations() * smallRequestCount);
}

// libcurl's write callback: returning anything but the number of bytes it was handed makes libcurl
// abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* context)
{
    static_cast<std::string*>(context)->append(data, size * count);
    return size * count;
}

// fwrite returns whole items, so the product is in bytes. A short write gives a smaller number,
// which libcurl reports as a failed transfer.
size_t writeFile(char* data, size_t size, size_t count, void* context)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(context)) * size;
}

void bareCurlSmallRequests(benchmark::State& state)
{
    const std::string url = environment->server.url("/small");
    // Made once, outside the loop, because the multi handle owns the connection pool: connections
    // stay open for reuse although each request has a new easy handle.
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        // Each transfer holds a pointer to its string in here. A std::map keeps its elements in
        // place while others are inserted or erased, so those pointers stay valid.
        std::map<CURL*, std::string> bodies;
        int started = 0;
        const auto add = [&] {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[easy]);
            curl_multi_add_handle(multi, easy);
            ++started;
        };
        while (started < transfersAtOnce)
            add();
        int finished = 0;
        while (finished < smallRequestCount) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                // The handle and the result are read before curl_multi_remove_handle, which
                // invalidates the message.
                CURL* easy = message->easy_handle;
                if (message->data.result != CURLE_OK)
                    state.SkipWithError("requests failed");
                curl_multi_remove_handle(multi, easy);
                curl_easy_cleanup(easy);
                // Erased before the next add(), since a new easy handle may get the same address
                // and would then append to the old body.
                bodies.erase(easy);
                ++finished;
                // Each end starts one more transfer: after the first, started is 7 and finished is
                // 1, so six are still under way. At 1,000 started the rest just drain.
                if (started < smallRequestCount)
                    add();
            }
            // Skipped after the last transfer, when there is nothing left to wait for and the
            // pause would be counted in the measured time.
            if (finished < smallRequestCount)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * smallRequestCount);
}

void layerDownload(benchmark::State& state)
{
    const auto url = environment->url("/large");
    double longestWait = 0;
    for (auto _ : state) {
        bool done = false;
        bool failed = false;
        auto request = net::HTTPRequest::requestWithURL(url);
        request->setDownloadDestinationPath(environment->destination());
        request->setCompletionHandler([&](const net::Response&) { done = true; });
        request->setFailureHandler([&](const foundation::Error&) { done = failed = true; });
        longestWait = std::max(longestWait, longestMainLoopWait([&] {
            request->startAsynchronous();
            foundation::RunLoop::main().runUntil([&] { return done; }, 300);
        }));
        // The failure test comes first, so file_size, which throws for a missing file, is not
        // reached after a reported failure.
        if (failed || std::filesystem::file_size(environment->destination()) != largeSize)
            state.SkipWithError("download failed");
        std::filesystem::remove(environment->destination());
    }
    state.counters["longest_main_loop_wait_ms"] = longestWait;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(largeSize));
}

void bareCurlDownload(benchmark::State& state)
{
    const std::string url = environment->server.url("/large");
    // One handle for all iterations, so its connection can be reused.
    CURL* easy = curl_easy_init();
    for (auto _ : state) {
        const auto temporary = environment->destination().string() + ".part";
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        const CURLcode result = curl_easy_perform(easy);
        // Closing flushes the buffered bytes, so the size checked below is that of the whole file.
        std::fclose(file);
        std::filesystem::rename(temporary, environment->destination());
        if (result != CURLE_OK || std::filesystem::file_size(environment->destination()) != largeSize)
            state.SkipWithError("download failed");
        std::filesystem::remove(environment->destination());
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(largeSize));
}

// Keeps the median wall time of every benchmark, so the layer can be put beside bare
// libcurl once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            // Leaves out single repetitions and the other aggregates, such as the mean.
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            // function_name is the registered name without suffixes such as the repetitions, so it
            // matches the keys used in printSummary.
            _times[run.run_name.function_name] = run.GetAdjustedRealTime();
            // The counter comes from the median aggregate, so it is the median over the
            // repetitions of each one's longest wait.
            if (auto wait = run.counters.find("longest_main_loop_wait_ms"); wait != run.counters.end())
                _longestMainLoopWait = std::max(_longestMainLoopWait, wait->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary() const
    {
        printRatio("1,000 small requests", "SmallRequests/layer", "SmallRequests/bare_libcurl");
        printRatio("One 50 MB download", "Download50MB/layer", "Download50MB/bare_libcurl");
        fmt::print("Longest wait of a block posted to the main loop during the layer's download: {:.1f} ms\n",
            _longestMainLoopWait);
    }

private:
    // Prints nothing if either side has no median, for instance when a command-line filter left it
    // out. Times of 130 and 100 print 1.30x.
    void printRatio(const char* work, const std::string& layer, const std::string& bare) const
    {
        const auto layerTime = _times.find(layer);
        const auto bareTime = _times.find(bare);
        if (layerTime == _times.end() || bareTime == _times.end() || bareTime->second <= 0)
            return;
        fmt::print("{}: the layer takes {:.2f}x the time of bare libcurl (goal: at most 1.20x)\n", work,
            layerTime->second / bareTime->second);
    }

    std::map<std::string, double> _times;
    double _longestMainLoopWait = 0;
};

} // namespace

// Medians of many runs, the layer's and bare libcurl's interleaved in a random order (see
// main): a loopback server on a busy machine has slow moments, which then fall on both.
#define NET_BENCHMARK(function, name) \
    BENCHMARK(function)->Name(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15) \
        ->ReportAggregatesOnly(true)
// These names are also the keys in printSummary, so change both together.
NET_BENCHMARK(layerSmallRequests, "SmallRequests/layer");
NET_BENCHMARK(bareCurlSmallRequests, "SmallRequests/bare_libcurl");
NET_BENCHMARK(layerDownload, "Download50MB/layer");
NET_BENCHMARK(bareCurlDownload, "Download50MB/bare_libcurl");

int main(int argc, char** argv)
{
    foundation::RunLoop::main();
    std::vector<char*> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    // Placed ahead of the user's own arguments, so the same flag given on the command line is
    // parsed later and wins.
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        Environment shared;
        environment = &shared;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Done while the server and the folder still exist, as both go at the end of this block.
        net::Session::shared().shutdown();
        environment = nullptr;
        reporter.printSummary();
    }
    benchmark::Shutdown();
    return 0;
}
