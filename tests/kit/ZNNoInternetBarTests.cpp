/*
 * Drives the no-connection bar through reachability reports and checks where it lies, what it
 * draws and when it is hidden. A report takes one of two paths: called directly on the test's
 * thread it changes the views at once, while one sent through the fixture's queue leaves them
 * alone until the main loop is run. Slides are then stepped with the manual clock, so positions
 * halfway through can be checked exactly. Two tests wait for a real monitor to probe a local port
 * or build one against it, and others check that monitor's lifetime. The main bundle, device
 * profile and network settings are shared state, which the fixture replaces before a bar is made
 * and puts back afterwards.
 */
#include "kit/ZNNoInternetBar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/net/Settings.h"
#include "platform/ui/Renderer.h"
#include "tests/support/FontconfigLeakSuppression.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

using gfx::Color;
using gfx::Rect;
using ui::View;

namespace {

// The picture's dark red differs from the bar's own red background, so a pixel tells which of the
// two was drawn: over white at 0.8 the picture gives red 0.6, the plain view would give 1.
const Color backgroundPictureColour(0.5, 0, 0);
const Color warningPictureColour(1, 1, 0);

// A void function of its own because ASSERT_TRUE returns from the function it stands in, which a
// constructor does not allow. A failed write therefore ends only this helper, and the fixture's
// constructor goes on.
void writePicture(const std::filesystem::path& path, gfx::Size size, Color colour)
{
    auto context = gfx::CairoContext::bitmap(size, 1);
    context->setFillColor(colour);
    context->fillRect(Rect(0, 0, size.width, size.height));
    ASSERT_TRUE(context->makeImage()->writePNG(path));
}

// Compares channel by channel, so a failure names the channel as well as the place given in where.
void expectColor(Color actual, Color expected, const char* where)
{
    // About five steps of an 8-bit channel (0.02 * 255 = 5.1), which leaves room for rounding when
    // the translucent bar is blended.
    constexpr double tolerance = 0.02;
    EXPECT_NEAR(actual.red, expected.red, tolerance) << where << ": " << actual.description();
    EXPECT_NEAR(actual.green, expected.green, tolerance) << where << ": " << actual.description();
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << where << ": " << actual.description();
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << where << ": " << actual.description();
}

// A list screen's view, 320 x 460, with its 44-point toolbar at the top; a bundle with the
// bar's two pictures and an Italian translation of its text; the device's language, the
// network settings and the main bundle are put back afterwards.
class NoInternetBar : public testing_support::ManualClockFixture {
protected:
    // The profile and settings are saved in the initialiser list, before the body or a test
    // changes them. The bundle folder is a member too, so it exists by the time the body writes
    // into it.
    NoInternetBar() : _savedProfile(foundation::DeviceProfile::current()), _savedSettings(net::Settings::current())
    {
        const auto& bundle = _bundle.path();
        writePicture(bundle / "zn_bar_red_background.png", {320, 40}, backgroundPictureColour);
        writePicture(bundle / "zn_warning.png", {24, 19}, warningPictureColour);
        std::filesystem::create_directories(bundle / "it.lproj");
        foundation::files::writeAtomically(bundle / "it.lproj" / "Localizable.strings",
            "\"No Internet Connection\" = \"Nessuna connessione a Internet\";\n");
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(bundle));
        // Images are cached by name, so a picture loaded under the same name from another bundle
        // must be dropped before a bar asks for it.
        gfx::Image::clearNamedCache();
        speak("it");

        // White behind everything gives the rendering test a known colour to blend with. The
        // content goes in before the toolbar, and that order is what the subview checks rely on.
        destination->setBackgroundColor(Color::white());
        destination->addSubview(content);
        destination->addSubview(toolbar);
    }

    ~NoInternetBar() override
    {
        foundation::DeviceProfile::setCurrent(_savedProfile);
        net::Settings::setCurrent(_savedSettings);
        // Runs before the members are destroyed, so the main bundle no longer points at the
        // temporary folder when that member goes.
        foundation::Bundle::setMain(nullptr);
        gfx::Image::clearNamedCache();
    }

    // Changes only the preferred languages of the current profile and leaves its other values.
    // Call it before making the bar whose text is to be checked.
    static void speak(const std::string& language)
    {
        auto profile = foundation::DeviceProfile::current();
        profile.preferredLanguages = {language};
        foundation::DeviceProfile::setCurrent(profile);
    }

