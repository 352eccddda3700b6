#pragma once

// Questions about the device that views ask.
class ZNKit {
public:
    // The main screen has two pixels per point.
    static bool isRetinaDisplay();
};
