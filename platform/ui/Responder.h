#pragma once

#include "platform/ui/Touch.h"

#include <memory>

namespace ui {

// An object in the chain that events travel along when the object they reach does not
// handle them: a view, then its view controller or superview, up to the window. Touches
// that an object does not handle go on to the next responder. One responder at a time is
// the first responder: the one that typing goes to.
class Responder {
public:
    virtual ~Responder() = default;
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // The current first responder resigns first; refused when it does not or when this
    // one cannot become it.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> firstResponder();

protected:
    Responder() = default;
    // The shared object behind this responder (views and controllers are shared objects).
    virtual std::shared_ptr<Responder> responderPointer() { return nullptr; }
};

} // namespace ui
