#pragma once

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <filesystem>
#include <memory>

namespace ui {

class Window;

// Draws a view (a window, or any view) with its layer tree into a picture: layout first,
// then each layer with the values its running animations show now, back to front, with
// opacity, clipping, rounded corners, borders, shadows, contents and the views' own
// drawing. The view's bounds fill the picture; the view's own position and transform do
// not count. Main thread only.
class Renderer {
public:
    // Nothing for an empty view or a size that cannot be allocated.
    static std::shared_ptr<gfx::Image> render(View& view, double scale);
    static std::shared_ptr<gfx::Image> renderLayer(Layer& layer, double scale);
    // Into any context (a recording one, for tests), in the layer's bounds coordinates
    // under the context's current transform.
    static void drawLayer(Layer& layer, gfx::Context& context);
    static bool writePNG(View& view, double scale, const std::filesystem::path& path);
    // The window as the device's screen shows it now: the window, with the status bar
    // drawn over its top.
    static std::shared_ptr<gfx::Image> renderScreen(Window& window, double scale);
};

} // namespace ui
