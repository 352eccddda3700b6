/*
 * Measures text through a single provider shared by the whole program. The provider is created on
 * first use unless one was installed before, and each measuring method only prepares constraints
 * and passes the call on.
 */
#include "platform/graphics/Text.h"

#include "platform/graphics/PangoTextProvider.h"

namespace gfx {

namespace {

std::shared_ptr<TextProvider>& installed()
{
    // A local static is constructed on the first call, so it works even during the start-up of
    // other globals.
    static std::shared_ptr<TextProvider> provider;
    return provider;
}

} // namespace

const TextProvider& Text::provider()
{
    auto& provider = installed();
    // This also runs after setProvider was given null, which brings the Pango provider back.
    if (!provider)
        provider = std::make_shared<PangoTextProvider>();
    return *provider;
}

void Text::setProvider(std::shared_ptr<TextProvider> provider)
{
    installed() = std::move(provider);
}

Size Text::sizeWithFont(const std::string& text, const Font& font)
{
    TextConstraints constraints;
    // One line, with the other constraints left at their defaults.
    constraints.numberOfLines = 1;
    return provider().measure(text, font, constraints);
}

Size Text::sizeWithFont(const std::string& text, const Font& font, Size constrainedToSize, LineBreakMode lineBreakMode)
{
    TextConstraints constraints;
    constraints.width = constrainedToSize.width;
    constraints.height = constrainedToSize.height;
    constraints.lineBreakMode = lineBreakMode;
    return provider().measure(text, font, constraints);
}

Size Text::sizeWithFont(const std::string& text, const Font& font, const TextConstraints& constraints)
{
    return provider().measure(text, font, constraints);
}

double Text::lineHeight(const Font& font)
{
    return provider().lineHeight(font);
}

} // namespace gfx
