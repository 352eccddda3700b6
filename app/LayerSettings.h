#pragma once

// Hands the installation's settings (the bundle's Settings.plist and the overrides laid
// over it) to the layers that keep settings of their own: the network layer's
// reachability host and the YouTube hosts of the posts' videos. A missing or unreadable
// value leaves that layer's default. Main thread, at start-up, before any request runs.
void applySettingsToLayers();
