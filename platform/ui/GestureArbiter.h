#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Decides among the gesture recognisers that see the same touches. The window hands it the
// recognisers of the touched view and of its ancestors, deepest first, when a finger comes
// down. A recogniser may begin only when its delegate agrees and no other one that already
// began or was recognised objects (through its delegate's simultaneous-recognition
// answer); once one begins, the others still possible fail, so one tap fires one
// recogniser. A recogniser that cancels touches in its view makes the window cancel the
// view's touches. Main thread only.
class GestureArbiter : public std::enable_shared_from_this<GestureArbiter> {
public:
    void setCancelViewTouches(std::function<void()> cancel) { _cancelViewTouches = std::move(cancel); }

    // Recognisers that still wait from an earlier sequence (a double tap after its first
    // tap) stay; the new ones join after them.
    void beginSequence(const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers, const TouchSet& touches);
    void deliver(TouchPhase phase, const TouchSet& touches, const Event& event);
    // All fingers are up: finished recognisers go back to Possible and leave.
    void endSequence();

    const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers() const { return _recognizers; }

    // Called by recognisers.
    bool mayBegin(GestureRecognizer& recognizer) const;
    void didBegin(GestureRecognizer& recognizer);
    void didFinish(GestureRecognizer& recognizer);

    static bool recognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b);

private:
    std::vector<std::shared_ptr<GestureRecognizer>> _recognizers;
    std::function<void()> _cancelViewTouches;
    bool _touchesDown = false;
};

} // namespace ui