    // Edits a copy of the current settings and installs it whole, so several fields take effect
    // together and the fields left alone keep their values.
    static void changeSettings(const std::function<void(net::Settings&)>& change)
    {
        auto settings = net::Settings::current();
        change(settings);
        net::Settings::setCurrent(settings);
    }

    // A bar over the screen under its toolbar, as the list makes it.
    std::shared_ptr<ZNNoInternetBar> listBar()
    {
        auto bar = ZNNoInternetBar::initWithHostname(std::nullopt, destination);
        bar->setFrontView(toolbar);
        return bar;
    }

    // A report as the monitor makes it: on a thread of its own. Nothing reaches the views
    // until the main loop runs.
    void reportFromMonitorThread(ZNNoInternetBar& bar, bool reachable)
    {
        // sync returns only after the report has been made, so the captured references stay valid
        // and the checks that follow see what the report left behind.
        _monitorThread->sync([&] { bar.reachabilityDidChange(reachable); });
    }
    static void runMainLoop() { foundation::RunLoop::main().runPending(); }

    // Reads the presentation layer, which shows where the bar is at this moment of the slide. The
    // view's own frame already holds the end of the slide: just after a show, frame gives y 44
    // while this gives -40.
    static double shownY(const View& view) { return view.layer()->presentation().frame().origin.y; }

    std::shared_ptr<View> destination = std::make_shared<View>(Rect(0, 0, 320, 460));
    std::shared_ptr<View> content = std::make_shared<View>(Rect(0, 44, 320, 416));
    std::shared_ptr<View> toolbar = std::make_shared<View>(Rect(0, 0, 320, 44));

private:
    testing_support::TemporaryFolder _bundle;
    foundation::DeviceProfile _savedProfile;
    net::Settings _savedSettings;
    // Serial, and separate from the main loop, so a report sent through it counts as coming from
    // off the main thread.
    std::shared_ptr<foundation::DispatchQueue> _monitorThread = foundation::DispatchQueue::serial("test.reachability");
};

} // namespace

