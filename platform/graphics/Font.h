#pragma once

#include <string>

namespace gfx {

// A font by the name phones give it and a size in points. The names the application
// uses (Helvetica, Helvetica Neue, Arial and the system fonts, plain or bold) map to the
// installed Liberation Sans, with DejaVu Sans behind it for missing characters.
class Font {
public:
    Font(std::string name, double pointSize);
    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);

    const std::string& fontName() const { return _name; }
    double pointSize() const { return _pointSize; }
    Font withSize(double pointSize) const;

    // The fontconfig family list and weight that stand in for the name.
    const std::string& familyList() const { return _family; }
    bool isBold() const { return _bold; }
    bool isItalic() const { return _italic; }

    bool operator==(const Font& other) const { return _name == other._name && _pointSize == other._pointSize; }

private:
    std::string _name;
    double _pointSize;
    std::string _family;
    bool _bold = false;
    bool _italic = false;
};

} // namespace gfx
