#include "screens/MainController.h"

#include "platform/ui/Layouts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace {

const ui::LayoutRegistration layout("MainController_iPad", [](ui::LayoutBuilder&) {
    auto view = std::make_shared<ui::View>(ui::Screen::main().bounds());
    view->setBackgroundColor(gfx::Color::white());
    return view;
});

} // namespace

MainController::MainController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}
