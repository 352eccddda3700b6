#pragma once

// The kinds of welcome overlay. Other values are allowed: they show the veil without a
// picture and read or write no flag.
enum SVWelcomeScreenType : int {
    SVWelcomeScreenTypeMain = 0,
    SVWelcomeScreenTypeArticle = 1,
};