TEST_F(NoInternetBar, StartsHiddenAndNotMonitoringWithItsPartsInOrder)
{
    auto bar = ZNNoInternetBar::initWithHostname("news.example.org", destination);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(bar->superview());
    EXPECT_FALSE(bar->reach());
    EXPECT_FALSE(bar->reachable());
    // The size is known from barWidth and barHeight, but the frame stays empty until the bar is
    // first shown.
    EXPECT_EQ(bar->frame(), Rect());
    EXPECT_EQ(bar->hostname(), "news.example.org");
    EXPECT_EQ(bar->position(), 0);
    EXPECT_EQ(bar->barHeight(), 40);
    EXPECT_EQ(bar->barWidth(), 320);

    const auto& parts = bar->subviews();
    // Other tests fetch the parts by index, so the order background, label, icon is fixed here.
    // The size is asserted first because the indexing below depends on it.
    ASSERT_EQ(parts.size(), 3u);
    auto background = std::dynamic_pointer_cast<ui::ImageView>(parts[0]);
    auto label = std::dynamic_pointer_cast<ui::Label>(parts[1]);
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(parts[2]);
    ASSERT_TRUE(background && label && icon);
    EXPECT_EQ(background->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_EQ(icon->contentMode(), ui::ContentMode::ScaleAspectFit);
    ASSERT_TRUE(icon->image());
    EXPECT_EQ(icon->image()->size(), gfx::Size(24, 19));
    EXPECT_EQ(label->text(), "Nessuna connessione a Internet");
    ASSERT_TRUE(bar->barBackgroundImage());
    EXPECT_EQ(bar->barBackgroundImage()->size(), gfx::Size(320, 40));
}

TEST_F(NoInternetBar, WithoutATranslationTheEnglishTextShows)
{
    // The bundle has only an Italian table, so the lookup for French finds nothing and the key,
    // which is the English text itself, is shown.
    speak("fr");
    auto bar = ZNNoInternetBar::initWithHostname(std::nullopt, destination);
    auto label = std::dynamic_pointer_cast<ui::Label>(bar->subviews().at(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "No Internet Connection");
}

TEST_F(NoInternetBar, WithoutAHostNameTheProbeHostOfTheSettingsIsWatched)
{
    testing_support::TestServer server;
    // Set before the bar is made, because hostname already gives the probe host before monitoring
    // starts.
    changeSettings([&](net::Settings& settings) {
        settings.reachabilityHost = "127.0.0.1";
        settings.reachabilityPort = server.port();
    });
    auto bar = ZNNoInternetBar::initWithHostname(std::nullopt, destination);
    EXPECT_EQ(bar->hostname(), "127.0.0.1");
    bar->startMonitoring();
    ASSERT_TRUE(bar->reach());
    EXPECT_EQ(bar->reach()->host(), "127.0.0.1");
    EXPECT_EQ(bar->reach()->port(), server.port());
    // startNotifier returns false on a monitor that is already running, so false here shows that
    // startMonitoring started it.
    EXPECT_FALSE(bar->reach()->startNotifier()) << "the monitor was not started";

    bar->stopMonitoring();
    EXPECT_FALSE(bar->reach());
}

// From the top, under the 44-point toolbar: in at (0, -40), resting at (0, 44), out at (0, 4)
// behind the toolbar.
TEST_F(NoInternetBar, UnreachableReportSlidesTheBarInUnderTheFrontViewOnTheMainThread)
{
    auto bar = listBar();
    reportFromMonitorThread(*bar, false);
    // False is also the value a new bar has, so the proof that the report has not reached the
    // views is in the two checks below.
    EXPECT_FALSE(bar->reachable());
    EXPECT_TRUE(bar->isHidden()) << "the view changed off the main thread";
    EXPECT_FALSE(bar->superview());

    runMainLoop();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->superview(), destination);
    // The bar is inserted directly beneath the toolbar, not at the end, so that it can pass behind
    // the toolbar while still covering the content.
    EXPECT_EQ(destination->subviews(), (std::vector<std::shared_ptr<View>> {content, bar, toolbar}));
    EXPECT_EQ(bar->frame(), Rect(0, 44, 320, 40));
    EXPECT_NEAR(shownY(*bar), -40, 1e-4);
    advance(0.2);
    // Half of the 0.4 slide: from -40 to 44 is 84 points, so -40 + 42 = 2.
    EXPECT_NEAR(shownY(*bar), 2, 1e-4);
    advance(0.2);
    EXPECT_NEAR(shownY(*bar), 44, 1e-4);
}

TEST_F(NoInternetBar, ShownBarHasItsLook)
{
    auto bar = listBar();
    // Called on the test's own thread, so the bar is shown before the call returns and the main
    // loop need not run.
    bar->reachabilityDidChange(false);
    EXPECT_EQ(bar->alpha(), 0.8);
    EXPECT_EQ(bar->backgroundColor(), Color(1, 0, 0));

    auto background = std::dynamic_pointer_cast<ui::ImageView>(bar->subviews().at(0));
    auto label = std::dynamic_pointer_cast<ui::Label>(bar->subviews().at(1));
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(bar->subviews().at(2));
    ASSERT_TRUE(background && label && icon);
    EXPECT_EQ(background->frame(), Rect(0, 0, 320, 40));
    EXPECT_EQ(background->image(), bar->barBackgroundImage());
    EXPECT_TRUE(bar->clipsToBounds());
    // The label takes what is left of the width after its start: 320 - 64 = 256.
    EXPECT_EQ(label->frame(), Rect(64, 0, 256, 40));
    EXPECT_EQ(label->font(), gfx::Font("Helvetica-Bold", 18));
    EXPECT_EQ(label->textColor(), Color::white());
    EXPECT_EQ(label->backgroundColor(), Color::clear());
    EXPECT_EQ(label->shadowColor(), Color::grey(2.0 / 3.0));
    EXPECT_EQ(label->shadowOffset(), gfx::Size(0, -1));
    // The 19-point picture is centred in the 40-point bar: (40 - 19) / 2 = 10.5. It ends at 32 +
    // 24 = 56, 8 points before the label.
    EXPECT_EQ(icon->frame(), Rect(32, 10.5, 24, 19));
}

// The strip is the red view at 0.8 over the screen's white, covered by the dark-red
// background picture; the yellow icon sits at its left and the white text after it.
TEST_F(NoInternetBar, RendersTheStripWithIconAndText)
{
    auto bar = listBar();
    bar->reachabilityDidChange(false);
    // Past the end of the slide, so the strip rests at y 44 to 84 and the sample row at 64 runs
    // through its middle.
    advance(0.5);

    auto image = ui::Renderer::render(*destination, 1);
    ASSERT_TRUE(image);
    // Blends a colour at 0.8 with white: the picture's (0.5, 0, 0) becomes (0.6, 0.2, 0.2), and
    // the icon's (1, 1, 0) becomes (1, 1, 0.2).
    const auto overWhite = [](Color colour) {
        return Color(0.8 * colour.red + 0.2, 0.8 * colour.green + 0.2, 0.8 * colour.blue + 0.2, 1);
    };
    expectColor(image->pixelAt(10, 64), overWhite(backgroundPictureColour), "background picture");
    expectColor(image->pixelAt(44, 64), overWhite(warningPictureColour), "icon");
    expectColor(image->pixelAt(10, 30), Color::white(), "toolbar");
    expectColor(image->pixelAt(10, 100), Color::white(), "content");

    // The bitmap cannot tell which text or font was drawn, so the same layers are drawn again into
    // a context that records its operations.
    gfx::RecordingContext context;
    ui::Renderer::drawLayer(*destination->layer(), context);
    auto texts = context.operations(gfx::RecordedOperation::Kind::Text);
    ASSERT_EQ(texts.size(), 1u) << context.description();
    EXPECT_EQ(texts[0].text, "Nessuna connessione a Internet");
    EXPECT_EQ(texts[0].font, gfx::Font("Helvetica-Bold", 18));
    EXPECT_EQ(texts[0].textStyle.color, Color::white());
    EXPECT_EQ(texts[0].textStyle.shadowColor, Color::grey(2.0 / 3.0));
    EXPECT_GE(texts[0].rect.minX(), 64);
    EXPECT_GE(texts[0].rect.minY(), 44);
    EXPECT_LE(texts[0].rect.maxY(), 84);

    // Green separates text from background: the picture leaves it at 0.2, while solid white text
    // reaches 1. The loops cover the label's area on the screen, x from 64 to 320 and y from 44 to
    // 84.
    double brightest = 0;
    for (int y = 44; y < 84; ++y)
        for (int x = 64; x < 320; ++x)
            brightest = std::max(brightest, image->pixelAt(x, y).green);
    EXPECT_GT(brightest, 0.7) << "no white text drawn";
}

TEST_F(NoInternetBar, ReachableReportSlidesTheBarOutBehindTheFrontViewAndHidesIt)
{
    auto bar = listBar();
    bar->reachabilityDidChange(false);
    advance(0.5);

    reportFromMonitorThread(*bar, true);
    // The flag changes during the report itself, on the reporting thread. Only the work on the
    // views waits for the main loop.
    EXPECT_TRUE(bar->reachable());
    EXPECT_EQ(bar->frame(), Rect(0, 44, 320, 40)) << "the view changed off the main thread";
    runMainLoop();
    // The end of the slide is the bar's height above its rest: 44 - 40 = 4. Its lower edge is then
    // at 44, level with the toolbar's, so the toolbar covers it.
    EXPECT_EQ(bar->frame(), Rect(0, 4, 320, 40));
    advance(0.2);
    EXPECT_NEAR(shownY(*bar), 24, 1e-4);
    EXPECT_FALSE(bar->isHidden());
    advance(0.2);
    EXPECT_TRUE(bar->isHidden());
    // The hidden bar stays in the destination. Showing it again below must still leave it there
    // once and in the same place among the subviews.
    EXPECT_EQ(bar->superview(), destination);

    // Shown again from the top.
    bar->reachabilityDidChange(false);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(destination->subviews(), (std::vector<std::shared_ptr<View>> {content, bar, toolbar}));
    // The new slide starts above the top edge again, not at y 4 where the last one ended.
    EXPECT_NEAR(shownY(*bar), -40, 1e-4);
}

TEST_F(NoInternetBar, WithoutAFrontViewTheBarSlidesToTheTopOnTopOfEverything)
{
    auto bar = ZNNoInternetBar::initWithHostname(std::nullopt, destination);
    bar->reachabilityDidChange(false);
    // With no front view to slip under, the bar is added as the topmost subview.
    EXPECT_EQ(destination->subviews().back(), bar);
    EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 40));
    EXPECT_NEAR(shownY(*bar), -40, 1e-4);
    advance(0.5);
    bar->reachabilityDidChange(true);
    // It rests at 0, so leaving by its own height takes it to -40, wholly outside the destination.
    EXPECT_EQ(bar->frame(), Rect(0, -40, 320, 40));
    advance(0.5);
    EXPECT_TRUE(bar->isHidden());
}

