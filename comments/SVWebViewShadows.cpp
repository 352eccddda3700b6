/*
 * Looks two levels down the web view's tree and hides, without removing, image views directly
 * inside its scroll views; deeper ones stay as they are.
 */
#include "comments/SVWebViewShadows.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/WebView.h"

void SVRemoveShadowsOfWebView(web::WebView& webView)
{
    for (const auto& subview : webView.subviews()) {
        if (!std::dynamic_pointer_cast<ui::ScrollView>(subview))
            continue;
        for (const auto& inner : subview->subviews()) {
            if (std::dynamic_pointer_cast<ui::ImageView>(inner))
                inner->setHidden(true);
        }
    }
}
