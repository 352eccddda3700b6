#pragma once

namespace gallery {

class Session;

// The table screens that the list and the tablet's root offer: the categories (the phone's
// popover from the drop-down, the tablet's left panel) and the settings (a popover on both).
// No screen opens them yet, so the gallery does, as the list and the root will.
bool categories(Session& session);
bool settings(Session& session);
// The favourites screen with the three newest articles marked, which nothing offers yet: pushed
// over the list on the phone, over the tablet's root.
bool favourites(Session& session);

} // namespace gallery
