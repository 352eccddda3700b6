#pragma once

// What a loader view shows. The values are stored and compared as integers by the table
// view's footer, so they stay as they are.
enum ZNLoaderType {
    // No loader: the table view removes its footer.
    ZNLoaderTypeNone = 0,
    // The pulsing row of dots.
    ZNLoaderTypeDots = 1,
    // A new loader view's type; it draws nothing.
    ZNLoaderTypeDefault = 2,
};
