#pragma once

#include <memory>

namespace ui {

// An object in the chain that events travel along when the object they reach does not
// handle them: a view, then its view controller or superview, up to the window. The
// event types and the handling operations are the events layer's; this is their base.
class Responder {
public:
    virtual ~Responder() = default;
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

protected:
    Responder() = default;
};

} // namespace ui
