/*
 * Passes touches along the responder chain and keeps track of the one first responder. The default
 * touch handlers hand the event to nextResponder, and it is dropped where the chain ends.
 * becomeFirstResponder and resignFirstResponder change a single reference shared by the whole
 * process.
 */
#include "platform/ui/Responder.h"

namespace ui {

namespace {

std::weak_ptr<Responder>& currentFirstResponder()
{
    // Weak, so a first responder that is destroyed leaves none behind instead of a dangling
    // pointer.
    static std::weak_ptr<Responder> responder;
    return responder;
}

} // namespace

void Responder::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::isFirstResponder() const
{
    return currentFirstResponder().lock().get() == this;
}

std::shared_ptr<Responder> Responder::firstResponder()
{
    return currentFirstResponder().lock();
}

bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    auto self = responderPointer();
    if (!self || !canBecomeFirstResponder())
        return false;
    // The current holder is asked only after this object has qualified, so a failed attempt up to
    // here leaves it in place. If it refuses to resign, nothing changes hands.
    if (auto current = firstResponder()) {
        if (!current->resignFirstResponder())
            return false;
    }
    currentFirstResponder() = self;
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    currentFirstResponder().reset();
    return true;
}

} // namespace ui
