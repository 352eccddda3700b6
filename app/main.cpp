/*
 * Starts the application, naming ZNAppDelegate as the delegate class to make.
 */
#include "app/ZNAppDelegate.h"
#include "platform/ui/ApplicationMain.h"

int main(int argc, char** argv)
{
    return ui::applicationMain(argc, argv, nullptr, ZNAppDelegate::className());
}
