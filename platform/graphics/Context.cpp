/*
 * Keeps a stack of graphics states and one current path, and turns drawing calls into backend
 * operations. Points are converted to device space as they are added to the path, so a later
 * transform change moves only what is added after it. Painting or clipping with the current path
 * empties it, while the rectangle, ellipse and segment shortcuts build their own path and leave it
 * alone. Gradients, images and text are passed on in user space. Saves, restores and layers move
 * the state stack and the backend's own in step.
 */
#include "platform/graphics/Context.h"

#include "platform/graphics/Image.h"

#include <algorithm>

namespace gfx {

// Only the state kept here is reset; no backend operation is called, so a backend has to bring its
// own saved states back in step itself.
void Context::resetState(const AffineTransform& base)
{
    _states = {State()};
    _states.back().ctm = base;
    _path = Path();
    _transparencyDepth = 0;
}

void Context::saveGState()
{
    // Pushes a copy of the top state, so changes after the save start from the current values and
    // are dropped by the restore.
    _states.push_back(state());
    backendSave();
}

void Context::restoreGState()
{
    // An unbalanced restore is a fault of the drawing code; the base state stays.
    if (_states.size() <= 1)
        return;
    // Popped before the backend is told, so that state() already gives the restored values inside
    // backendRestore.
    _states.pop_back();
    backendRestore();
}

void Context::concatCTM(const AffineTransform& transform)
{
    current().ctm = transform.concat(current().ctm);
}

void Context::translateCTM(double tx, double ty)
{
    current().ctm = current().ctm.translated(tx, ty);
}

void Context::scaleCTM(double sx, double sy)
{
    current().ctm = current().ctm.scaled(sx, sy);
}

void Context::rotateCTM(double angle)
{
    current().ctm = current().ctm.rotated(angle);
}

void Context::setLineDash(double phase, std::vector<double> lengths)
{
    // A pattern of zeros or negative lengths would draw nothing forever: solid instead.
    bool usable = !lengths.empty() && std::all_of(lengths.begin(), lengths.end(), [](double l) { return l >= 0; })
        && std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    // Lengths {0, 0} or {3, -1} end up as a solid line, {0, 4} is kept. The phase is stored either
    // way.
    current().dashPhase = phase;
    current().dashLengths = usable ? std::move(lengths) : std::vector<double>();
}

void Context::setAlpha(double alpha)
{
    // Replaces the state's earlier alpha rather than multiplying with it; 1.5 becomes 1 and -0.2
    // becomes 0.
    current().alpha = std::clamp(alpha, 0.0, 1.0);
}

void Context::moveTo(Point point)
{
    _path.moveTo(toDevice(point));
}

void Context::lineTo(Point point)
{
    _path.lineTo(toDevice(point));
}

void Context::curveTo(Point control1, Point control2, Point end)
{
    _path.curveTo(toDevice(control1), toDevice(control2), toDevice(end));
}

void Context::appendUserPath(const Path& userPath, bool continuesCurrent)
{
    // A piece built in user space from the current point: its first move only repeats
    // the current point and is dropped.
    bool skipFirst = continuesCurrent && _path.currentPoint().has_value();
    // Without a current point the first move is kept, since it then has to start the subpath. Only
    // the very first element can be dropped; later moves start new subpaths as usual.
    for (const Path::Element& element : userPath.elements()) {
        if (skipFirst) {
            skipFirst = false;
            if (element.type == Path::ElementType::MoveTo)
                continue;
        }
        switch (element.type) {
        case Path::ElementType::MoveTo:
            _path.moveTo(toDevice(element.points[0]));
            break;
        case Path::ElementType::LineTo:
            _path.lineTo(toDevice(element.points[0]));
            break;
        case Path::ElementType::CurveTo:
            _path.curveTo(toDevice(element.points[0]), toDevice(element.points[1]), toDevice(element.points[2]));
            break;
        case Path::ElementType::Close:
            _path.closeSubpath();
            break;
        }
    }
}

void Context::addArcToPoint(Point tangent1, Point tangent2, double radius)
{
    // The arc is built in user space because its radius is given there: under a scale of 2 by 1
    // the circle must become an ellipse. The current point is stored in device space, so it is
    // first taken back through the inverse transform.
    Path piece;
    if (auto point = _path.currentPoint())
        piece.moveTo(ctm().inverted().apply(*point));
    piece.addArcToPoint(tangent1, tangent2, radius);
    appendUserPath(piece, true);
}

void Context::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // Same round trip through user space as in addArcToPoint.
    Path piece;
    if (auto point = _path.currentPoint())
        piece.moveTo(ctm().inverted().apply(*point));
    piece.addArc(center, radius, startAngle, endAngle, clockwise);
    appendUserPath(piece, true);
}

