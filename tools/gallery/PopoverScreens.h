#pragma once

namespace gallery {

class Session;

// The popovers: the kit's popover beside a toolbar button, the share menu in it, and the
// apps list (pushed on the phone, in the system popover on the tablet). No screen of the
// reader opens them yet, so the gallery opens them itself, over the list on the phone and
// over the tablet's root beneath a toolbar of its own.
bool popoverBesideToolbarButton(Session& session);
bool shareMenu(Session& session);
bool appsList(Session& session);

} // namespace gallery