// A front view that is not in the destination counts only for where the bar rests.
TEST_F(NoInternetBar, FrontViewElsewhereLeavesTheBarOnTop)
{
    auto bar = ZNNoInternetBar::initWithHostname(std::nullopt, destination);
    bar->setFrontView(std::make_shared<View>(Rect(0, 20, 320, 44)));
    bar->reachabilityDidChange(false);
    EXPECT_EQ(destination->subviews().back(), bar);
    // The front view's lower edge still sets the rest, 20 + 44 = 64, although the view is not
    // among the destination's subviews and so cannot decide the order.
    EXPECT_EQ(bar->frame(), Rect(0, 64, 320, 40));
}

TEST_F(NoInternetBar, AtAnotherPositionTheBarRisesFromTheBottomEdge)
{
    auto bar = listBar();
    bar->setPosition(1);
    bar->reachabilityDidChange(false);
    // The rest is now measured from the lower edge, 460 - 40 = 420. The toolbar set by listBar
    // does not change it.
    EXPECT_EQ(bar->frame(), Rect(0, 420, 320, 40));
    EXPECT_NEAR(shownY(*bar), 460, 1e-4);
    advance(0.5);
    bar->reachabilityDidChange(true);
    EXPECT_EQ(bar->frame(), Rect(0, 460, 320, 40));
    advance(0.5);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(NoInternetBar, ReportsThatFindTheBarInTheWantedStateChangeNothing)
{
    auto bar = listBar();
    // The bar has not been shown yet, so there is nothing to slide out, and it must not even be
    // added to the destination.
    reportFromMonitorThread(*bar, true);
    runMainLoop();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(bar->superview());

    bar->reachabilityDidChange(false);
    advance(0.2);
    reportFromMonitorThread(*bar, false);
    runMainLoop();
    // Still at the halfway point. A restarted slide would put the bar back at -40, and the check
    // after the next 0.2 would miss 44.
    EXPECT_NEAR(shownY(*bar), 2, 1e-4) << "the second report restarted the slide";
    EXPECT_EQ(destination->subviews(), (std::vector<std::shared_ptr<View>> {content, bar, toolbar}));
    advance(0.2);
    EXPECT_NEAR(shownY(*bar), 44, 1e-4);

    bar->reachabilityDidChange(true);
    advance(0.2);
    bar->reachabilityDidChange(true);
    // Halfway from 44 to 4. The repeated report must neither start the slide-out over nor delay
    // the hiding at its end.
    EXPECT_NEAR(shownY(*bar), 24, 1e-4) << "the second report restarted the slide";
    advance(0.2);
    EXPECT_TRUE(bar->isHidden());
}

// The monitor reports only changes: a bar that ended hidden while the host was unreachable
// would stay hidden until the host came and went again.
TEST_F(NoInternetBar, UnreachableReportWhileSlidingOutBringsTheBarBackAfterwards)
{
    auto bar = listBar();
    bar->reachabilityDidChange(false);
    advance(0.5);
    bar->reachabilityDidChange(true);
    advance(0.2);

    reportFromMonitorThread(*bar, false);
    runMainLoop();
    // The slide-out runs on to its end and the wish to show is only remembered, so the frame is
    // still the one for leaving.
    EXPECT_EQ(bar->frame(), Rect(0, 4, 320, 40)) << "the slide-out was interrupted";
    EXPECT_NEAR(shownY(*bar), 24, 1e-4);
    // Completes the 0.4 slide-out. Its end must start the remembered slide-in at once, so the bar
    // is back at -40, unhidden and with its resting frame.
    advance(0.2);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame(), Rect(0, 44, 320, 40));
    EXPECT_NEAR(shownY(*bar), -40, 1e-4);
    advance(0.4);
    EXPECT_NEAR(shownY(*bar), 44, 1e-4);

    // Gone and back within one slide-out: the bar ends hidden.
    bar->reachabilityDidChange(true);
    advance(0.1);
    bar->reachabilityDidChange(false);
    advance(0.1);
    // The last report wins: it cancels the show remembered 0.1 earlier, so the slide-out ends
    // hidden. The further second makes sure that no delayed slide-in follows.
    bar->reachabilityDidChange(true);
    advance(0.3);
    EXPECT_TRUE(bar->isHidden());
    advance(1);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(NoInternetBar, ReachableReportWhileSlidingInSlidesBackOut)
{
    auto bar = listBar();
    bar->reachabilityDidChange(false);
    advance(0.2);
    bar->reachabilityDidChange(true);
    // Unlike a slide-out, a slide-in is not allowed to finish first: the frame for leaving is set
    // as soon as the report comes.
    EXPECT_EQ(bar->frame(), Rect(0, 4, 320, 40));
    EXPECT_FALSE(bar->isHidden());
    advance(0.4);
    EXPECT_TRUE(bar->isHidden());
}

// The main loop does not run here, so the live server's reports stay unheard.
TEST_F(NoInternetBar, RestartingMonitoringMakesANewMonitorAndKeepsTheBarAsItIs)
{
    testing_support::TestServer server;
    changeSettings([&](net::Settings& settings) {
        settings.reachabilityHost = "127.0.0.1";
        settings.reachabilityPort = server.port();
    });
    auto bar = listBar();
    bar->reachabilityDidChange(false);
    advance(0.5);

    bar->startMonitoring();
    // Holding the first monitor keeps its address in use, so the comparison below cannot be fooled
    // by a new monitor made at the same place.
    auto first = bar->reach();
    ASSERT_TRUE(first);
    bar->stopMonitoring();
    EXPECT_FALSE(bar->reach());
    // Stopping the monitor says nothing about the network, so a bar already shown stays shown.
    EXPECT_FALSE(bar->isHidden());
    bar->startMonitoring();
    ASSERT_TRUE(bar->reach());
    EXPECT_NE(bar->reach(), first);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame(), Rect(0, 44, 320, 40));
    bar->stopMonitoring();
}