void Context::addRect(const Rect& rect)
{
    appendUserPath(Path::rect(rect), false);
}

void Context::addRoundedRect(const Rect& rect, double cornerRadius)
{
    appendUserPath(Path::roundedRect(rect, cornerRadius), false);
}

void Context::addEllipseInRect(const Rect& rect)
{
    appendUserPath(Path::ellipseInRect(rect), false);
}

void Context::addPath(const Path& path)
{
    appendUserPath(path, false);
}

void Context::fillPath()
{
    if (!_path.isEmpty())
        backendFill(_path);
    beginPath();
}

void Context::strokePath()
{
    if (!_path.isEmpty())
        backendStroke(_path);
    beginPath();
}

void Context::clip()
{
    // Unlike fillPath and strokePath, this passes an empty path on as well: skipping the call
    // would leave the clip as it was.
    backendClip(_path);
    beginPath();
}

void Context::fillRect(const Rect& rect)
{
    backendFill(Path::rect(rect).transformed(ctm()));
}

void Context::strokeRect(const Rect& rect)
{
    backendStroke(Path::rect(rect).transformed(ctm()));
}

void Context::clipToRect(const Rect& rect)
{
    backendClip(Path::rect(rect).transformed(ctm()));
}

void Context::fillEllipseInRect(const Rect& rect)
{
    backendFill(Path::ellipseInRect(rect).transformed(ctm()));
}

void Context::strokeLineSegments(const std::vector<Point>& points)
{
    Path segments;
    // Points are taken in pairs, so five points give two segments and the last one is ignored.
    // Writing the test as i + 1 avoids the unsigned wrap that size() - 1 would have for an empty
    // list.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        segments.moveTo(toDevice(points[i]));
        segments.lineTo(toDevice(points[i + 1]));
    }
    if (!segments.isEmpty())
        backendStroke(segments);
}

void Context::drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options)
{
    // Backends can count on at least one colour.
    if (!gradient.colors.empty())
        backendLinearGradient(gradient, start, end, options);
}

void Context::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
    double endRadius, unsigned options)
{
    if (!gradient.colors.empty())
        backendRadialGradient(gradient, startCenter, startRadius, endCenter, endRadius, options);
}

