#include "screens/ArticleController.h"

#include "platform/ui/Layouts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace {

std::shared_ptr<ui::View> emptyArticleView(ui::LayoutBuilder&)
{
    auto view = std::make_shared<ui::View>(ui::Screen::main().bounds());
    view->setBackgroundColor(gfx::Color::white());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    return view;
}

const ui::LayoutRegistration phoneLayout("ArticleController_iPhone", emptyArticleView);
const ui::LayoutRegistration padLayout("ArticleController_iPad", emptyArticleView);

} // namespace

ArticleController::ArticleController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}