TEST_F(NoInternetBar, MonitorsTheHostItWasMadeFor)
{
    // The server is started only to obtain a port and then stopped, so that connections to that
    // port fail.
    testing_support::TestServer gone;
    const int closedPort = gone.port();
    gone.stop();
    changeSettings([&](net::Settings& settings) {
        settings.reachabilityHost = "127.0.0.1";
        settings.reachabilityPort = closedPort;
        settings.reachabilityInterval = 0.05;
    });
    auto bar = listBar();
    bar->startMonitoring();
    // Waits in real time for the monitor's own report, with the main loop running because the bar
    // is shown from there. The wait ends as soon as the bar appears, and 20 is only its limit.
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return !bar->isHidden(); }, 20))
        << "no unreachable report reached the bar";
    EXPECT_FALSE(bar->reachable());
    EXPECT_EQ(bar->frame(), Rect(0, 44, 320, 40));
    // Stopped before the settings change, so that the first bar's monitor plays no part in the
    // second half.
    bar->stopMonitoring();

    testing_support::TestServer server;
    changeSettings([&](net::Settings& settings) { settings.reachabilityPort = server.port(); });
    // This way of making a bar also starts monitoring, which is why a monitor is there without a
    // call to startMonitoring. The server is declared earlier, so it is destroyed after this bar.
    auto watching = ZNNoInternetBar::barWithHostname(std::nullopt, destination);
    ASSERT_TRUE(watching->reach());
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return watching->reachable(); }, 20));
    // Runs whatever the report left for the views, so the check below sees the bar after that work
    // and not before it.
    runMainLoop();
    EXPECT_TRUE(watching->isHidden());
}

