#pragma once

#include "platform/ui/Toolbar.h"

// A toolbar painted flat in its tint colour. Without a tint it keeps the standard
// toolbar's look. Main thread only.
class KRToolbar : public ui::Toolbar {
public:
    using ui::Toolbar::Toolbar;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
};
