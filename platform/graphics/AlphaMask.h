#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

// An 8-bit coverage picture (the shape of a shadow) with the operations shadows need.
// Rows are padded to a multiple of 4 bytes, so that cairo can use the pixels as they are.
class AlphaMask {
public:
    AlphaMask(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    int stride() const { return _stride; }
    uint8_t* data() { return _pixels.data(); }
    const uint8_t* data() const { return _pixels.data(); }
    uint8_t at(int x, int y) const { return _pixels[size_t(y) * size_t(_stride) + size_t(x)]; }

    // Close to a Gaussian blur of the given standard deviation in pixels (three box
    // blurs in a row); zero beyond the edges.
    void blur(double sigma);
    // Half the size, each pixel the mean of four.
    AlphaMask halved() const;
    // Back to a size of at most twice this one, interpolated in straight lines.
    AlphaMask doubled(int width, int height) const;

private:
    int _width;
    int _height;
    int _stride;
    std::vector<uint8_t> _pixels;
};

} // namespace gfx