TEST_F(NoInternetBar, BarThatGoesStopsItsMonitorAndIgnoresLateReports)
{
    auto bar = ZNNoInternetBar::initWithHostname("127.0.0.1", destination);
    bar->startMonitoring();
    std::weak_ptr<net::Reachability> monitor = bar->reach();
    // Leaves work for the views waiting in the main loop, which is not run until the bar has gone.
    reportFromMonitorThread(*bar, false);
    std::weak_ptr<ZNNoInternetBar> gone = bar;
    bar.reset();
    // Neither the waiting work nor the monitor may own the bar. Either one would keep it alive
    // past this reset.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(monitor.expired());
    runMainLoop();
    // The late report has now been handled without a bar, and only the content and the toolbar are
    // in the screen.
    EXPECT_EQ(destination->subviews().size(), 2u);
}

TEST_F(NoInternetBar, WithoutADestinationTheBarHasNoWidthAndGoesNowhere)
{
    auto bar = ZNNoInternetBar::initWithHostname(std::nullopt, nullptr);
    EXPECT_EQ(bar->barWidth(), 0);
    bar->reachabilityDidChange(false);
    // The hidden flag follows the reports even with no view to be added to, and the frame gets the
    // usual height with a width of 0.
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(bar->superview());
    EXPECT_EQ(bar->frame(), Rect(0, 0, 0, 40));
    advance(0.5);
    bar->reachabilityDidChange(true);
    advance(0.5);
    EXPECT_TRUE(bar->isHidden());
}
