/*
 * Asks the manager for the theme colour at each call, caching nothing.
 */
#include "kit/KRBarTheme.h"

#include "core/KestravaManager.h"

gfx::Color KRBarTheme::titleColor()
{
    return KestravaManager::UINavBarFontColor().value_or(gfx::Color::black());
}
