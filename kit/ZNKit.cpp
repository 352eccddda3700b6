/*
 * Answers true only for a main screen scale of exactly 2.0.
 */
#include "kit/ZNKit.h"

#include "platform/ui/Screen.h"

bool ZNKit::isRetinaDisplay()
{
    return ui::Screen::main().scale() == 2.0;
}