void Context::drawImage(const Image& image, const Rect& rect)
{
    Rect destination = rect.standardized();
    if (destination.isEmpty() || image.pixelWidth() == 0 || image.pixelHeight() == 0)
        return;
    EdgeInsets caps = image.capInsets();
    if (caps == EdgeInsets()) {
        backendImage(image, Rect(0, 0, image.pixelWidth(), image.pixelHeight()), destination);
        return;
    }
    // Columns and rows in points on both sides; the caps shrink together when the
    // destination is smaller than both caps.
    double scale = image.scale();
    Size size = image.size();
    // Caps of 10 and 30 in a width of 20 become 5 and 15, keeping their proportion. The second is
    // taken as the remainder so that both add up to the space available.
    auto split = [](double first, double last, double available) {
        double total = first + last;
        if (total > available && total > 0) {
            first = available * first / total;
            last = available - first;
        }
        return std::pair(first, last);
    };
    auto [left, right] = split(caps.left, caps.right, destination.width());
    auto [top, bottom] = split(caps.top, caps.bottom, destination.height());
    // Four edges bound three columns or rows. For an image 30 points wide with caps of 10 at scale
    // 2, drawn from 0 to 100, the source edges are 0, 10, 20, 30 and the destination edges 0, 10,
    // 90, 100: source pixels 20 to 40 stretch over 10 to 90.
    const double sourceX[] = {0, caps.left, size.width - caps.right, size.width};
    const double sourceY[] = {0, caps.top, size.height - caps.bottom, size.height};
    const double destX[] = {destination.minX(), destination.minX() + left, destination.maxX() - right, destination.maxX()};
    const double destY[] = {destination.minY(), destination.minY() + top, destination.maxY() - bottom, destination.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect source(sourceX[column] * scale, sourceY[row] * scale, (sourceX[column + 1] - sourceX[column]) * scale,
                (sourceY[row + 1] - sourceY[row]) * scale);
            Rect target(destX[column], destY[row], destX[column + 1] - destX[column], destY[row + 1] - destY[row]);
            // Happens for a side without a cap, and for the middle when shrunken caps fill the
            // whole destination.
            if (target.size.width <= 0 || target.size.height <= 0)
                continue;
            // Caps that meet leave no middle to stretch: the pixels where they meet are.
            if (source.size.width <= 0) {
                if (column != 1)
                    continue;
                // With caps of 10 on both sides of an image 20 pixels wide at scale 1, the middle
                // becomes pixel column 10. A left cap of the full 20 would start past the last
                // column and is clamped to 19. Images without pixels have returned above, so the
                // clamp range is valid.
                source.origin.x = std::clamp(source.origin.x, 0.0, double(image.pixelWidth() - 1));
                source.size.width = 1;
            }
            if (source.size.height <= 0) {
                if (row != 1)
                    continue;
                source.origin.y = std::clamp(source.origin.y, 0.0, double(image.pixelHeight() - 1));
                source.size.height = 1;
            }
            backendImage(image, source, target);
        }
    }
}

void Context::drawText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style)
{
    if (!text.empty())
        backendText(text, font, rect, style);
}

void Context::beginTransparencyLayer(std::optional<Rect> bounds)
{
    ++_transparencyDepth;
    // The alpha is set to 1 only on the pushed copy and only after the backend has begun the
    // layer, so the backend still sees the outer alpha there and finds it again at the end.
    saveGState();
    backendBeginTransparencyLayer(bounds);
    // Inside the layer everything is painted at full alpha; the layer takes the alpha.
    current().alpha = 1;
}

void Context::endTransparencyLayer()
{
    // An end without a beginning is ignored. One counter serves both kinds of layer, so callers
    // must close each with its own kind of end, innermost first.
    if (_transparencyDepth == 0)
        return;
    --_transparencyDepth;
    // The backend composites with the state of the beginning (its alpha, its transform).
    _states.pop_back();
    // The state is popped directly instead of through restoreGState, because that would run
    // backendRestore before the layer is composited.
    backendEndTransparencyLayer();
    backendRestore();
}

void Context::beginShadowLayer(const Shadow& shadow, std::optional<Rect> bounds)
{
    ++_transparencyDepth;
    saveGState();
    backendBeginShadowLayer(shadow, bounds);
    current().alpha = 1;
}

void Context::endShadowLayer()
{
    if (_transparencyDepth == 0)
        return;
    --_transparencyDepth;
    // The backend composites with the state of the beginning (its alpha, its transform).
    _states.pop_back();
    backendEndShadowLayer();
    backendRestore();
}

void Context::drawShadowOfPath(const Path& path, const Shadow& shadow, std::optional<Rect> coveredNext)
{
    if (path.isEmpty())
        return;
    // Only a rectangle that stays one in device space can be left out.
    bool axisAligned = ctm().b == 0 && ctm().c == 0;
    // Left empty, the whole shadow is painted, which costs only some extra painting under what is
    // drawn next.
    std::optional<Rect> covered;
    if (coveredNext && axisAligned)
        covered = ctm().apply(*coveredNext);
    backendShadowOfPath(path.transformed(ctm()), shadow, covered);
}

} // namespace gfx
