#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

// The top of a view tree, shown on the screen. As on phones, a window is hidden
// until it is made visible; the application keeps its windows, this class only knows
// them weakly: the windows that were made visible, in that order, and the key window.
class Window : public View {
public:
    Window();
    explicit Window(const gfx::Rect& frame);

    Screen& screen() const { return Screen::main(); }

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;

    // Where the window's screens go: its bounds less the status bar's strip at the top
    // while the status bar shows, as on phones. A controller's view added to the window
    // itself takes this frame; presented screens are placed by their presenter.
    gfx::Rect applicationFrame() const;
    void didAddSubview(View& view) override;
    // The status bar was shown or hidden: the screens of every window that filled the
    // old application frame fill the new one.
    static void statusBarVisibilityChanged(bool wasHidden);

    static std::shared_ptr<Window> keyWindow();
    // The live windows that have been shown, in the order they were first shown.
    static std::vector<std::shared_ptr<Window>> windows();

private:
    void registerWindow();
};

} // namespace ui
