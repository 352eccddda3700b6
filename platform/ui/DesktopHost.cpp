#include "platform/ui/DesktopHost.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/net/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <vector>

namespace ui {

namespace {

std::atomic<bool> stopRequested = false;

extern "C" void requestStop(int)
{
    stopRequested = true;
}

// One SDL window with a streaming texture of the screen's pixels.
class SDLWindow {
public:
    static std::unique_ptr<SDLWindow> open(gfx::Size points)
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            foundation::log("no display ({}): running without a window", SDL_GetError());
            return nullptr;
        }
        auto window = std::unique_ptr<SDLWindow>(new SDLWindow);
        window->_scale = chooseScale(points);
        int width = int(std::lround(points.width * window->_scale));
        int height = int(std::lround(points.height * window->_scale));
        window->_window = SDL_CreateWindow("Kestrava", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
        if (window->_window)
            window->_renderer = SDL_CreateRenderer(window->_window, -1, 0);
        if (!window->_renderer) {
            foundation::log("could not open a window ({}): running without one", SDL_GetError());
            return nullptr;
        }
        SDL_StartTextInput();
        return window;
    }

    ~SDLWindow()
    {
        if (_texture)
            SDL_DestroyTexture(_texture);
        if (_renderer)
            SDL_DestroyRenderer(_renderer);
        if (_window)
            SDL_DestroyWindow(_window);
        SDL_Quit();
    }

    double scale() const { return _scale; }

    void present(const gfx::Image& frame)
    {
        if (!_texture || frame.pixelWidth() != _textureWidth || frame.pixelHeight() != _textureHeight) {
            if (_texture)
                SDL_DestroyTexture(_texture);
            // copyPixels packs 0xAARRGGBB words: SDL's ARGB8888.
            _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                frame.pixelWidth(), frame.pixelHeight());
            _textureWidth = frame.pixelWidth();
            _textureHeight = frame.pixelHeight();
            SDL_SetWindowSize(_window, frame.pixelWidth(), frame.pixelHeight());
        }
        if (!_texture)
            return;
        copyPixels(frame);
        SDL_UpdateTexture(_texture, nullptr, _pixels.data(), frame.pixelWidth() * 4);
        SDL_RenderClear(_renderer);
        SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
        SDL_RenderPresent(_renderer);
    }

private:
    SDLWindow() = default;

    void copyPixels(const gfx::Image& frame)
    {
        _pixels.resize(size_t(frame.pixelWidth()) * size_t(frame.pixelHeight()));
        auto channel = [](double value) { return uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
        size_t index = 0;
        for (int y = 0; y < frame.pixelHeight(); ++y) {
            for (int x = 0; x < frame.pixelWidth(); ++x) {
                // The window shows the screen on black, as the device's glass does.
                gfx::Color color = frame.pixelAt(x, y);
                _pixels[index++] = 0xff000000u | channel(color.red * color.alpha) << 16
                    | channel(color.green * color.alpha) << 8 | channel(color.blue * color.alpha);
            }
        }
    }

    // Twice the point size where the display has room for it, as a retina device shows.
    static double chooseScale(gfx::Size points)
    {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) != 0)
            return 1;
        // Leave room for the desktop's panels and the window's title bar.
        return points.width * 2 <= mode.w && points.height * 2 + 80 <= mode.h ? 2 : 1;
    }

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0;
    int _textureHeight = 0;
    double _scale = 1;
    std::vector<uint32_t> _pixels;
};

// Handles the SDL events of one pump. Returns false when the window was closed.
bool handleEvents(const SDLWindow& window, Application& application, DesktopScreen& screen)
{
    auto location = [&](int x, int y) { return gfx::Point(x / window.scale(), y / window.scale()); };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                screen.pointer(TouchPhase::Began, location(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK)
                screen.pointer(TouchPhase::Moved, location(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                screen.pointer(TouchPhase::Ended, location(event.button.x, event.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            // A turn away from the reader shows what is further up, like a finger pulling down.
            constexpr double pointsPerNotch = 40;
            screen.wheel(location(x, y), {-event.wheel.x * pointsPerNotch, -event.wheel.y * pointsPerNotch});
            break;
        }
        case SDL_TEXTINPUT:
            screen.text(event.text.text);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE)
                screen.key(EditingKey::Backspace);
            else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                screen.key(EditingKey::Return);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (application.applicationState() == ApplicationState::Background)
                    application.enterForeground();
                else
                    application.becomeActive();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                application.resignActive();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                application.enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                application.enterForeground();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                return false;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

int DesktopHost::run(Application& application, DesktopScreen& screen)
{
    stopRequested = false;
    auto previousInterrupt = std::signal(SIGINT, requestStop);
    auto previousTerminate = std::signal(SIGTERM, requestStop);

    auto& runLoop = foundation::RunLoop::main();
    std::unique_ptr<SDLWindow> window;
    if (!_options.headless)
        window = SDLWindow::open(screen.size());

    application.launch();

    int status = 0;
    // The pump: SDL's events and the window's picture at 60 frames per second, or only
    // a look for a stop request without a window.
    bool firstFrame = true;
    auto pump = foundation::Timer::scheduledTimer(window ? 1.0 / 60 : 0.1, true, [&](foundation::Timer&) {
        if (stopRequested) {
            runLoop.stop();
            return;
        }
        if (!window) {
            // Without a display the key window is still laid out as for each frame, so
            // that what layouts bring in (a table's rows, their pictures) comes as it
            // would on screen.
            if (auto key = Window::keyWindow())
                key->layoutIfNeeded();
            return;
        }
        if (!handleEvents(*window, application, screen)) {
            runLoop.stop();
            return;
        }
        if (screen.needsDisplay() || firstFrame) {
            firstFrame = false;
            if (auto frame = screen.render(window->scale()))
                window->present(*frame);
        }
    });

    if (_options.snapshot) {
        auto path = *_options.snapshot;
        double scale = _options.snapshotScale;
        runLoop.performAfter(_options.snapshotDelay, [&, path, scale] {
            auto frame = screen.render(scale);
            if (!frame || !frame->writePNG(path)) {
                foundation::log("could not write the snapshot {}", path.string());
                status = 1;
            }
            runLoop.stop();
        });
    }

    runLoop.run();
    pump->invalidate();
    application.terminate();
    window.reset();
    // The network thread ends here, while everything it uses still exists: left to the
    // end of the process, it could still be writing the cookie file while the process's
    // statics go.
    net::Session::shared().shutdown(net::Session::graceAtExit);

    std::signal(SIGINT, previousInterrupt);
    std::signal(SIGTERM, previousTerminate);
    return status;
}

} // namespace ui
