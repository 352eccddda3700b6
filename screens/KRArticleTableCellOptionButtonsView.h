#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The option panel that a list cell slides out when its menu opens: a framed, shadowed box
// with a Facebook, a Twitter, a Mail and a Favourite button, made from the layout
// "KRArticleTableCellOptionButtonsView". The cell places it, fades it, wires the buttons
// to itself and tells it whether the article is a favourite. Targets are held weakly, so a
// target that has gone is never called. Main thread only.
class KRArticleTableCellOptionButtonsView : public ui::View {
public:
    explicit KRArticleTableCellOptionButtonsView(const gfx::Rect& frame = {});
    // Runs the layout once the panel is a shared object, as its owner; the layout fills the
    // outlets below.
    static std::shared_ptr<KRArticleTableCellOptionButtonsView> make(const gfx::Rect& frame = {});

    // Outlets of the layout.
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::Button> facebookButton;
    std::shared_ptr<ui::Button> twitterButton;
    std::shared_ptr<ui::Button> mailButton;
    std::shared_ptr<ui::Button> favouriteButton;

    // Wires one button's touch-up-inside to the target's action. The same pair again
    // changes nothing; another pair replaces the one wired before.
    template <typename Target>
    void setFacebookTarget(const std::shared_ptr<Target>& target, void (Target::*action)(ui::Control&))
    {
        setButton(facebookButton, Wiring::make(target, action), _facebookWiring);
    }
    template <typename Target>
    void setTwitterTarget(const std::shared_ptr<Target>& target, void (Target::*action)(ui::Control&))
    {
        setButton(twitterButton, Wiring::make(target, action), _twitterWiring);
    }
    template <typename Target>
    void setMailTarget(const std::shared_ptr<Target>& target, void (Target::*action)(ui::Control&))
    {
        setButton(mailButton, Wiring::make(target, action), _mailWiring);
    }
    template <typename Target>
    void setFavouriteTarget(const std::shared_ptr<Target>& target, void (Target::*action)(ui::Control&))
    {
        setButton(favouriteButton, Wiring::make(target, action), _favouriteWiring);
    }

    // The favourite button's picture: the lit star for a favourite, else the plain one.
    void setFavouriteEnable(bool favourite);

    void layoutSubviews() override;

private:
    // One button's target and action: who (by identity, held weakly) and which action (by
    // the bytes of the member pointer, so that two wirings compare).
    struct Wiring {
        const void* target = nullptr;
        std::string action;
        std::function<void(ui::Control&)> call;

        template <typename Target>
        static Wiring make(const std::shared_ptr<Target>& target, void (Target::*action)(ui::Control&))
        {
            Wiring wiring;
            wiring.target = target.get();
            wiring.action.assign(reinterpret_cast<const char*>(&action), sizeof action);
            wiring.call = ui::bindAction<ui::Control>(target, action);
            return wiring;
        }
        bool operator==(const Wiring& other) const { return target == other.target && action == other.action; }
    };

    void initializeView();
    static void setButton(const std::shared_ptr<ui::Button>& button, Wiring wiring, Wiring& old);

    Wiring _facebookWiring;
    Wiring _twitterWiring;
    Wiring _mailWiring;
    Wiring _favouriteWiring;
};
