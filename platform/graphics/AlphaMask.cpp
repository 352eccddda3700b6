#include "platform/graphics/AlphaMask.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

// Division of a window's sum by the window's size, as a multiplication in 16.16 fixed
// point: the inner loops stay free of divisions.
struct Averager {
    uint32_t factor;
    explicit Averager(int window) : factor((65536u + uint32_t(window) / 2) / uint32_t(window)) {}
    uint8_t operator()(uint32_t sum) const { return uint8_t(std::min<uint32_t>(255, (sum * factor + 32768u) >> 16)); }
};

// One box blur along the rows, from `in` to `out`: a running sum over 2r + 1 pixels.
void blurRows(const uint8_t* in, uint8_t* out, int width, int height, int stride, int radius)
{
    Averager average(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = in + size_t(y) * size_t(stride);
        uint8_t* target = out + size_t(y) * size_t(stride);
        uint32_t sum = 0;
        for (int x = 0; x <= radius && x < width; ++x)
            sum += row[x];
        // Three stretches: the window entering, fully inside, and leaving the row.
        int x = 0;
        for (; x < width && x - radius < 0; ++x) {
            target[x] = average(sum);
            if (x + radius + 1 < width)
                sum += row[x + radius + 1];
        }
        for (; x + radius + 1 < width; ++x) {
            target[x] = average(sum);
            sum += uint32_t(row[x + radius + 1]) - row[x - radius];
        }
        for (; x < width; ++x) {
            target[x] = average(sum);
            sum -= row[x - radius];
        }
    }
}

// The same down the columns, a row at a time so that memory is read in order.
void blurColumns(const uint8_t* in, uint8_t* out, int width, int height, int stride, int radius,
    std::vector<uint32_t>& sums)
{
    Averager average(2 * radius + 1);
    sums.assign(size_t(width), 0);
    for (int y = 0; y <= radius && y < height; ++y) {
        const uint8_t* row = in + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* target = out + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x)
            target[x] = average(sums[size_t(x)]);
        if (y - radius >= 0) {
            const uint8_t* leaving = in + size_t(y - radius) * size_t(stride);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] -= leaving[x];
        }
        if (y + radius + 1 < height) {
            const uint8_t* entering = in + size_t(y + radius + 1) * size_t(stride);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += entering[x];
        }
    }
}

// A quarter of the way from a to b, rounded.
uint8_t quarterTowards(uint8_t a, uint8_t b)
{
    return uint8_t((3u * a + b + 2u) / 4u);
}

} // namespace

AlphaMask::AlphaMask(int width, int height)
    : _width(std::max(0, width))
    , _height(std::max(0, height))
    , _stride((_width + 3) & ~3)
    , _pixels(size_t(_stride) * size_t(_height), 0)
{
}

void AlphaMask::blur(double sigma)
{
    if (!(sigma > 0.25) || _width == 0 || _height == 0)
        return;
    int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<uint8_t> scratch(_pixels.size());
    std::vector<uint32_t> sums;
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(_pixels.data(), scratch.data(), _width, _height, _stride, radius);
        blurColumns(scratch.data(), _pixels.data(), _width, _height, _stride, radius, sums);
    }
}

AlphaMask AlphaMask::halved() const
{
    AlphaMask half((_width + 1) / 2, (_height + 1) / 2);
    for (int y = 0; y < half._height; ++y) {
        int y0 = 2 * y, y1 = std::min(2 * y + 1, _height - 1);
        for (int x = 0; x < half._width; ++x) {
            int x0 = 2 * x, x1 = std::min(2 * x + 1, _width - 1);
            uint32_t sum = uint32_t(at(x0, y0)) + at(x1, y0) + at(x0, y1) + at(x1, y1);
            half._pixels[size_t(y) * size_t(half._stride) + size_t(x)] = uint8_t((sum + 2) / 4);
        }
    }
    return half;
}

AlphaMask AlphaMask::doubled(int width, int height) const
{
    AlphaMask result(std::min(width, 2 * _width), std::min(height, 2 * _height));
    if (_width == 0 || _height == 0)
        return result;
    // Pixel 2i of the result lies a quarter before pixel i of this mask, 2i + 1 a quarter
    // after it: first along the rows, then down the columns.
    AlphaMask wide(result._width, _height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < wide._width; ++x) {
            int i = x / 2;
            int neighbour = std::clamp(x % 2 == 0 ? i - 1 : i + 1, 0, _width - 1);
            wide._pixels[size_t(y) * size_t(wide._stride) + size_t(x)] = quarterTowards(at(i, y), at(neighbour, y));
        }
    }
    for (int y = 0; y < result._height; ++y) {
        int i = y / 2;
        int neighbour = std::clamp(y % 2 == 0 ? i - 1 : i + 1, 0, _height - 1);
        const uint8_t* near = wide.data() + size_t(i) * size_t(wide._stride);
        const uint8_t* far = wide.data() + size_t(neighbour) * size_t(wide._stride);
        uint8_t* target = result.data() + size_t(y) * size_t(result._stride);
        for (int x = 0; x < result._width; ++x)
            target[x] = quarterTowards(near[x], far[x]);
    }
    return result;
}

} // namespace gfx
